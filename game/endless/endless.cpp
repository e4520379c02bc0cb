// SPDX-License-Identifier: Zlib
#include "endless.h"
#include "game.h"
#include "level.h"
#include "levelscript.h"
#include "replay.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivfile.h>
#include <kiv/kivlog.h>
#include <kiv/kivplayer.h>
#include <kiv/kivprocess.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

bool gbEndless = false;
int giEndlessSeed = 0;

namespace
{
// Gates are left out: every gates level the tool made with seeds 1 to 3 left the panel's mean below
// 0.25, under what a run asks for.
const char* const kaszFamilies[] = {"rings",  "spirals", "curtains", "wipers",
                                    "bursts", "finales", "crossfire"};
const int kiFamilies = 7;
// What each family reaches, in tenths: the lowest and highest difficulty at which the tool made its
// requests for every seed tried (seeds 1 to 3, difficulties 1 to 9: scripts/endless_climb.py reach). A
// family is asked only within it: past its top it is rested, and the run goes on with the families
// that reach further.
struct SReach
{
    int iLow, iTop;
};
const SReach kasReach[kiFamilies] = {{10, 90}, {10, 70}, {10, 40}, {10, 70}, {10, 50}, {10, 50}, {10, 70}};
// The run's curve: from 1, up kiStepHundredths a level, to kiTopTenths, which four families reach.
const int kiStartTenths = 10;
const int kiStepHundredths = 20;
const int kiTopTenths = 70;
// The panel's mean the run asks for, in hundredths: the curve's difficulty tells the tool where to
// start, the panel's mean is what the run climbs by. Families differ at one difficulty, layouts too.
const int kiPanelStart = 95, kiPanelStep = 2, kiPanelBottom = 37;
// On a third try the level is asked this much lower, on a fourth twice as much (within the family's
// reach).
const int kiTryEaseTenths = 5;

const char kszRecordsFile[] = "endless.txt";
// Seeds kept in endless.txt; the oldest go first.
const size_t kiMaxRecords = 1000;
const unsigned long kiMaxRecordsBytes = 64 * 1024;
// No file the tool writes, its output included, grows past this: a level is a few kilobytes.
const long kiToolMaxFileBytes = 4L * 1024 * 1024;

struct SKnown
{
    EEndlessLevel eState = EEL_Making;
    std::string sWhy;
};

// The child making a level, the level and its try.
CKivProcess gcTool;
int giToolLevel = 0;
int giToolTry = 0;
// Steps the tool has run for one try, and the most it may.
int giToolSteps = 0;
int giToolMaxSteps = kiEndlessToolSteps;
std::string gsToolOverride;
// The folder of the generation under way (endless/SEED/make.XXXXXXXX/), its own.
std::string gsToolFolder;
// What is known of the run's levels so far.
std::map<int, SKnown> gmKnown;
std::vector<SEndlessRecord> gasRecords;

// A 64-bit mix (the finaliser of splitmix64): every bit of the input stirs every bit of the output.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::string LevelName(int iLevel)
{
    char szName[32];
    snprintf(szName, sizeof(szName), "Level%03d.txt", iLevel);
    return szName;
}

// Folders and files of the endless folder older than this are no generation under way.
const int kiStaleSeconds = 10 * 60;

// endless/SEED/ in the player's folder, made with bMake; empty when there is none.
std::string RunFolder(bool bMake)
{
    char szFolder[48];
    snprintf(szFolder, sizeof(szFolder), "endless/%d/", giEndlessSeed);
    std::string sFolder = KivRetUserFilePath(szFolder, bMake);
    if (bMake && !sFolder.empty() && !KivMakeFolders(sFolder + "witness"))
        return std::string();
    return sFolder;
}

// A folder of its own for one generation, made exclusively under the seed's: nothing another game
// or a planted link put there is ever written through. Empty when none could be made.
std::string MakeGenerationFolder(const std::string& sRun)
{
    static uint64_t iCount = 0;
    for (int iTry = 0; iTry < 100; ++iTry)
    {
        uint64_t iName = Mix(
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) + ++iCount);
        char szName[40];
        snprintf(szName, sizeof(szName), "make.%08llx/",
                 static_cast<unsigned long long>(iName & 0xFFFFFFFFull));
        int iMade = KivMakeFolderExclusively(sRun + szName);
        if (iMade > 0)
            return sRun + szName;
        if (iMade < 0)
            return std::string();
    }
    return std::string();
}

