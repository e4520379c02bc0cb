// SPDX-License-Identifier: Zlib
#include "records.h"
#include "endless.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivlog.h>
#include <kiv/kivplayer.h>
#include "game.h"
#include "progress.h"
#include "zubrules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

static const char kszRecordsFile[] = "records.txt";
static const unsigned long kiRecordsMaxBytes = 64 * 1024;
static const int kiMaxLevel = 999;
// The most a count reaches: nine digits, as the reader takes.
static const int kiMaxCount = 999999999;
// Records at full speed, and those made with an assist speed, apart.
struct SRecords
{
    std::map<int, SLevelRecord> am[2];
    int ai[2] = {};
};
// What this game knows, and what the file held when it was last read or written: a save adds to the
// file what this game did since.
static SRecords gsRecords, gsBase;
static std::map<int, SLevelRecord>* const gamRecords = gsRecords.am;
static int* const gaiCompletions = gsRecords.ai;
static const char* const kaszPrefix[2] = {"level", "assist"};

static int RetMode()
{
    return giAssistSpeed < 100 ? 1 : 0;
}

// "level003 = 12 3 31.42": attempts, wins, longest seconds; "completions = 2"; the same with "assist" in
// place of "level" and before "completions" for the assisted.
static bool RecordLine(const std::string& sName, const std::string& sValue, void* pContext)
{
    SRecords& rs = *static_cast<SRecords*>(pContext);
    int iLevel = -1, iUsed = 0;
    int iMode = sName.compare(0, 6, "assist") == 0 ? 1 : 0;
    if (sName == "completions" || sName == "assistcompletions")
        return KivParseNumber(sValue.c_str(), 0, kiMaxCount, rs.ai[iMode]);
    std::string sPattern = std::string(kaszPrefix[iMode]) + "%3d%n";
    size_t iLength = strlen(kaszPrefix[iMode]) + 3;
    if (sName.size() != iLength || sscanf(sName.c_str(), sPattern.c_str(), &iLevel, &iUsed) != 1 ||
        iUsed != static_cast<int>(iLength) || !isdigit(static_cast<unsigned char>(sName[iLength - 3])) ||
        iLevel < 0 || iLevel > kiMaxLevel)
        return false;
    // Two whole counts, then the seconds.
    SLevelRecord s;
    char szAttempts[16], szWins[16];
    double dSeconds = 0.0;
    if (sscanf(sValue.c_str(), "%15s %15s %lf%n", szAttempts, szWins, &dSeconds, &iUsed) != 3 ||
        iUsed != static_cast<int>(sValue.size()) || !KivParseNumber(szAttempts, 0, kiMaxCount, s.iAttempts) ||
        !KivParseNumber(szWins, 0, s.iAttempts, s.iWins) ||
        !(dSeconds >= 0.0 && dSeconds <= zubrules::kiPlayLast * 0.02))
        return false;
    s.iLongestSteps = static_cast<int>(std::lround(dSeconds / 0.02));
    rs.am[iMode][iLevel] = s;
    return true;
}

// The file as it stands into rs; false when it could not be taken whole (then kept aside, and rs holds
// what could be taken).
static bool ReadFile(const std::string& sPath, SRecords& rs, const char* szFile)
{
    rs = SRecords();
    std::string sText;
    if (!KivRetPathExists(sPath))
        return true;
    if (!KivReadSmallFile(sPath, sText, kiRecordsMaxBytes))
    {
        KivKeepAside(sPath, "The records file cannot be read");
        return false;
    }
    if (KivReadNameValueLines(sText, szFile, RecordLine, &rs) > 0)
    {
        KivKeepAside(sPath, "The records file has lines the game does not take");
        return false;
    }
    return true;
}

void Records_Init()
{
    gsRecords = gsBase = SRecords();
    std::string sPath = KivRetUserFilePath(kszRecordsFile);
    if (sPath.empty())
        return;
    // A file kept aside holds nothing now: what was taken of it is all to be written anew.
    if (ReadFile(sPath, gsRecords, sPath.c_str()))
        gsBase = gsRecords;
}

const SLevelRecord* Records_RetLevel(int iLevel)
{
    auto it = gamRecords[RetMode()].find(iLevel);
    return it == gamRecords[RetMode()].end() ? nullptr : &it->second;
}

int Records_RetCompletions()
{
    return gaiCompletions[RetMode()];
}

