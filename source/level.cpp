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
#include "link.h"
#include <kiv/kivfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<SMessage> CLevel::sMessageQueue(MESSAGE_QUEUE_SIZE);
int CLevel::iMessageQueueSize = MESSAGE_QUEUE_SIZE;
int CLevel::iNumMessagesInQueue = 0;
int CLevel::iReadingLine = 0;

// Reports of the file being read: after LEVEL_MAX_REPORTS of them one last report says the rest is
// skipped, and reading stops, so that a file of junk cannot raise a box per line.
static int giReports = 0;
static bool gbSkipRest = false;

static void ReaderReport(const char* szCondition, int iLine, const char* szMessage)
{
    if (gbSkipRest)
        return;
    if (giReports >= LEVEL_MAX_REPORTS)
    {
        gbSkipRest = true;
        ReportAssertion("iReports < LEVEL_MAX_REPORTS", KIV_SOURCE_PATH, iLine, "CLevel::CLevel",
                        "Too many problems in level file, the rest of it is skipped");
        return;
    }
    ++giReports;
    ReportAssertion(szCondition, KIV_SOURCE_PATH, iLine, "CLevel::CLevel", szMessage);
}

#define READER_ASSERT(cond, msg)                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            ReaderReport(#cond, __LINE__, msg);                                                              \
    } while (0)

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
    return eResult != ELO_Missing;
}