void RemoveAll(const std::string& sPath)
{
    if (!sPath.empty())
        KivRemoveTree(sPath);
}

// A level the game can play: a regular file it reads whole (the reader's cap) with no report and at
// least one object, and a witness it reads. bKeep: the bytes of both, to be written elsewhere.
bool LevelReadsBack(const std::string& sLevel, const std::string& sWitness, std::string* psLevel,
                    std::string* psWitness)
{
    SLevelScript sScript = ParseLevelScript(sLevel.c_str());
    if (sScript.eOpen != ELO_Opened || !sScript.asReports.empty() || sScript.asStatements.empty())
        return false;
    std::vector<uint8_t> aiArrows;
    std::string sError;
    if (!Replay_ReadWitness(sWitness, aiArrows, sError))
        return false;
    return (!psLevel || KivReadSmallFile(sLevel, *psLevel, LEVEL_MAX_FILE_BYTES)) &&
           (!psWitness || KivReadSmallFile(sWitness, *psWitness, LEVEL_MAX_FILE_BYTES));
}

// The level and its witness stand whole and read back as a level: the level is written last.
bool LevelStands(const std::string& sFolder, int iLevel)
{
    return !sFolder.empty() && LevelReadsBack(sFolder + LevelName(iLevel),
                                              sFolder + "witness/" + LevelName(iLevel), nullptr, nullptr);
}

void Fail(int iLevel, const std::string& sWhy, const std::string& sDetail)
{
    SKnown& rs = gmKnown[iLevel];
    rs.eState = EEL_Failed;
    rs.sWhy = sWhy;
    SetLogChannel("Game");
    LogMessage("Endless level %d of seed %d cannot be made: %s", iLevel, giEndlessSeed, sDetail.c_str());
}

// The tool's last output line, for the log.
std::string ToolSaid(const std::string& sOutput)
{
    std::string sText;
    if (!KivReadSmallFile(sOutput, sText, 64 * 1024))
        return "no output";
    while (!sText.empty() && (sText.back() == '\n' || sText.back() == '\r'))
        sText.pop_back();
    if (sText.empty())
        return "no output";
    size_t i = sText.find_last_of('\n');
    return i == std::string::npos ? sText : sText.substr(i + 1);
}

void StartTool(int iLevel, int iTry)
{
    std::string sTool = gsToolOverride.empty() ? KivRetProgramBeside("zub-level") : gsToolOverride;
    if (!KivRetPathExists(sTool))
        sTool.clear();
    if (sTool.empty())
    {
#ifdef __EMSCRIPTEN__
        // A page has no level tool to run: a web player is told where endless runs are.
        Fail(iLevel, "Endless runs come with the desktop game", "a page has no level tool");
#else
        Fail(iLevel, "No zub-level beside the game", "the level tool zub-level is not beside the game");
#endif
        return;
    }
    std::string sFolder = RunFolder(true);
    if (sFolder.empty())
    {
        Fail(iLevel, "No player's folder for the levels", "no player's folder to keep the levels in");
        return;
    }
    RemoveAll(gsToolFolder);
    gsToolFolder = MakeGenerationFolder(sFolder);
    if (gsToolFolder.empty())
    {
        Fail(iLevel, "No player's folder for the levels", "no folder could be made in " + sFolder);
        return;
    }
    SEndlessRequest sRequest = Endless_Request(giEndlessSeed, iLevel, iTry);
    // The run's levels before this one: its bullets are kept from being like theirs.
    std::vector<std::string> asApart;
    for (int i = 1; i < iLevel; ++i)
        if (LevelStands(sFolder, i))
            asApart.push_back(sFolder + LevelName(i));
    if (!gcTool.Start(sTool, Endless_ToolArguments(sRequest, gsToolFolder + LevelName(iLevel), asApart),
                      gsToolFolder + "output.txt", kiToolMaxFileBytes))
    {
        Fail(iLevel, "Levels cannot be made here", gcTool.RetError());
        RemoveAll(gsToolFolder);
        gsToolFolder.clear();
        return;
    }
    giToolLevel = iLevel;
    giToolTry = iTry;
    giToolSteps = 0;
    gmKnown[iLevel].eState = EEL_Making;
    SetLogChannel("Game");
    LogVerbose(
        "Making endless level %d of seed %d: %s, difficulty %d.%d, panel %d to %d%%, generator seed %llu",
        iLevel, giEndlessSeed, sRequest.szFamily, sRequest.iTenths / 10, sRequest.iTenths % 10,
        sRequest.iPanelLow, sRequest.iPanelHigh, static_cast<unsigned long long>(sRequest.iSeed));
}

