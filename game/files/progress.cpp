// SPDX-License-Identifier: Zlib
#include "progress.h"
#include "game.h"
#include "endless.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivlog.h>
#include <kiv/kivplayer.h>
#include "level.h"
#include <kiv/kivstring.h>
#include <kiv/kivfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads the furthest level reached from a small text file, writes it back when the player gets
// further, and turns level numbers into script file names. Progress_Init sets giSavedLevel, then
// may take a level from the command line into gbSingleLevel, giLevel and gsSingleLevelFile. Those
// choices, with gbEndless, steer the rest: Progress_LevelFile picks its source by them, and
// Progress_Reached saves nothing in a single-level or endless game.
int giSavedLevel = -1;
bool gbSingleLevel = false;
static std::string gsSingleLevelFile;

static const char kszProgressFile[] = "progress.txt";

static bool ProgressLine(const std::string& sName, const std::string& sValue, void* pContext)
{
    // At most six characters, all digits: a sign is refused and atoi cannot overflow.
    if (sName != "level" || sValue.empty() || sValue.size() > 6 ||
        sValue.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *static_cast<int*>(pContext) = atoi(sValue.c_str());
    return true;
}

bool Progress_Init()
{
    giSavedLevel = -1;
    gbSingleLevel = false;
    gsSingleLevelFile.clear();
    std::string sPath = KivRetUserFilePath(kszProgressFile);
    std::string sText;
    if (!sPath.empty() && !KivReadSmallFile(sPath, sText, 4096))
    {
        // A first game has none: said only when asked for. One that cannot be read is kept aside,
        // never overwritten.
        SetLogChannel("Game");
        if (!KivRetPathExists(sPath))
            LogVerbose("No saved progress in '%s'", sPath.c_str());
        else
            KivKeepAside(sPath, "The progress file cannot be read");
    }
    else if (!sPath.empty())
    {
        // Stays -1 when no line is accepted, which tells a file without progress from one that
        // says level 0.
        int iLevel = -1;
        KivReadNameValueLines(sText, nullptr, ProgressLine, &iLevel);
        giSavedLevel = iLevel;
        if (iLevel < 0)
            KivKeepAside(sPath, "No progress in the progress file");
    }

    const char* szChosen = KivRetCommandValue("level");
    if (!szChosen)
        return false;
    std::string sChosen = szChosen;
    if (sChosen.empty())
    {
        SetLogChannel("Game");
        LogMessage("Command word level= names no level: the game starts at the title");
        KivNotify("level= names no level");
        return false;
    }
    gbSingleLevel = true;
    // Up to three digits are a level number, so 12 means level 12; anything else, 1234 included,
    // is taken as a path.
    if (!sChosen.empty() && sChosen.size() <= 3 &&
        sChosen.find_first_not_of("0123456789") == std::string::npos)
        giLevel = atoi(sChosen.c_str());
    else
    {
        gsSingleLevelFile = KivRetStartPath(sChosen);
        // A file name without a number counts as level 0, while gsSingleLevelFile still decides
        // which script is read.
        giLevel = std::max(RetLevelNumberOf(gsSingleLevelFile), 0);
    }
    // The check goes through Progress_LevelFile, which reads gbSingleLevel and gsSingleLevelFile,
    // so both must be set before it and undone when it fails.
    if (!Progress_LevelExists(giLevel))
    {
        SetLogChannel("Game");
        LogMessage("Level '%s' is not a level file: the game starts at the title", szChosen);
        KivNotify("level=%.30s: no such level", szChosen);
        gbSingleLevel = false;
        gsSingleLevelFile.clear();
        giLevel = 0;
        return false;
    }
    return true;
}

void Progress_Reached(int iLevel)
{
    if (gbSingleLevel || gbEndless || iLevel <= 0 || iLevel <= giSavedLevel)
        return;
    giSavedLevel = iLevel;
    std::string sPath = KivRetUserFilePath(kszProgressFile, true);
    if (sPath.empty())
        return;
    // Merged, not replaced: another game on the same folder may have gone further since.
    std::string sText;
    if (KivReadSmallFile(sPath, sText, 4096))
    {
        int iOnDisk = -1;
        KivReadNameValueLines(sText, nullptr, ProgressLine, &iOnDisk);
        if (iOnDisk < 0)
            KivKeepAside(sPath, "No progress in the progress file");
        // With 7 reached here and 9 on disk, 9 is kept, both in memory and in the file written
        // below.
        giSavedLevel = std::max(giSavedLevel, iOnDisk);
    }
    else if (KivRetPathExists(sPath))
        KivKeepAside(sPath, "The progress file cannot be read");
    char szText[64];
    snprintf(szText, sizeof(szText), "# The furthest level reached\nlevel = %d\n", giSavedLevel);
    if (!KivWriteFileAtomically(sPath, szText, true))
    {
        SetLogChannel("Game");
        LogMessage("Progress could not be saved in '%s'", sPath.c_str());
    }
}

std::string Progress_LevelFile(int iLevel)
{
    if (gbEndless)
        return Endless_LevelFile(iLevel);
    if (gbSingleLevel && !gsSingleLevelFile.empty())
        return gsSingleLevelFile;
    char szName[64];
    snprintf(szName, sizeof(szName), "Levels/Level%03d.txt", iLevel);
    return szName;
}

std::string Progress_LevelShortName()
{
    std::string sName = gsSingleLevelFile.substr(KivRetFileNameStart(gsSingleLevelFile));
    if (sName.size() > 4 && KivCompareNoCase(sName.c_str() + sName.size() - 4, ".txt") == 0)
        sName.resize(sName.size() - 4);
    // A longer name becomes fifteen bytes and a "~", sixteen in all, so the cut shows.
    if (sName.size() > 16)
        sName = sName.substr(0, 15) + "~";
    // Works byte by byte: a two-byte UTF-8 letter becomes two question marks. Where char is
    // signed, bytes above 127 are negative and fall under c < 32.
    for (char& c : sName)
        if (c < 32 || c >= 127)
            c = '?';
    return sName;
}

bool Progress_LevelExists(int iLevel)
{
    return RetLevelFileExists(Progress_LevelFile(iLevel).c_str());
}
