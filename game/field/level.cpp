// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "source/level"

#include "level.h"
#include "gameobject.h"
#include "gameobject_reverse.h"
#include "gameobject_timer.h"
#include "gameobject_turret.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivlog.h>
#include <kiv/kivstring.h>
#include "levelscript.h"
#include "link.h"
#include <kiv/kivfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Builds a level from a parsed script and runs it step by step. The constructor walks the
// statements in file order, raising the reader's reports in between, and keeps objects and links
// in two owned lists, newest first. An object sends by queueing a message under its own address,
// and the next Update passes it to each link that starts at the sender. The queue is static,
// shared by all levels, so it has to be emptied when one ends.
std::vector<SMessage> CLevel::sMessageQueue(MESSAGE_QUEUE_SIZE);
int CLevel::iMessageQueueSize = MESSAGE_QUEUE_SIZE;
int CLevel::iNumMessagesInQueue = 0;
int CLevel::iReadingLine = 0;

FILE* OpenLevelFile(const char* szFileName, ELevelOpen& reResult)
{
    // Only a regular file is a level: no device is ever opened, and a FIFO put there in between
    // cannot hold the game.
    EKivFileResult eResult;
    FILE* fh = KivOpenRegularFile(KivRetDataPath(szFileName).c_str(), LEVEL_MAX_FILE_BYTES, eResult);
    reResult = fh ? ELO_Opened : eResult == EKFR_TooLarge ? ELO_TooLarge : ELO_Missing;
    return fh;
}

int RetLevelNumberOf(const std::string& sPath)
{
    std::string sName = sPath.substr(KivRetFileNameStart(sPath));
    int iNumber = -1;
    char szTail[8] = {};
    // Level007.txt gives 7. The length turns away Level7.txt, and the digit test turns away
    // Level-12.txt, whose sign %3d would accept.
    if (sName.size() == 12 && sscanf(sName.c_str(), "Level%3d%4s", &iNumber, szTail) == 2 &&
        strcmp(szTail, ".txt") == 0 && sName[5] >= '0' && sName[5] <= '9')
        return iNumber;
    return -1;
}

bool RetLevelFileExists(const char* szFileName)
{
    ELevelOpen eResult;
    FILE* fh = OpenLevelFile(szFileName, eResult);
    if (fh)
        fclose(fh);
    // An oversized file counts as existing although it gave no handle.
    return eResult != ELO_Missing;
}

CLevel::CLevel(const char* szFileName) : CLevel(ParseLevelScript(szFileName)) {}

CLevel::CLevel(const SLevelScript& sScript) : mpsGameObjects(nullptr), mpsLinks(nullptr)
{
    // An earlier level may have raised the static limit; a script that failed to open leaves at
    // the return below with this default.
    iMessageQueueSize = MESSAGE_QUEUE_SIZE;
    // The reader's reports come between the objects as they are built, each on its line.
    size_t iReport = 0;
    auto RaiseReports = [&](size_t iBefore)
    {
        // iReport only moves forward, so no report is raised twice. A bad number in the first
        // object has iBefore 0 and comes before that object is built; a report after the last
        // statement waits for the final call.
        for (; iReport < sScript.asReports.size() && sScript.asReports[iReport].iBefore <= iBefore; ++iReport)
        {
            const SLevelReport& s = sScript.asReports[iReport];
            iReadingLine = s.iLine;
            ReportAssertion(s.szCondition, KIV_SOURCE_PATH, s.iSourceLine, "CLevel::CLevel",
                            s.sMessage.c_str());
        }
    };
    int iSenders = 0; // timers and reverse objects
    for (size_t i = 0; i < sScript.asStatements.size(); ++i)
    {
        RaiseReports(i);
        const SLevelStatement& s = sScript.asStatements[i];
        iReadingLine = s.iLine;
        CKivVector2 cPos(s.fX, s.fY);
        switch (s.eCommand)
        {
        case ELC_Link:
            // Names are looked up now, so a link keeps the object found at this point, even if a
            // later one takes the same name.
            AddLink(new CLink(RetGameObject(s.sName.c_str()), RetGameObject(s.sTo.c_str())));
            break;
        case ELC_Reverse:
            AddGameObject(s.sName.c_str(), new CGameObject_Reverse(cPos));
            ++iSenders;
            break;
        case ELC_Timer:
            AddGameObject(s.sName.c_str(), new CGameObject_Timer(cPos, 0.0f, s.fSpeed, s.sTriggers.c_str()));
            ++iSenders;
            break;
        case ELC_Turret:
            AddGameObject(s.sName.c_str(), new CGameObject_Turret(cPos, 0.0f, s.fSpeed, s.iBarrels));
            break;
        case ELC_Unknown: // never a statement
            break;
        }
    }
    RaiseReports(sScript.asStatements.size());
    iReadingLine = 0;
    if (sScript.eOpen != ELO_Opened)
        return;

    // 130 senders give a limit of 130, 40 give 100. The vector is never shrunk, so slots beyond
    // the limit may remain from a bigger level.
    iMessageQueueSize = std::max(MESSAGE_QUEUE_SIZE, iSenders);
    if (sMessageQueue.size() < static_cast<size_t>(iMessageQueueSize))
        sMessageQueue.resize(static_cast<size_t>(iMessageQueueSize));
}