// The tool has ended: its level moves into place, or another seed is tried, or the level fails.
// bTimedOut: it ran past its time and was ended.
void ToolEnded(bool bTimedOut)
{
    const int iLevel = giToolLevel, iCode = bTimedOut ? 1 : gcTool.RetExitCode();
    giToolLevel = 0;
    const std::string sFolder = RunFolder(true), sMade = gsToolFolder;
    const std::string sOutput = sMade + "output.txt", sSaid = ToolSaid(sOutput);
    // The generation's folder goes whatever it holds: what is kept is written anew.
    struct SRemove
    {
        ~SRemove() { RemoveAll(sFolder); }
        std::string sFolder;
    } sRemove{sMade};
    gsToolFolder.clear();
    if (bTimedOut)
    {
        SetLogChannel("Game");
        LogMessage("Endless level %d of seed %d: zub-level ran past %d s and was ended", iLevel,
                   giEndlessSeed, giToolMaxSteps / 50);
    }
    if (iCode == 1 && giToolTry + 1 < kiEndlessTries)
    {
        StartTool(iLevel, giToolTry + 1);
        return;
    }
    if (iCode != 0 || bTimedOut)
    {
        char szWhy[64];
        if (bTimedOut)
            snprintf(szWhy, sizeof(szWhy), "No level made in %d tries of %d s", kiEndlessTries,
                     giToolMaxSteps / 50);
        else if (iCode == 1)
            snprintf(szWhy, sizeof(szWhy), "No level made in %d tries", kiEndlessTries);
        else
            snprintf(szWhy, sizeof(szWhy), "zub-level failed (%s)", gcTool.RetHowEnded().c_str());
        Fail(iLevel, szWhy, std::string(szWhy) + ": " + sSaid);
        return;
    }
    // Read back as a level before it is taken, then written through the one safe path: the witness
    // first, so that a level file in its place says both are whole.
    const std::string sName = LevelName(iLevel);
    std::string sLevelText, sWitnessText;
    if (sFolder.empty() ||
        !LevelReadsBack(sMade + sName, sMade + "witness/" + sName, &sLevelText, &sWitnessText))
    {
        Fail(iLevel, "The level made does not read back",
             "zub-level's level does not read back as one: " + sSaid);
        return;
    }
    if (!KivWriteFileAtomically(sFolder + "witness/" + sName, sWitnessText) ||
        !KivWriteFileAtomically(sFolder + sName, sLevelText) || !LevelStands(sFolder, iLevel))
    {
        Fail(iLevel, "The level made could not be kept", "its files could not be written into " + sFolder);
        return;
    }
    gmKnown[iLevel].eState = EEL_Ready;
    SetLogChannel("Game");
    LogVerbose("Endless level %d of seed %d made: %s", iLevel, giEndlessSeed, sSaid.c_str());
}

bool ReadRecordLine(const std::string& sLine, SEndlessRecord& rs)
{
    size_t iBlank = sLine.find_first_of(" \t");
    if (iBlank == std::string::npos)
        return false;
    size_t iSecond = sLine.find_first_not_of(" \t", iBlank);
    if (iSecond == std::string::npos)
        return false;
    std::string sSeed = sLine.substr(0, iBlank), sLevel = sLine.substr(iSecond);
    while (!sLevel.empty() && (sLevel.back() == ' ' || sLevel.back() == '\t'))
        sLevel.pop_back();
    return KivParseNumber(sSeed.c_str(), 0, kiEndlessMaxSeed, rs.iSeed) &&
           KivParseNumber(sLevel.c_str(), 1, 999999, rs.iLevel);
}

// At start: the seed folders of seeds endless.txt no longer keeps, generation folders and write
// temporaries left by a game that was killed, and the folder of the older layout (part/). Only what
// has not been touched for a while: another game may be at work on it.
void PruneFolder()
{
    const std::string sEndless = KivRetUserFilePath("endless/");
    if (sEndless.empty())
        return;
    for (const SKivFolderEntry& sSeed : KivListFolder(sEndless))
    {
        int iSeed = 0;
        if (!sSeed.bFolder || !KivParseNumber(sSeed.sName.c_str(), 0, kiEndlessMaxSeed, iSeed))
            continue;
        const std::string sRun = sEndless + sSeed.sName + "/";
        if (Endless_RetFurthest(iSeed) == 0 && sSeed.dAgeSeconds > kiStaleSeconds)
        {
            RemoveAll(sRun);
            continue;
        }
        for (const SKivFolderEntry& sEntry : KivListFolder(sRun))
            if ((sEntry.sName == "part" || sEntry.sName.compare(0, 5, "make.") == 0) &&
                sEntry.dAgeSeconds > kiStaleSeconds)
                RemoveAll(sRun + sEntry.sName);
        KivPruneTemporaries(sRun, kiStaleSeconds);
        KivPruneTemporaries(sRun + "witness/", kiStaleSeconds);
    }
}