size_t LevelNumberLength(const char* szToken)
{
    const char* p = szToken;
    if (*p == '+' || *p == '-')
        ++p;
    size_t iDigits = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++iDigits;
    if (*p == '.')
    {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, ++iDigits;
    }
    if (iDigits == 0)
        return 0;
    // An exponent counts only with a digit in it: "2e" reads 2.
    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9')
        {
            while (*q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    return static_cast<size_t>(p - szToken);
}

// The longest decimal prefix, 0 when there is none (no hexadecimal, no "inf" or "nan"). A value that is
// not finite, or too large for any place or speed the field can use, is reported and read as 0: an
// object there would turn to infinity and a bullet there could never leave the field.
static double ReadNumber(const char* szToken)
{
    char szNumber[1024];
    size_t iLength = LevelNumberLength(szToken);
    if (iLength == 0)
        return 0.0;
    if (iLength >= sizeof(szNumber))
        iLength = sizeof(szNumber) - 1;
    memcpy(szNumber, szToken, iLength);
    szNumber[iLength] = 0;
    double dValue = strtod(szNumber, nullptr);
    bool bFinite = std::isfinite(dValue) && std::isfinite(static_cast<float>(dValue));
    READER_ASSERT(bFinite, "Number in level file is not finite");
    if (!bFinite)
        return 0.0;
    bool bInRange = std::fabs(dValue) <= LEVEL_MAX_MAGNITUDE;
    READER_ASSERT(bInRange, "Number in level file is out of range");
    return bInRange ? dValue : 0.0;
}

// Every barrel is a line, and a bullet in every volley that lives for hundreds of steps: the level's
// barrels are capped where memory and step time would run away, far above any pattern a player could
// tell apart (the busiest shipped level has 108 in all, 58 on one turret).
static int ReadBarrels(const char* szToken, int& riTotal)
{
    double dBarrels = ReadNumber(szToken);
    READER_ASSERT(dBarrels >= 0.0, "Negative barrel count in level file");
    if (dBarrels < 0.0)
        return 0;
    bool bFits = dBarrels <= LEVEL_MAX_BARRELS - riTotal;
    READER_ASSERT(bFits, "Barrel count too large in level file");
    int iBarrels = bFits ? static_cast<int>(dBarrels) : LEVEL_MAX_BARRELS - riTotal;
    riTotal += iBarrels;
    return iBarrels;
}

// One line as fgets reads it, at most iSize - 1 characters up to and with the line end; its length
// tells a line end apart from a zero byte inside the line.
static size_t ReadLine(FILE* fh, char* szLine, size_t iSize)
{
    size_t iLength = 0;
    int c;
    while (iLength + 1 < iSize && (c = getc(fh)) != EOF)
    {
        szLine[iLength++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    szLine[iLength] = 0;
    return iLength;
}

CLevel::CLevel(const char* szFileName) : mpsGameObjects(nullptr), mpsLinks(nullptr)
{
    iMessageQueueSize = MESSAGE_QUEUE_SIZE;
    giReports = 0;
    gbSkipRest = false;
    ELevelOpen eOpen;
    FILE* fhScript = OpenLevelFile(szFileName, eOpen);
    if (eOpen == ELO_TooLarge)
    {
        READER_ASSERT(eOpen != ELO_TooLarge, "Level file is too large");
        return;
    }
    READER_ASSERT(fhScript != 0, "Failed to open script file for level");
    if (!fhScript)
        return;

    char szLine[1024];
    char szName[1024];
    char szTriggerString[1024];
    CKivVector2 cPos;
    const char* szSeparators = " \t\n\r";
    int iTotalBarrels = 0;
    int iSenders = 0; // timers and reverse objects
    long iBytes = 0;
    iReadingLine = 1;
    bool bLineEnded = false;

    for (size_t iLength; !gbSkipRest && (iLength = ReadLine(fhScript, szLine, sizeof(szLine))) > 0;)
    {
        if (bLineEnded)
            ++iReadingLine;
        bLineEnded = szLine[iLength - 1] == '\n';
        // A file that grows while it is read is cut where a level file must end.
        iBytes += static_cast<long>(iLength);
        if (iBytes > LEVEL_MAX_FILE_BYTES)
        {
            READER_ASSERT(iBytes <= LEVEL_MAX_FILE_BYTES, "Level file is too large");
            break;
        }
        char* szText = szLine;
        // A byte-order mark some editors write is not part of the first command.
        if (iBytes == static_cast<long>(iLength) && strncmp(szText, "\xEF\xBB\xBF", 3) == 0)
            szText += 3;
        if (szText[0] == '#')
            continue;
        // Command and up to five arguments; anything after them is ignored.
        const char* aszTokens[6] = {};
        int iNumTokens = 0;
        for (char* p = szText; iNumTokens < 6;)
        {
            p += strspn(p, szSeparators);
            if (!*p)
                break;
            aszTokens[iNumTokens++] = p;
            p += strcspn(p, szSeparators);
            if (*p)
                *p++ = 0;
        }
        if (iNumTokens == 0)
            continue;

        const char* szCommand = aszTokens[0];
        bool bReverse = KivCompareNoCase(szCommand, "reverse") == 0;
        bool bTimer = !bReverse && KivCompareNoCase(szCommand, "timer") == 0;
        bool bTurret = !bReverse && !bTimer && KivCompareNoCase(szCommand, "turret") == 0;
        bool bLink = !bReverse && !bTimer && !bTurret && KivCompareNoCase(szCommand, "link") == 0;
        if (!bReverse && !bTimer && !bTurret && !bLink)
        {
            READER_ASSERT(0, "Unknown command in level file");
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
            READER_ASSERT(iNumArguments >= iNeeded, szMessage);
            continue;
        }

        if (bLink)
        {
            CGameObject* psFrom = RetGameObject(aszTokens[1]);
            READER_ASSERT(psFrom, "Failed to from FROM link for turret");
            CGameObject* psTo = RetGameObject(aszTokens[2]);
            READER_ASSERT(psTo, "Failed to from TO link for turret");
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
            ++iSenders;
            continue;
        }
        float fSpeed = static_cast<float>(ReadNumber(aszTokens[4]));
        if (bTimer)
        {
            snprintf(szTriggerString, sizeof(szTriggerString), "%s", aszTokens[5]);
            AddGameObject(szName, new CGameObject_Timer(cPos, 0.0f, fSpeed, szTriggerString));
            ++iSenders;
        }
        else
            AddGameObject(
                szName, new CGameObject_Turret(cPos, 0.0f, fSpeed, ReadBarrels(aszTokens[5], iTotalBarrels)));
    }
    iReadingLine = 0;
    fclose(fhScript);

    iMessageQueueSize = std::max(MESSAGE_QUEUE_SIZE, iSenders);
    if (sMessageQueue.size() < static_cast<size_t>(iMessageQueueSize))
        sMessageQueue.resize(static_cast<size_t>(iMessageQueueSize));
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
    iNumMessagesInQueue = 0;

    for (SGameObjectNode* ps = mpsGameObjects; ps; ps = ps->psNext)
        ps->pcGameObject->Update();

    for (SLinkNode* ps = mpsLinks; ps; ps = ps->psNext)
        ps->pcLink->Update();
}