// Queued senders are bare pointers, and a new object could get a freed one's address, so the queue
// is emptied with the level.
CLevel::~CLevel()
{
    DestroyGameObjects();
    DestroyLinks();
    // Messages of this level must never reach the links of the next.
    iNumMessagesInQueue = 0;
}

void CLevel::AddGameObject(const char* szName, CGameObject* pcGameObject)
{
    SGameObjectNode* psNode = new SGameObjectNode;
    size_t iSize = strlen(szName) + 1;
    psNode->szName = new char[iSize];
    memcpy(psNode->szName, szName, iSize);
    psNode->pcGameObject = pcGameObject;
    psNode->psNext = mpsGameObjects;
    mpsGameObjects = psNode;
}

// Of two objects with the same name the newer is found, as AddGameObject puts new nodes at the
// front.
CGameObject* CLevel::RetGameObject(const char* szName) const
{
    for (SGameObjectNode* ps = mpsGameObjects; ps; ps = ps->psNext)
        if (KivCompareNoCase(ps->szName, szName) == 0)
            return ps->pcGameObject;
    return nullptr;
}

void CLevel::AddLink(CLink* pcLink)
{
    SLinkNode* psNode = new SLinkNode;
    psNode->pcLink = pcLink;
    psNode->psNext = mpsLinks;
    mpsLinks = psNode;
}

void CLevel::DestroyGameObjects()
{
    SGameObjectNode* ps = mpsGameObjects;
    while (ps)
    {
        // Read before the node is freed; the head cleared at the end makes a second call do
        // nothing.
        SGameObjectNode* psNext = ps->psNext;
        delete[] ps->szName;
        delete ps->pcGameObject;
        delete ps;
        ps = psNext;
    }
    mpsGameObjects = nullptr;
}

void CLevel::DestroyLinks()
{
    SLinkNode* ps = mpsLinks;
    while (ps)
    {
        SLinkNode* psNext = ps->psNext;
        delete ps->pcLink;
        delete ps;
        ps = psNext;
    }
    mpsLinks = nullptr;
}

void CLevel::SendMessageFromGameObject(CGameObject* pcSender, int iMessage)
{
    // A full queue drops the new message and keeps the older ones.
    if (iNumMessagesInQueue >= iMessageQueueSize)
    {
        ReportAssertion("iNumMessagesInQueue <= MESSAGE_QUEUE_SIZE", KIV_SOURCE_PATH, __LINE__,
                        "CLevel::SendMessageFromGameObject", "Message queue full!");
        return;
    }
    sMessageQueue[iNumMessagesInQueue].pcSender = pcSender;
    sMessageQueue[iNumMessagesInQueue].iMessage = iMessage;
    ++iNumMessagesInQueue;
}

void CLevel::Update()
{
    for (int i = 0; i < iNumMessagesInQueue; ++i)
        for (SLinkNode* ps = mpsLinks; ps; ps = ps->psNext)
            if (ps->pcLink->RetFrom() == sMessageQueue[i].pcSender)
                ps->pcLink->ReceiveMessage(sMessageQueue[i].iMessage);
    // Must come before the objects update, or the messages they send now would be lost.
    iNumMessagesInQueue = 0;

    for (SGameObjectNode* ps = mpsGameObjects; ps; ps = ps->psNext)
        ps->pcGameObject->Update();

    for (SLinkNode* ps = mpsLinks; ps; ps = ps->psNext)
        ps->pcLink->Update();
}