void SaveRecords()
{
    std::string sPath = KivRetUserFilePath(kszRecordsFile, true);
    if (sPath.empty())
        return;
    // Merged, not replaced: another game may have gone further with a seed since; the further level
    // of each seed is kept, seeds of both.
    std::string sText;
    std::vector<SEndlessRecord> asFile;
    if (KivReadSmallFile(sPath, sText, kiMaxRecordsBytes))
    {
        if (!Endless_ParseRecords(sText, asFile, sPath.c_str()))
            KivKeepAside(sPath, "The endless file has lines the game does not take");
    }
    else if (KivRetPathExists(sPath))
        KivKeepAside(sPath, "The endless file cannot be read");
    for (const SEndlessRecord& r : asFile)
    {
        auto it = std::find_if(gasRecords.begin(), gasRecords.end(),
                               [&](const SEndlessRecord& s) { return s.iSeed == r.iSeed; });
        if (it == gasRecords.end())
            gasRecords.insert(gasRecords.begin(), r);
        else
            it->iLevel = std::max(it->iLevel, r.iLevel);
    }
    if (gasRecords.size() > kiMaxRecords)
        gasRecords.erase(gasRecords.begin(),
                         gasRecords.begin() + static_cast<long>(gasRecords.size() - kiMaxRecords));
    if (!KivWriteFileAtomically(sPath, Endless_FormatRecords(gasRecords), true))
    {
        SetLogChannel("Game");
        LogMessage("Endless levels reached could not be saved in '%s'", sPath.c_str());
    }
}
} // namespace

int Endless_CurveTenths(int iLevel)
{
    // Integer tenths: the same words on every system.
    const long iHundredths =
        kiStartTenths * 10L + static_cast<long>(kiStepHundredths) * (std::max(iLevel, 1) - 1);
    return static_cast<int>(std::min<long>(iHundredths / 10, kiTopTenths));
}

int Endless_PanelHundredths(int iLevel)
{
    return std::max(kiPanelBottom, kiPanelStart - kiPanelStep * (std::max(iLevel, 1) - 1));
}

bool Endless_FamilyReaches(int iFamily, int iTenths)
{
    return iFamily >= 0 && iFamily < kiFamilies && iTenths >= kasReach[iFamily].iLow &&
           iTenths <= kasReach[iFamily].iTop;
}

int Endless_FamilyIndex(const char* szFamily)
{
    for (int i = 0; i < kiFamilies; ++i)
        if (strcmp(szFamily, kaszFamilies[i]) == 0)
            return i;
    return -1;
}

// The family of a level: the families take turns, each passing its turn to the next that reaches the
// curve at that level. Once the curve stops rising the turns repeat among the same families: the walk
// goes no further than one round past there.
static int FamilyOf(int iLevel)
{
    int iLast = kiFamilies - 1, iLevelAt = 1;
    int iFlat = 1;
    while (Endless_CurveTenths(iFlat) < kiTopTenths)
        ++iFlat;
    int iAble = 0;
    for (int f = 0; f < kiFamilies; ++f)
        iAble += Endless_FamilyReaches(f, kiTopTenths);
    if (iLevel > iFlat && iAble > 0)
        iLevel = iFlat + (iLevel - iFlat) % iAble;
    for (; iLevelAt <= iLevel; ++iLevelAt)
        for (int k = 1; k <= kiFamilies; ++k)
            if (Endless_FamilyReaches((iLast + k) % kiFamilies, Endless_CurveTenths(iLevelAt)))
            {
                iLast = (iLast + k) % kiFamilies;
                break;
            }
    return iLast;
}

// The family after iFamily in the turns that reaches iTenths.
static int NextAble(int iFamily, int iTenths)
{
    for (int k = 1; k <= kiFamilies; ++k)
        if (Endless_FamilyReaches((iFamily + k) % kiFamilies, iTenths))
            return (iFamily + k) % kiFamilies;
    return iFamily;
}

