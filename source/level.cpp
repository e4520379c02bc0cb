#define KIV_SOURCE_PATH "source/level"

#include "level.h"
#include "gameobject.h"
#include "gameobject_reverse.h"
#include "gameobject_timer.h"
#include "gameobject_turret.h"
#include "kivlog.h"
#include "link.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

SMessage CLevel::sMessageQueue[MESSAGE_QUEUE_SIZE];
int CLevel::iNumMessagesInQueue = 0;

// The reader's own helpers report as the reader.
#define READER_ASSERT(cond, msg)                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            ReportAssertion(#cond, KIV_SOURCE_PATH, __LINE__, "CLevel::CLevel", msg);                        \
    } while (0)

// More barrels than this cannot be meant: the volley would be a solid ring.
static const int kiMaxBarrels = 360;

// The longest valid decimal prefix, 0 when there is none; a value that is not finite is reported and
// read as 0, since an object or bullet there could never leave the field.
static double ReadNumber(const char* szToken)
{
    double dValue = strtod(szToken, nullptr);
    bool bFinite = std::isfinite(dValue) && std::isfinite(static_cast<float>(dValue));
    READER_ASSERT(bFinite, "Number in level file is not finite");
    return bFinite ? dValue : 0.0;
}

static int ReadBarrels(const char* szToken)
{
    double dBarrels = ReadNumber(szToken);
    READER_ASSERT(dBarrels >= 0.0, "Negative barrel count in level file");
    if (dBarrels < 0.0)
        return 0;
    READER_ASSERT(dBarrels <= kiMaxBarrels, "Barrel count too large in level file");
    if (dBarrels > kiMaxBarrels)
        return kiMaxBarrels;
    return static_cast<int>(dBarrels);
}

CLevel::CLevel(const char* szFileName) : mpsGameObjects(nullptr), mpsLinks(nullptr)
{
    FILE* fhScript = fopen(szFileName, "rt");
    KIV_ASSERT(fhScript != 0, "Failed to open script file for level");
    if (!fhScript)
        return;

    char szLine[1024];
    char szName[1024];
    char szTriggerString[1024];
    CKivVector2 cPos;
    const char* szSeparators = " \t\n\r";

    while (fgets(szLine, sizeof(szLine), fhScript))
    {
        if (szLine[0] == '#')
            continue;
        // Command and up to five arguments; anything after them is ignored.
        const char* aszTokens[6] = {};
        int iNumTokens = 0;
        char* szSave = nullptr;
        for (char* szToken = strtok_r(szLine, szSeparators, &szSave); szToken && iNumTokens < 6;
             szToken = strtok_r(nullptr, szSeparators, &szSave))
            aszTokens[iNumTokens++] = szToken;
        if (iNumTokens == 0)
            continue;

        const char* szCommand = aszTokens[0];
        bool bReverse = strcasecmp(szCommand, "reverse") == 0;
        bool bTimer = !bReverse && strcasecmp(szCommand, "timer") == 0;
        bool bTurret = !bReverse && !bTimer && strcasecmp(szCommand, "turret") == 0;
        bool bLink = !bReverse && !bTimer && !bTurret && strcasecmp(szCommand, "link") == 0;
        if (!bReverse && !bTimer && !bTurret && !bLink)
        {
            KIV_ASSERT(0, "Unknown command in level file");
            continue;
        }

        // A line short of arguments is reported and skipped rather than read past its end.
        int iNumArguments = iNumTokens - 1;
        int iNeeded = bLink ? 2 : bReverse ? 3 : 5;
        if (iNumArguments < iNeeded)
        {
            char szMessage[64];
            snprintf(szMessage, sizeof(szMessage), "Missing arguments for %s in level file",
                     bLink      ? "link"
                     : bReverse ? "reverse"
                     : bTimer   ? "timer"
                                : "turret");
            KIV_ASSERT(iNumArguments >= iNeeded, szMessage);
            continue;
        }

        if (bLink)
        {
            CGameObject* psFrom = RetGameObject(aszTokens[1]);
            KIV_ASSERT(psFrom, "Failed to from FROM link for turret");
            CGameObject* psTo = RetGameObject(aszTokens[2]);
            KIV_ASSERT(psTo, "Failed to from TO link for turret");
            if (psFrom && psTo)
                AddLink(new CLink(psFrom, psTo));
            continue;
        }

        snprintf(szName, sizeof(szName), "%s", aszTokens[1]);
        cPos.x = static_cast<float>(ReadNumber(aszTokens[2]));
        cPos.y = static_cast<float>(ReadNumber(aszTokens[3]));
        if (bReverse)
        {
            AddGameObject(szName, new CGameObject_Reverse(cPos));
            continue;
        }
        float fSpeed = static_cast<float>(ReadNumber(aszTokens[4]));
        if (bTimer)
        {
            snprintf(szTriggerString, sizeof(szTriggerString), "%s", aszTokens[5]);
            AddGameObject(szName, new CGameObject_Timer(cPos, 0.0f, fSpeed, szTriggerString));
        }
        else
            AddGameObject(szName, new CGameObject_Turret(cPos, 0.0f, fSpeed, ReadBarrels(aszTokens[5])));
    }
    fclose(fhScript);
}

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

CGameObject* CLevel::RetGameObject(const char* szName) const
{
    for (SGameObjectNode* ps = mpsGameObjects; ps; ps = ps->psNext)
        if (strcasecmp(ps->szName, szName) == 0)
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
    if (iNumMessagesInQueue >= MESSAGE_QUEUE_SIZE)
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
    iNumMessagesInQueue = 0;

    for (SGameObjectNode* ps = mpsGameObjects; ps; ps = ps->psNext)
        ps->pcGameObject->Update();

    for (SLinkNode* ps = mpsLinks; ps; ps = ps->psNext)
        ps->pcLink->Update();
}
