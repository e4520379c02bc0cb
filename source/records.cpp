// SPDX-License-Identifier: Zlib
#include "records.h"
#include "kivlog.h"
#include "kivplayer.h"
#include "progress.h"
#include "zubrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

// Keeps attempts, wins and longest survival per level in gmRecords, beside a count of completed
// games, and mirrors both in a small text file. Records_Init replaces them from that file and has
// to run before the first counted change, because every such change rewrites the whole file from
// memory. Times are held as whole steps and written as seconds.
static const char kszRecordsFile[] = "records.txt";
static const int kiMaxLevel = 999;
static std::map<int, SLevelRecord> gmRecords;
static int giCompletions = 0;

// "level003 = 12 3 31.42": attempts, wins, longest seconds; "completions = 2".
static bool RecordLine(const std::string& sName, const std::string& sValue, void*)
{
    int iLevel = -1, iUsed = 0;
    if (sName == "completions")
    {
        long i = 0;
        // %n gives the number of characters read, and comparing it with the length refuses
        // trailing text: "2x" reads as 2 but uses one character of two.
        if (sscanf(sValue.c_str(), "%ld%n", &i, &iUsed) != 1 || iUsed != static_cast<int>(sValue.size()) ||
            i < 0 || i > 1000000000)
            return false;
        giCompletions = static_cast<int>(i);
        return true;
    }
    if (sName.size() != 8 || sscanf(sName.c_str(), "level%3d%n", &iLevel, &iUsed) != 1 || iUsed != 8 ||
        iLevel < 0 || iLevel > kiMaxLevel)
        return false;
    SLevelRecord s;
    double dSeconds = 0.0;
    // The range test is negated as a whole so that a NaN, which fails both comparisons, is refused
    // too.
    if (sscanf(sValue.c_str(), "%d %d %lf%n", &s.iAttempts, &s.iWins, &dSeconds, &iUsed) != 3 ||
        iUsed != static_cast<int>(sValue.size()) || s.iAttempts < 0 || s.iWins < 0 || s.iWins > s.iAttempts ||
        !(dSeconds >= 0.0 && dSeconds <= zubrules::kiPlayLast * 0.02))
        return false;
    // A step is 0.02 s, so 31.42 gives 1571. Rounding matters: the division may land just below
    // the whole number, and a plain cast would then lose a step.
    s.iLongestSteps = static_cast<int>(std::lround(dSeconds / 0.02));
    gmRecords[iLevel] = s;
    return true;
}

void Records_Init()
{
    gmRecords.clear();
    giCompletions = 0;
    std::string sPath = KivRetUserFilePath(kszRecordsFile);
    std::string sText;
    if (sPath.empty() || !KivRetPathExists(sPath))
        return;
    if (!KivReadSmallFile(sPath, sText, 64 * 1024))
    {
        KivKeepAside(sPath, "The records file cannot be read");
        return;
    }
    // RecordLine stores as it goes, so the lines it accepted stay in force even when others were
    // refused.
    if (KivReadNameValueLines(sText, sPath.c_str(), RecordLine, nullptr) > 0)
        KivKeepAside(sPath, "The records file has lines the game does not take");
}

const SLevelRecord* Records_RetLevel(int iLevel)
{
    // Looking up with find keeps a query from adding an empty record, which Save would then write
    // out. The pointer leads into the map and is good until Records_Init clears it.
    auto it = gmRecords.find(iLevel);
    return it == gmRecords.end() ? nullptr : &it->second;
}

int Records_RetCompletions()
{
    return giCompletions;
}

static void Save()
{
    std::string sPath = KivRetUserFilePath(kszRecordsFile, true);
    if (sPath.empty())
        return;
    std::string sText = "# Records, written by the game: levelNNN = attempts, wins, longest seconds survived\n";
    char szLine[96];
    snprintf(szLine, sizeof(szLine), "completions = %d\n", giCompletions);
    sText += szLine;
    for (const auto& r : gmRecords)
    {
        snprintf(szLine, sizeof(szLine), "level%03d = %d %d %.2f\n", r.first, r.second.iAttempts, r.second.iWins,
                 r.second.iLongestSteps * 0.02);
        sText += szLine;
    }
    if (!KivWriteFileAtomically(sPath, sText))
    {
        SetLogChannel("Game");
        LogMessage("Records could not be saved in '%s'", sPath.c_str());
    }
}

// Practice and a level file of the player's own leave the records alone.
static bool RetCounts(int iLevel)
{
    return !gbSingleLevel && iLevel >= 0 && iLevel <= kiMaxLevel;
}

void Records_AttemptEnded(int iLevel, int iSurvivedSteps, bool bWon)
{
    if (!RetCounts(iLevel))
        return;
    SLevelRecord& rs = gmRecords[iLevel];
    // The cap keeps the counter far from int overflow. Wins rise only while below attempts, since
    // RecordLine refuses a line with more wins than attempts.
    if (rs.iAttempts < 1000000000)
        ++rs.iAttempts;
    if (bWon && rs.iWins < rs.iAttempts)
        ++rs.iWins;
    // A win counts as the full kiPlayLast steps whatever iSurvivedSteps says, and a loss is cut to
    // that, so no loss can outrank a win.
    int iSteps = bWon ? zubrules::kiPlayLast : std::min(iSurvivedSteps, zubrules::kiPlayLast);
    rs.iLongestSteps = std::max(rs.iLongestSteps, iSteps);
    Save();
}

void Records_GameCompleted()
{
    if (gbSingleLevel)
        return;
    // The cap matches the largest count RecordLine accepts when the file is read back.
    if (giCompletions < 1000000000)
        ++giCompletions;
    Save();
}

std::string Records_RetLevelLine(int iLevel)
{
    const SLevelRecord* ps = gbSingleLevel ? nullptr : Records_RetLevel(iLevel);
    if (!ps || ps->iAttempts == 0)
        return std::string();
    char szLine[96];
    // One lost attempt of 625 steps reads "Tried 1 time, won 0, longest 12.50 s".
    snprintf(szLine, sizeof(szLine), "Tried %d time%s, won %d, longest %.2f s", ps->iAttempts,
             ps->iAttempts == 1 ? "" : "s", ps->iWins, ps->iLongestSteps * 0.02);
    return szLine;
}