SEndlessRequest Endless_Request(int iRunSeed, int iLevel, int iTry)
{
    SEndlessRequest s;
    int iFamily = FamilyOf(iLevel);
    s.iTenths = Endless_CurveTenths(iLevel);
    // Two tries without a level: the family may have no layout left unlike the run's earlier levels.
    // The third try goes to the family two turns on (one turn on is the next level's), the fourth to
    // the one three turns on, each a little easier.
    if (iTry >= 2)
    {
        for (int iTurn = 0; iTurn < iTry; ++iTurn)
            iFamily = NextAble(iFamily, s.iTenths);
        s.iTenths = std::max(kasReach[iFamily].iLow, s.iTenths - kiTryEaseTenths * (iTry - 1));
    }
    s.szFamily = kaszFamilies[iFamily];
    s.iSeed = Mix(Mix(static_cast<uint64_t>(iRunSeed)) + (static_cast<uint64_t>(iLevel) << 8) +
                  static_cast<uint64_t>(iTry));
    const int iPanel = Endless_PanelHundredths(iLevel);
    s.iPanelLow = std::max(0, iPanel - kiEndlessPanelSpread);
    s.iPanelHigh = std::min(100, iPanel + kiEndlessPanelSpread);
    return s;
}

std::vector<std::string> Endless_ToolArguments(const SEndlessRequest& sRequest, const std::string& sOut,
                                               const std::vector<std::string>& asApart)
{
    char szDifficulty[16], szSeed[32], szPanel[32];
    snprintf(szDifficulty, sizeof(szDifficulty), "%d.%d", sRequest.iTenths / 10, sRequest.iTenths % 10);
    snprintf(szPanel, sizeof(szPanel), "%d.%02d-%d.%02d", sRequest.iPanelLow / 100, sRequest.iPanelLow % 100,
             sRequest.iPanelHigh / 100, sRequest.iPanelHigh % 100);
    snprintf(szSeed, sizeof(szSeed), "%llu", static_cast<unsigned long long>(sRequest.iSeed));
    std::vector<std::string> asWords = {
        "generate", "--family",     sRequest.szFamily, "--difficulty", szDifficulty, "--seed",
        szSeed,     "--panel-mean", szPanel,           "--out",        sOut};
    for (const std::string& sApart : asApart)
    {
        asWords.push_back("--apart");
        asWords.push_back(sApart);
    }
    return asWords;
}

bool Endless_Init(bool bOtherChosen)
{
    Endless_Leave();
    gasRecords.clear();
    std::string sPath = KivRetUserFilePath(kszRecordsFile);
    std::string sText;
    if (!sPath.empty() && !KivReadSmallFile(sPath, sText, kiMaxRecordsBytes))
    {
        if (KivRetPathExists(sPath))
            KivKeepAside(sPath, "The endless file cannot be read");
    }
    else if (!sPath.empty() && !Endless_ParseRecords(sText, gasRecords, sPath.c_str()))
        KivKeepAside(sPath, "The endless file has lines the game does not take");
    PruneFolder();

    const char* szSeed = KivRetCommandValue("endless");
    if (!szSeed)
        return false;
    int iSeed = 0;
    SetLogChannel("Game");
    if (!KivParseNumber(szSeed, 0, kiEndlessMaxSeed, iSeed))
    {
        LogMessage("Command word endless=%s ignored: give a seed, a whole number from 0 to %d", szSeed,
                   kiEndlessMaxSeed);
        return false;
    }
    if (bOtherChosen)
    {
        LogMessage("Command word endless=%s ignored: level= or replay= chose a level", szSeed);
        return false;
    }
    Endless_Start(iSeed);
    return true;
}

void Endless_Start(int iSeed)
{
    Endless_Leave();
    gbEndless = true;
    giEndlessSeed = iSeed;
    giLevel = 1;
    SetLogChannel("Game");
    LogVerbose("Endless run of seed %d", iSeed);
}

void Endless_Leave()
{
    gcTool.Kill();
    RemoveAll(gsToolFolder);
    gsToolFolder.clear();
    giToolLevel = 0;
    gmKnown.clear();
    gbEndless = false;
}

int Endless_NewSeed()
{
    uint64_t iNow = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<int>(Mix(iNow) % static_cast<uint64_t>(kiEndlessMaxSeed + 1));
}