// What this game added since the base, on top of what the file holds now: attempts, wins and
// completions added, the longest time the longer.
static int Added(int iFile, int iMine, int iBase)
{
    long long i = static_cast<long long>(iFile) + std::max(0, iMine - iBase);
    return static_cast<int>(std::min<long long>(i, kiMaxCount));
}

static void Merge(const SRecords& rsFile)
{
    SRecords sMerged = rsFile;
    for (int iMode = 0; iMode < 2; ++iMode)
    {
        sMerged.ai[iMode] = Added(rsFile.ai[iMode], gsRecords.ai[iMode], gsBase.ai[iMode]);
        for (const auto& r : gsRecords.am[iMode])
        {
            auto itBase = gsBase.am[iMode].find(r.first);
            const SLevelRecord sBase = itBase == gsBase.am[iMode].end() ? SLevelRecord() : itBase->second;
            SLevelRecord& rs = sMerged.am[iMode][r.first];
            rs.iAttempts = Added(rs.iAttempts, r.second.iAttempts, sBase.iAttempts);
            rs.iWins = std::min(Added(rs.iWins, r.second.iWins, sBase.iWins), rs.iAttempts);
            rs.iLongestSteps = std::max(rs.iLongestSteps, r.second.iLongestSteps);
        }
    }
    gsRecords = gsBase = sMerged;
}

static void Save()
{
    std::string sPath = KivRetUserFilePath(kszRecordsFile, true);
    if (sPath.empty())
        return;
    // Another game on the same folder may have saved since: its counts are kept and ours added.
    SRecords sFile;
    ReadFile(sPath, sFile, sPath.c_str());
    Merge(sFile);
    std::string sText =
        "# Records, written by the game: levelNNN = attempts, wins, longest seconds survived\n";
    char szLine[96];
    for (int iMode = 0; iMode < 2; ++iMode)
    {
        if (iMode == 1 && gamRecords[1].empty() && gaiCompletions[1] == 0)
            break;
        if (iMode == 1)
            sText += "# With an assist speed\n";
        snprintf(szLine, sizeof(szLine), "%scompletions = %d\n", iMode ? "assist" : "",
                 gaiCompletions[iMode]);
        sText += szLine;
        for (const auto& r : gamRecords[iMode])
        {
            snprintf(szLine, sizeof(szLine), "%s%03d = %d %d %.2f\n", kaszPrefix[iMode], r.first,
                     r.second.iAttempts, r.second.iWins, r.second.iLongestSteps * 0.02);
            sText += szLine;
        }
    }
    if (!KivWriteFileAtomically(sPath, sText, true))
    {
        SetLogChannel("Game");
        LogMessage("Records could not be saved in '%s'", sPath.c_str());
    }
}

// Practice, a level file of the player's own and an endless run leave the records alone.
static bool RetCounts(int iLevel)
{
    return !gbSingleLevel && !gbEndless && iLevel >= 0 && iLevel <= kiMaxLevel;
}

void Records_AttemptEnded(int iLevel, int iSurvivedSteps, bool bWon)
{
    if (!RetCounts(iLevel))
        return;
    SLevelRecord& rs = gamRecords[RetMode()][iLevel];
    if (rs.iAttempts < kiMaxCount)
        ++rs.iAttempts;
    if (bWon && rs.iWins < rs.iAttempts)
        ++rs.iWins;
    int iSteps = bWon ? zubrules::kiPlayLast : std::min(iSurvivedSteps, zubrules::kiPlayLast);
    rs.iLongestSteps = std::max(rs.iLongestSteps, iSteps);
    Save();
}

void Records_GameCompleted()
{
    if (gbSingleLevel)
        return;
    if (gaiCompletions[RetMode()] < kiMaxCount)
        ++gaiCompletions[RetMode()];
    Save();
}

std::string Records_RetLevelLine(int iLevel)
{
    const SLevelRecord* ps = gbSingleLevel ? nullptr : Records_RetLevel(iLevel);
    if (!ps || ps->iAttempts == 0)
        return std::string();
    char szLine[96];
    snprintf(szLine, sizeof(szLine), "%s %d time%s, won %d, longest %.2f s",
             RetMode() ? "Assisted: tried" : "Tried", ps->iAttempts, ps->iAttempts == 1 ? "" : "s", ps->iWins,
             ps->iLongestSteps * 0.02);
    return szLine;
}
