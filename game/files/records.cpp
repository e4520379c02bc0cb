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
static const int kiMaxLevel = 999;
static const int kiMaxCount = 1000000000;
// Records at full speed, and those made with an assist speed, apart.
static std::map<int, SLevelRecord> gamRecords[2];
static int gaiCompletions[2] = {};
static const char* const kaszPrefix[2] = {"level", "assist"};

static int RetMode()
{
    return giAssistSpeed < 100 ? 1 : 0;
}

// "level003 = 12 3 31.42": attempts, wins, longest seconds; "completions = 2"; the same with "assist" in
// place of "level" and before "completions" for the assisted.
static bool RecordLine(const std::string& sName, const std::string& sValue, void*)
{
    int iLevel = -1, iUsed = 0;
    int iMode = sName.compare(0, 6, "assist") == 0 ? 1 : 0;
    if (sName == "completions" || sName == "assistcompletions")
        return KivParseNumber(sValue.c_str(), 0, kiMaxCount, gaiCompletions[iMode]);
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
    gamRecords[iMode][iLevel] = s;
    return true;
}

void Records_Init()
{
    for (int i = 0; i < 2; ++i)
    {
        gamRecords[i].clear();
        gaiCompletions[i] = 0;
    }
    std::string sPath = KivRetUserFilePath(kszRecordsFile);
    std::string sText;
    if (sPath.empty() || !KivRetPathExists(sPath))
        return;
    if (!KivReadSmallFile(sPath, sText, 64 * 1024))
    {
        KivKeepAside(sPath, "The records file cannot be read");
        return;
    }
    if (KivReadNameValueLines(sText, sPath.c_str(), RecordLine, nullptr) > 0)
        KivKeepAside(sPath, "The records file has lines the game does not take");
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

static void Save()
{
    std::string sPath = KivRetUserFilePath(kszRecordsFile, true);
    if (sPath.empty())
        return;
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
    if (!KivWriteFileAtomically(sPath, sText))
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