void Endless_Update()
{
    if (!gbEndless)
        return;
    if (gcTool.RetIsRunning())
    {
        bool bTimedOut = !gcTool.Poll() && ++giToolSteps > giToolMaxSteps;
        if (bTimedOut)
            gcTool.Kill();
        else if (gcTool.RetIsRunning())
            return;
        ToolEnded(bTimedOut);
        if (gcTool.RetIsRunning())
            return;
    }
    // The level to be played first, then the one after it while this one is played.
    for (int iLevel = giLevel; iLevel <= giLevel + 1; ++iLevel)
    {
        auto it = gmKnown.find(iLevel);
        if (it != gmKnown.end() && it->second.eState == EEL_Failed)
            return;
        if (it != gmKnown.end() && it->second.eState == EEL_Ready)
            continue;
        // Made in an earlier play of the seed: played from there.
        if (LevelStands(RunFolder(false), iLevel))
        {
            gmKnown[iLevel].eState = EEL_Ready;
            continue;
        }
        StartTool(iLevel, 0);
        return;
    }
}

EEndlessLevel Endless_RetState(int iLevel)
{
    auto it = gmKnown.find(iLevel);
    return it == gmKnown.end() ? EEL_Making : it->second.eState;
}

std::string Endless_RetWhy(int iLevel)
{
    auto it = gmKnown.find(iLevel);
    return it == gmKnown.end() ? std::string() : it->second.sWhy;
}

std::string Endless_LevelFile(int iLevel)
{
    std::string sFolder = RunFolder(false);
    return sFolder.empty() ? sFolder : sFolder + LevelName(iLevel);
}

void Endless_SetTool(const std::string& sProgram, int iMaxSteps)
{
    gsToolOverride = sProgram;
    giToolMaxSteps = iMaxSteps;
}

bool Endless_ParseRecords(const std::string& sText, std::vector<SEndlessRecord>& asOut, const char* szFile)
{
    asOut.clear();
    bool bAll = true;
    int iLine = 0, iIgnored = 0;
    size_t i = sText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < sText.size())
    {
        ++iLine;
        size_t iEnd = sText.find('\n', i);
        if (iEnd == std::string::npos)
            iEnd = sText.size();
        std::string sLine = sText.substr(i, iEnd - i);
        i = iEnd + 1;
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        size_t iFirst = sLine.find_first_not_of(" \t");
        if (iFirst == std::string::npos || sLine[iFirst] == '#')
            continue;
        SEndlessRecord s;
        if (sLine.find('\0') != std::string::npos || !ReadRecordLine(sLine.substr(iFirst), s))
        {
            bAll = false;
            // Named as the settings' lines are: ten, then one line for the rest.
            if (szFile && ++iIgnored <= 11)
            {
                for (char& c : sLine)
                    if (static_cast<unsigned char>(c) < 32)
                        c = '?';
                SetLogChannel("Game");
                if (iIgnored <= 10)
                    LogMessage("%s, line %d ignored: '%.60s'", szFile, iLine, sLine.c_str());
                else
                    LogMessage("%s: the lines ignored after these are not shown", szFile);
            }
            continue;
        }
        auto it = std::find_if(asOut.begin(), asOut.end(), [&](const SEndlessRecord& r) { return r.iSeed == s.iSeed; });
        if (it == asOut.end())
            asOut.push_back(s);
        else
            it->iLevel = std::max(it->iLevel, s.iLevel);
    }
    return bAll;
}

std::string Endless_FormatRecords(const std::vector<SEndlessRecord>& asRecords)
{
    std::string sText = "# The furthest endless level reached with each seed: SEED LEVEL\n";
    for (const SEndlessRecord& s : asRecords)
    {
        char szLine[40];
        snprintf(szLine, sizeof(szLine), "%d %d\n", s.iSeed, s.iLevel);
        sText += szLine;
    }
    return sText;
}

int Endless_RetFurthest(int iSeed)
{
    for (const SEndlessRecord& s : gasRecords)
        if (s.iSeed == iSeed)
            return s.iLevel;
    return 0;
}

void Endless_Reached(int iSeed, int iLevel)
{
    if (iLevel <= Endless_RetFurthest(iSeed))
        return;
    auto it = std::find_if(gasRecords.begin(), gasRecords.end(),
                           [&](const SEndlessRecord& r) { return r.iSeed == iSeed; });
    if (it != gasRecords.end())
        it->iLevel = iLevel;
    else
    {
        gasRecords.push_back({iSeed, iLevel});
        if (gasRecords.size() > kiMaxRecords)
            gasRecords.erase(gasRecords.begin());
    }
    SaveRecords();
}
