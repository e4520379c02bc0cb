// SPDX-License-Identifier: Zlib
// Endless runs: the process service the level tool runs under, the run's levels as every system must
// make them and the game playing their witnesses, the title's E and the intro's states, and endless.txt.
// Game steps are driven here; only the wait for the child process sleeps in real time.
#include "kivharness.h"

#include <cstdio>
#include "kivtest.h"

#include "levelrun.h"

#include "endless.h"
#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include "kivcommandline.h"
#include "kivplayer.h"
#include "kivprocess.h"
#include "levelintro.h"

#include <SDL.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

static std::string ReadAll(const std::string& sPath)
{
    std::ifstream cFile(sPath, std::ios::binary);
    std::stringstream cText;
    cText << cFile.rdbuf();
    return cText.str();
}

static void WriteAll(const std::string& sPath, const std::string& sText)
{
    std::ofstream(sPath, std::ios::binary) << sText;
}

static void SleepMs(int iMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
}

// Polls as the game does, sleeping between polls; false when it has not ended within the time.
static bool WaitForEnd(CKivProcess& rcProcess, int iSeconds = 120)
{
    for (int i = 0; i < iSeconds * 100; ++i)
    {
        if (rcProcess.Poll())
            return true;
        SleepMs(10);
    }
    return false;
}

// ---- The process service -------------------------------------------------------------------------

TEST(Process, RunsAProgramWithItsWordsAsTheyAreAndTellsItsExitCode)
{
    const std::string sTool = BuiltProgram("zub-level"), sDir = MakeTempDir();
    ASSERT_EQ(KivRetProgramBeside("zub-level"), sTool);
    EXPECT_EQ(KivRetProgramBeside("no-such-program"), "");

    CKivProcess cProcess;
    EXPECT_FALSE(cProcess.RetIsRunning());
    EXPECT_FALSE(cProcess.Poll());
    ASSERT_TRUE(cProcess.Start(sTool, {"--help"}, sDir + "/help.txt")) << cProcess.RetError();
    EXPECT_TRUE(cProcess.RetIsRunning());
    ASSERT_TRUE(WaitForEnd(cProcess));
    EXPECT_FALSE(cProcess.RetIsRunning());
    EXPECT_EQ(cProcess.RetExitCode(), 0);
    EXPECT_TRUE(cProcess.Poll()) << "an ended child stays ended";
    EXPECT_NE(ReadAll(sDir + "/help.txt").find("zub-level generate"), std::string::npos);

    // A word with blanks, quotes and a shell's specials reaches the child whole: no shell reads it.
    const std::string sWord = "a b \"c\" $HOME `x` ; d";
    ASSERT_TRUE(cProcess.Start(sTool, {"generate", "--family", sWord}, sDir + "/refused.txt"));
    ASSERT_TRUE(WaitForEnd(cProcess));
    EXPECT_EQ(cProcess.RetExitCode(), 2);
    EXPECT_NE(ReadAll(sDir + "/refused.txt").find("unknown family '" + sWord + "'"), std::string::npos)
        << ReadAll(sDir + "/refused.txt");

    // No output file: the output goes nowhere.
    ASSERT_TRUE(cProcess.Start(sTool, {"--help"}));
    ASSERT_TRUE(WaitForEnd(cProcess));
    EXPECT_EQ(cProcess.RetExitCode(), 0);
}

TEST(Process, AMissingProgramDoesNotStart)
{
    CKivProcess cProcess;
    const std::string sMissing = MakeTempDir() + "/zub-level-not-here";
    EXPECT_FALSE(cProcess.Start(sMissing, {"--help"}));
    EXPECT_NE(cProcess.RetError().find("zub-level-not-here"), std::string::npos) << cProcess.RetError();
    EXPECT_FALSE(cProcess.RetIsRunning());
    EXPECT_FALSE(cProcess.Poll());
    EXPECT_EQ(cProcess.RetExitCode(), -1);
    // A folder is no program either.
    EXPECT_FALSE(cProcess.Start(MakeTempDir(), {}));
}

TEST(Process, KillEndsAChildAtOnce)
{
    const std::string sDir = MakeTempDir();
    const std::vector<std::string> asLong = {"generate", "--family", "bursts", "--difficulty", "9.5",
                                             "--seed", "3", "--out", sDir + "/Killed.txt"};
    CKivProcess cProcess;
    ASSERT_TRUE(cProcess.Start(BuiltProgram("zub-level"), asLong, sDir + "/out.txt"));
    cProcess.Kill();
    EXPECT_FALSE(cProcess.RetIsRunning());
    EXPECT_TRUE(cProcess.Poll());
    EXPECT_EQ(cProcess.RetExitCode(), -1);
    EXPECT_FALSE(std::filesystem::exists(sDir + "/Killed.txt"));

    // Started again, and the object destroyed while it runs: the child goes with it.
    auto pcProcess = std::make_unique<CKivProcess>();
    ASSERT_TRUE(pcProcess->Start(BuiltProgram("zub-level"), asLong, sDir + "/out2.txt"));
    pcProcess.reset();
    SleepMs(100);
    EXPECT_FALSE(std::filesystem::exists(sDir + "/Killed.txt"));
}

#ifndef _WIN32
// A shell script as a program, made executable.
static std::string Script(const std::string& sDir, const char* szName, const std::string& sBody)
{
    const std::string sPath = sDir + "/" + szName;
    WriteAll(sPath, "#!/bin/sh\n" + sBody);
    std::filesystem::permissions(sPath, std::filesystem::perms::owner_all);
    return sPath;
}

// The number a script wrote to a file, once it is there.
static int WaitForNumber(const std::string& sPath)
{
    for (int i = 0; i < 500; ++i)
    {
        std::string sText = ReadAll(sPath);
        if (!sText.empty() && sText.back() == '\n')
            return atoi(sText.c_str());
        SleepMs(10);
    }
    return 0;
}

// Gone, or a zombie nobody has reaped yet.
static bool ProcessGone(int iPid)
{
    for (int i = 0; i < 300; ++i)
    {
        std::string sStat = ReadAll("/proc/" + std::to_string(iPid) + "/stat");
        size_t iEnd = sStat.rfind(')');
        if (sStat.empty() || (iEnd != std::string::npos && sStat.compare(iEnd + 1, 3, " Z ") == 0))
            return true;
        SleepMs(10);
    }
    return false;
}

// Whatever stands at the output's name (a FIFO, a link to a file of someone else's) is replaced, never
// opened or followed: the start cannot hang and writes nothing through a link.
TEST(Process, TheOutputIsMadeAfreshWhateverStandsAtItsName)
{
    const std::string sDir = MakeTempDir();
    const std::string sTool = Script(sDir, "say", "echo said\n");
    ASSERT_EQ(mkfifo((sDir + "/fifo.txt").c_str(), 0600), 0);
    WriteAll(sDir + "/precious", "keep\n");
    std::filesystem::create_symlink(sDir + "/precious", sDir + "/link.txt");
    for (const char* szName : {"/fifo.txt", "/link.txt"})
    {
        SCOPED_TRACE(szName);
        CKivProcess cProcess;
        ASSERT_TRUE(cProcess.Start(sTool, {}, sDir + szName)) << cProcess.RetError();
        ASSERT_TRUE(WaitForEnd(cProcess, 10));
        EXPECT_EQ(cProcess.RetExitCode(), 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(sDir + szName)));
        EXPECT_EQ(ReadAll(sDir + szName), "said\n");
    }
    EXPECT_EQ(ReadAll(sDir + "/precious"), "keep\n");
}

// A wrapper's children end with it, on Kill() and when it ends; the child dies with its parent; a
// signal is told as one; no file the child writes grows past its bound.
TEST(Process, ChildrenEndWithTheirParentAndTheirFilesAreBounded)
{
    const std::string sDir = MakeTempDir();
    const std::string sWrapper =
        Script(sDir, "wrapper", "sleep 300 &\necho $! > \"$1\"\necho $$ > \"$2\"\nwait\n");
    {
        CKivProcess cProcess;
        ASSERT_TRUE(cProcess.Start(sWrapper, {sDir + "/grandchild", sDir + "/child"}));
        const int iGrandchild = WaitForNumber(sDir + "/grandchild");
        ASSERT_GT(iGrandchild, 0);
        cProcess.Kill();
        EXPECT_TRUE(ProcessGone(iGrandchild));
    }
    {
        // Ends by itself, leaving a child behind: that one goes too.
        const std::string sLeaver = Script(sDir, "leaver", "sleep 300 &\necho $! > \"$1\"\nexit 3\n");
        CKivProcess cProcess;
        ASSERT_TRUE(cProcess.Start(sLeaver, {sDir + "/left"}));
        ASSERT_TRUE(WaitForEnd(cProcess, 10));
        EXPECT_EQ(cProcess.RetHowEnded(), "exit status 3");
        EXPECT_TRUE(ProcessGone(WaitForNumber(sDir + "/left")));
    }
    {
        // The game killed outright: its child goes with it.
        std::filesystem::remove(sDir + "/child");
        pid_t iGame = fork();
        if (iGame == 0)
        {
            CKivProcess* pcProcess = new CKivProcess;
            pcProcess->Start(sWrapper, {sDir + "/grandchild2", sDir + "/child"});
            WaitForNumber(sDir + "/child");
            _exit(0);
        }
        ASSERT_GT(iGame, 0);
        int iStatus = 0;
        waitpid(iGame, &iStatus, 0);
        const int iChild = WaitForNumber(sDir + "/child");
        ASSERT_GT(iChild, 0);
        EXPECT_TRUE(ProcessGone(iChild));
    }
    {
        CKivProcess cProcess;
        ASSERT_TRUE(cProcess.Start(Script(sDir, "killed", "kill -9 $$\n"), {}));
        ASSERT_TRUE(WaitForEnd(cProcess, 10));
        EXPECT_EQ(cProcess.RetExitCode(), -1);
        EXPECT_EQ(cProcess.RetHowEnded(), "ended by signal 9");
    }
    {
        CKivProcess cProcess;
        ASSERT_TRUE(cProcess.Start(Script(sDir, "flood", "yes\n"), {}, sDir + "/flood.txt", 64 * 1024));
        ASSERT_TRUE(WaitForEnd(cProcess, 20));
        EXPECT_EQ(std::filesystem::file_size(sDir + "/flood.txt"), 64u * 1024);
        EXPECT_NE(cProcess.RetHowEnded(), "exit status 0");
    }
}
#endif

// ---- What a run asks for --------------------------------------------------------------------------

// A run climbs: the difficulty never falls and the panel's mean asked for never rises, by no more than
// 0.3 from one level's window to the next; a family is never asked past what it reaches (it is rested,
// its turn passing to the next), no family comes twice in a row, and every family takes turns early.
// Far levels take the same turns; a request depends on the run's seed, the level and the try alone.
TEST(EndlessRequest, ClimbsAndRestsAFamilyPastItsReach)
{
    SEndlessRequest sBefore = Endless_Request(12345, 1, 0);
    std::vector<bool> abSeen(7, false);
    for (int iLevel = 1; iLevel <= 400; ++iLevel)
    {
        SCOPED_TRACE("level " + std::to_string(iLevel));
        const SEndlessRequest s = Endless_Request(12345, iLevel, 0);
        const int iFamily = Endless_FamilyIndex(s.szFamily);
        ASSERT_GE(iFamily, 0);
        EXPECT_TRUE(Endless_FamilyReaches(iFamily, s.iTenths)) << s.szFamily << " " << s.iTenths;
        EXPECT_LE(s.iPanelLow, s.iPanelHigh);
        if (iLevel <= 30)
            abSeen[static_cast<size_t>(iFamily)] = true;
        if (iLevel > 1)
        {
            EXPECT_STRNE(s.szFamily, sBefore.szFamily);
            EXPECT_GE(s.iTenths, sBefore.iTenths);
            EXPECT_LE(s.iPanelHigh, sBefore.iPanelHigh);
            EXPECT_LE(sBefore.iPanelHigh - s.iPanelLow, 30);
        }
        sBefore = s;
    }
    EXPECT_EQ(std::count(abSeen.begin(), abSeen.end(), true), 7);
    // The turns far on, where the curve is flat, are the walk's own.
    EXPECT_STREQ(Endless_Request(1, 999999, 0).szFamily, Endless_Request(1, 999999, 0).szFamily);
    EXPECT_EQ(Endless_Request(7, 40, 1).iSeed, Endless_Request(7, 40, 1).iSeed);
    EXPECT_NE(Endless_Request(7, 40, 1).iSeed, Endless_Request(7, 40, 0).iSeed);
    EXPECT_NE(Endless_Request(7, 40, 0).iSeed, Endless_Request(8, 40, 0).iSeed);
    // A third try goes to another family, a little easier, never below that family's reach.
    const SEndlessRequest sThird = Endless_Request(7, 40, 2);
    EXPECT_LT(sThird.iTenths, Endless_Request(7, 40, 0).iTenths);
    EXPECT_STRNE(sThird.szFamily, Endless_Request(7, 40, 0).szFamily);
    EXPECT_STRNE(sThird.szFamily, Endless_Request(7, 41, 0).szFamily);
    const SEndlessRequest sFourth = Endless_Request(7, 40, 3);
    EXPECT_STRNE(sFourth.szFamily, sThird.szFamily);
    EXPECT_LT(sFourth.iTenths, sThird.iTenths);
    EXPECT_TRUE(Endless_FamilyReaches(Endless_FamilyIndex(sFourth.szFamily), sFourth.iTenths));
    EXPECT_TRUE(Endless_FamilyReaches(Endless_FamilyIndex(sThird.szFamily), sThird.iTenths));

    const std::vector<std::string> asWords = Endless_ToolArguments(
        Endless_Request(12345, 30, 0), "Level030.txt", {"a/Level001.txt", "a/Level002.txt"});
    const std::string sJoined = [&]
    {
        std::string s;
        for (const std::string& sWord : asWords)
            s += sWord + " ";
        return s;
    }();
    EXPECT_NE(sJoined.find(" --panel-mean 0."), std::string::npos) << sJoined;
    EXPECT_NE(sJoined.find(" --apart a/Level001.txt --apart a/Level002.txt "), std::string::npos) << sJoined;
}

// ---- Endless runs in the game --------------------------------------------------------------------

// Each test keeps its own player's folder.
class Endless : public testing::Test
{
  protected:
    void SetUp() override
    {
        msUserDir = MakeTempDir();
        KivTestSetEnv("XDG_DATA_HOME", msUserDir.c_str(), true);
        KivTestSetEnv("APPDATA", msUserDir.c_str(), true);
        KivSetApplication("zub", nullptr);
        CommandLine(nullptr);
        // The tests step faster than the game's 50 a second while the tool works, and a sanitizer
        // build's tool is slow: its bound in steps is widened here, lest a try end early and the
        // next seed's level come in place of the one these tests know.
        Endless_SetTool("", 100 * kiEndlessToolSteps);
    }
    void TearDown() override
    {
        Endless_SetTool("");
        KivSetApplication(nullptr, nullptr);
    }
    static void CommandLine(const char* szWord)
    {
        const char* aszWords[] = {"zub", szWord};
        KivReadCommandLine(szWord ? 2 : 1, aszWords);
    }
    std::string UserFile(const std::string& sName) const { return msUserDir + "/zub/" + sName; }
    static void Tap(GameHarness& rcGame, int32_t iKey)
    {
        rcGame.Key(iKey, true);
        rcGame.Step();
        rcGame.Key(iKey, false);
        rcGame.Step();
    }
    // Steps the intro to its prompt, sleeping between steps while the level is made.
    static void IntroToPrompt(GameHarness& rcGame)
    {
        for (int i = 0; i < 30000 && geGameState == EGS_LevelIntro && giIntroPhase != ELIP_WaitForReturn; ++i)
        {
            rcGame.Step();
            if (giIntroPhase == ELIP_ShowPrompt && giIntroSteps >= 25)
                SleepMs(5);
        }
        ASSERT_EQ(giIntroPhase, ELIP_WaitForReturn);
    }
    std::string msUserDir;
};

// FNV-1a, 64 bits, of a file's bytes.
static uint64_t FileHash(const std::string& sPath)
{
    uint64_t iHash = 0xcbf29ce484222325ull;
    for (unsigned char c : ReadAll(sPath))
        iHash = (iHash ^ c) * 0x100000001b3ull;
    return iHash;
}

// The first three levels of one seed, as zub-level makes them on every system, each played in the
// game with its witness from the intro to "WIN!", the next one made meanwhile.
TEST_F(Endless, FirstThreeLevelsOfASeedAreMadeAndTheirWitnessesWin)
{
    const int kiSeed = 12345;
    CommandLine("endless=12345");
    AssertRecorder cReports;
    GameHarness cGame;
    ASSERT_TRUE(gbEndless);
    ASSERT_EQ(giEndlessSeed, kiSeed);
    ASSERT_EQ(geGameState, EGS_LevelIntro);
    for (int iLevel = 1; iLevel <= 3; ++iLevel)
    {
        SCOPED_TRACE("level " + std::to_string(iLevel));
        ASSERT_EQ(giLevel, iLevel);
        if (iLevel == 1)
        {
            // The tool takes over half a second of CPU: the prompt waits for it, and Return with it.
            while (giIntroPhase < ELIP_ShowPrompt || giIntroSteps < 25)
                cGame.Step();
            cGame.Step();
            ASSERT_EQ(Endless_RetState(1), EEL_Making);
            EXPECT_EQ(std::string(gpcIntroPromptText->RetText()), "GENERATING...");
            EXPECT_EQ(std::string(gpcIntroRecordText->RetText()), "SEED 12345");
            cGame.Key(SDLK_RETURN, true);
            cGame.Step();
            EXPECT_EQ(geGameState, EGS_LevelIntro);
            cGame.Key(SDLK_RETURN, false);
        }
        IntroToPrompt(cGame);
        EXPECT_EQ(std::string(gpcIntroLevelText->RetText()), "ENDLESS");
        // Three digits, as the campaign numbers its levels.
        char szLevel[32];
        snprintf(szLevel, sizeof(szLevel), "LEVEL %03d", iLevel);
        EXPECT_EQ(std::string(gpcIntroNumberText->RetText()), szLevel);
        EXPECT_EQ(std::string(gpcIntroPromptText->RetText()), "Press ENTER to start");
        ASSERT_EQ(Endless_RetState(iLevel), EEL_Ready) << Endless_RetWhy(iLevel);

        std::vector<uint8_t> aiArrows;
        std::string sError, sLevel = Endless_LevelFile(iLevel);
        std::string sWitness = sLevel.substr(0, sLevel.size() - 12) + "witness/" + sLevel.substr(sLevel.size() - 12);
        ASSERT_TRUE(zublevel::ReadWitness(sWitness, aiArrows, sError)) << sError;
        cGame.Key(SDLK_RETURN, true);
        cGame.Step();
        cGame.Key(SDLK_RETURN, false);
        ASSERT_EQ(geGameState, EGS_InGame);
        int iHeld = 0;
        for (int iStep = 0; giInGamePhase != EIGP_Won && iStep < zublevel::kiMaxSteps; ++iStep)
        {
            zublevel::SetArrows(iStep < static_cast<int>(aiArrows.size()) ? aiArrows[iStep] : 0, iHeld);
            cGame.Step();
            ASSERT_NE(giInGamePhase, EIGP_Dead) << sLevel << ": hit at step " << iStep;
        }
        zublevel::SetArrows(0, iHeld);
        ASSERT_EQ(giInGamePhase, EIGP_Won);
        for (int i = 0; i < 200 && geGameState == EGS_InGame; ++i)
            cGame.Step();
        ASSERT_EQ(geGameState, EGS_LevelIntro) << "an endless run has no last level";
    }
    EXPECT_EQ(cReports.Count(), 0) << cReports.Reports()[0];

    // The bytes every system must make for these requests: rings 1.0, spirals 1.2, curtains 1.4, each
    // kept apart from the levels before it.
    const uint64_t kaiLevelHashes[3] = {11282023787957169196ull, 3750317662943944189ull,
                                        6981088122869242647ull};
    const uint64_t kaiWitnessHashes[3] = {2114249494727798708ull, 1459578266575976763ull,
                                          14779333405888935634ull};
    const std::string sRun = UserFile("endless/12345/");
    for (int i = 0; i < 3; ++i)
    {
        char szName[16];
        snprintf(szName, sizeof(szName), "Level%03d.txt", i + 1);
        EXPECT_EQ(FileHash(sRun + szName), kaiLevelHashes[i]) << szName;
        EXPECT_EQ(FileHash(sRun + "witness/" + szName), kaiWitnessHashes[i]) << "witness/" << szName;
    }
    EXPECT_EQ(ReadAll(sRun + "Level002.txt").compare(0, 24, "# Generated: spirals, di"), 0);

    // Reached, not records: endless.txt holds the seed's furthest level, records.txt nothing.
    EXPECT_NE(ReadAll(UserFile("endless.txt")).find("\n12345 3\n"), std::string::npos)
        << ReadAll(UserFile("endless.txt"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("records.txt")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("progress.txt")));
}

// A level of the seed already in the player's folder is played from there, with no level tool; a hit
// asks as in the normal game (Y again, N home); the next level, which would need the tool, says why
// it cannot be made and Return leads home. E on the title starts a run of a new seed.
TEST_F(Endless, KeptLevelsAreReusedAndAMissingToolIsSaidOnTheIntro)
{
    Endless_SetTool(MakeTempDir() + "/zub-level-not-here");
    // A gun straight under the ship's start, and a witness that steps aside.
    const std::string sRun = UserFile("endless/777/");
    std::filesystem::create_directories(sRun + "witness");
    WriteAll(sRun + "Level001.txt", "# Straight up\ntimer t 60 60 1 1\nturret g 240 600 0 1\nlink t g\n");
    ASSERT_TRUE(zublevel::WriteWitness(sRun + "witness/Level001.txt", std::vector<uint8_t>(10, 0),
                                       "Level001.txt"));
    CommandLine("endless=777");
    GameHarness cGame;
    ASSERT_TRUE(gbEndless);
    for (int iAttempt = 0; iAttempt < 2; ++iAttempt)
    {
        IntroToPrompt(cGame);
        EXPECT_EQ(std::string(gpcIntroRecordText->RetText()),
                  iAttempt == 0 ? "SEED 777" : "SEED 777   furthest: level 001");
        Tap(cGame, SDLK_RETURN);
        ASSERT_EQ(geGameState, EGS_InGame);
        for (int i = 0; i < 3000 && giInGamePhase != EIGP_Dead; ++i)
            cGame.Step();
        ASSERT_EQ(giInGamePhase, EIGP_Dead);
        Tap(cGame, iAttempt == 0 ? SDLK_y : SDLK_n);
        ASSERT_EQ(geGameState, iAttempt == 0 ? EGS_LevelIntro : EGS_FrontEnd);
        EXPECT_EQ(giLevel, 1);
    }
    EXPECT_FALSE(gbEndless) << "the title leaves the run";
    EXPECT_EQ(ReadAll(UserFile("endless.txt")),
              "# The furthest endless level reached with each seed: SEED LEVEL\n777 1\n");
    EXPECT_FALSE(std::filesystem::exists(UserFile("records.txt")));

    // E on the title: a new seed, shown on the intro, whose first level cannot be made here.
    {
        LogCapture cLog;
        Tap(cGame, SDLK_e);
        ASSERT_EQ(geGameState, EGS_LevelIntro);
        ASSERT_TRUE(gbEndless);
        EXPECT_EQ(giLevel, 1);
        IntroToPrompt(cGame);
        EXPECT_EQ(std::string(gpcIntroRecordText->RetText()), "SEED " + std::to_string(giEndlessSeed));
        EXPECT_EQ(Endless_RetState(1), EEL_Failed);
        EXPECT_TRUE(gbIntroEndlessFailed);
        EXPECT_EQ(std::string(gpcIntroWhyText->RetText()), "No zub-level beside the game");
        EXPECT_EQ(std::string(gpcIntroPromptText->RetText()), "Press ENTER for the title");
        EXPECT_NE(cLog.Take().find("cannot be made: the level tool zub-level is not beside the game"),
                  std::string::npos);
    }
    Tap(cGame, SDLK_RETURN);
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    EXPECT_FALSE(gbEndless);
}

#ifndef _WIN32
// A tool that never ends is ended after its time, each try, and the intro says so; meanwhile N or
// Escape goes back to the title (Escape does not pause there), and the tool goes with the run.
TEST_F(Endless, AToolThatNeverEndsIsEndedAndTheIntroLetsThePlayerGoBack)
{
    const std::string sDir = MakeTempDir();
    const std::string sTool = Script(sDir, "stuck", "echo $$ >> \"" + sDir + "/pids\"\nexec sleep 300\n");
    Endless_SetTool(sTool, 50);
    CommandLine("endless=5");
    GameHarness cGame;
    for (int i = 0; i < 2000 && Endless_RetState(1) == EEL_Making; ++i)
    {
        cGame.Step();
        SleepMs(1);
    }
    ASSERT_EQ(Endless_RetState(1), EEL_Failed);
    EXPECT_EQ(Endless_RetWhy(1), "No level made in 4 tries of 1 s");
    std::istringstream cPids(ReadAll(sDir + "/pids"));
    int iPid = 0, iTries = 0;
    while (cPids >> iPid)
    {
        ++iTries;
        EXPECT_TRUE(ProcessGone(iPid));
    }
    // A try ended before its shell got to write its number leaves none: on a busy machine, some may.
    EXPECT_GE(iTries, 1);
    EXPECT_LE(iTries, kiEndlessTries);

    for (int32_t iKey : {SDLK_n, SDLK_ESCAPE})
    {
        SCOPED_TRACE(iKey);
        Endless_SetTool(sTool);
        Tap(cGame, SDLK_RETURN);
        ASSERT_EQ(geGameState, EGS_FrontEnd);
        Tap(cGame, SDLK_e);
        ASSERT_EQ(geGameState, EGS_LevelIntro);
        for (int i = 0; i < 200; ++i)
            cGame.Step();
        EXPECT_EQ(std::string(gpcIntroPromptText->RetText()), "GENERATING...");
        Tap(cGame, iKey);
        EXPECT_EQ(geGameState, EGS_FrontEnd);
        EXPECT_FALSE(gbEndless);
        EXPECT_FALSE(gpcSystem->RetIsPausedByPlayer());
        std::istringstream cAll(ReadAll(sDir + "/pids"));
        while (cAll >> iPid)
            EXPECT_TRUE(ProcessGone(iPid));
        // Back to a failed intro for the next key.
        Endless_SetTool(MakeTempDir() + "/none");
        Tap(cGame, SDLK_e);
        for (int i = 0; i < 400 && giIntroPhase != ELIP_WaitForReturn; ++i)
            cGame.Step();
    }
}
#endif

#ifndef _WIN32
// What stands in the seed's folder is read back before it is played, and nothing there is written
// through: a link to someone's file, a file too large to be a level, a FIFO where the older layout
// kept the tool's output. Each time the level is made anew, in a folder of its own that goes after.
TEST_F(Endless, TheSeedsFolderIsReadBackAndNeverWrittenThrough)
{
    const std::string sRun = UserFile("endless/12345/"), sDir = MakeTempDir();
    WriteAll(sDir + "/precious", "# someone's\n");
    WriteAll(sDir + "/level", "# a level elsewhere\nturret g 240 100 0 1\n");
    struct SCase
    {
        const char* szName;
        std::function<void()> fnPlant;
    };
    const SCase asCases[] = {
        {"links",
         [&]
         {
             std::filesystem::create_symlink(sDir + "/precious", sRun + "Level001.txt");
             std::filesystem::create_symlink(sDir + "/precious", sRun + "witness/Level001.txt");
             std::filesystem::create_directories(sRun + "part");
             ASSERT_EQ(mkfifo((sRun + "part/output.txt").c_str(), 0600), 0);
             std::filesystem::create_symlink(sDir + "/level", sRun + "part/Level001.txt");
         }},
        {"a gigabyte",
         [&]
         {
             WriteAll(sRun + "Level001.txt", "# large\n");
             std::filesystem::resize_file(sRun + "Level001.txt", 1ull << 30);
             WriteAll(sRun + "witness/Level001.txt", "10 -\n");
         }},
    };
    for (const SCase& c : asCases)
    {
        SCOPED_TRACE(c.szName);
        std::filesystem::remove_all(UserFile("endless"));
        std::filesystem::create_directories(sRun + "witness");
        c.fnPlant();
        CommandLine("endless=12345");
        AssertRecorder cReports;
        GameHarness cGame;
        IntroToPrompt(cGame);
        ASSERT_EQ(Endless_RetState(1), EEL_Ready) << Endless_RetWhy(1);
        EXPECT_EQ(cReports.Count(), 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(sRun + "Level001.txt")));
        EXPECT_EQ(FileHash(sRun + "Level001.txt"), 11282023787957169196ull);
        EXPECT_EQ(FileHash(sRun + "witness/Level001.txt"), 2114249494727798708ull);
        // Only the level, its witness and the next level's generation are left.
        for (const auto& e : std::filesystem::directory_iterator(sRun))
        {
            std::string sName = e.path().filename().string();
            EXPECT_TRUE(sName == "Level001.txt" || sName == "witness" || sName == "part" ||
                        sName.compare(0, 5, "make.") == 0)
                << sName;
        }
    }
    EXPECT_EQ(ReadAll(sDir + "/precious"), "# someone's\n");
    EXPECT_EQ(ReadAll(sDir + "/level"), "# a level elsewhere\nturret g 240 100 0 1\n");
}

// At start, what killed games left goes: their generation folders, their write temporaries, the
// folders of seeds endless.txt no longer keeps. What was touched lately stays: another game may be at
// work on it.
TEST_F(Endless, LeftoversArePrunedAtStart)
{
    const auto cOld = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::create_directories(UserFile("endless/7/witness"));
    std::filesystem::create_directories(UserFile("endless/7/make.00000001"));
    std::filesystem::create_directories(UserFile("endless/7/make.00000002"));
    std::filesystem::create_directories(UserFile("endless/8/part"));
    std::filesystem::create_directories(UserFile("endless/9"));
    WriteAll(UserFile("endless.txt"), "7 3\n");
    WriteAll(UserFile("endless/7/Level001.txt.a1B2c3"), "half");
    WriteAll(UserFile("endless/7/witness/Level001.txt.Zz9Zz9"), "half");
    WriteAll(UserFile("progress.txt.Q1w2E3"), "level = 4");
    WriteAll(UserFile("records.txt.Fresh1"), "being written");
    WriteAll(UserFile("notes.txt"), "the player's own");
    for (const char* szOld : {"endless/7/make.00000001", "endless/8", "endless/7/Level001.txt.a1B2c3",
                              "endless/7/witness/Level001.txt.Zz9Zz9", "progress.txt.Q1w2E3", "notes.txt"})
        std::filesystem::last_write_time(UserFile(szOld), cOld);
    {
        GameHarness cGame;
    }
    for (const char* szGone : {"endless/7/make.00000001", "endless/8", "endless/7/Level001.txt.a1B2c3",
                               "endless/7/witness/Level001.txt.Zz9Zz9", "progress.txt.Q1w2E3"})
        EXPECT_FALSE(std::filesystem::exists(UserFile(szGone))) << szGone;
    for (const char* szKept : {"endless/7/make.00000002", "endless/9", "records.txt.Fresh1", "notes.txt"})
        EXPECT_TRUE(std::filesystem::exists(UserFile(szKept))) << szKept;
}
#endif

// A bad endless= is said and ignored; the title comes up as ever.
TEST_F(Endless, ABadSeedWordIsSaidAndTheTitleComes)
{
    for (const char* szWord : {"endless=", "endless=-1", "endless=1000000000", "endless=12x"})
    {
        SCOPED_TRACE(szWord);
        CommandLine(szWord);
        LogCapture cLog;
        {
            GameHarness cGame;
            EXPECT_EQ(geGameState, EGS_FrontEnd);
            EXPECT_FALSE(gbEndless);
        }
        EXPECT_NE(cLog.Take().find("ignored: give a seed"), std::string::npos);
    }
}

// endless.txt, read: each case's text, what is taken, and whether it is kept aside as .bad.
TEST_F(Endless, TheFileOfFurthestLevelsIsReadWrittenAndKeptAsideWhenBroken)
{
    struct SCase
    {
        const char* szName;
        std::string sText;
        std::vector<std::pair<int, int>> aExpected;
        bool bBad;
    };
    const SCase asCases[] = {
        {"plain", "# comment\n12 3\n999999999 40\n", {{12, 3}, {999999999, 40}}, false},
        {"BOM, CRLF, blanks, no last end", "\xEF\xBB\xBF\r\n  5\t7 \r\n\r\n8 1", {{5, 7}, {8, 1}}, false},
        {"a seed twice keeps the further", "4 2\n4 9\n4 3\n", {{4, 9}}, false},
        {"empty", "", {}, false},
        {"words", "12 3\nseed 4\n", {{12, 3}}, true},
        {"one number", "12\n13 2\n", {{13, 2}}, true},
        {"three numbers", "12 3 4\n", {}, true},
        {"level 0", "12 0\n", {}, true},
        {"negative", "-12 3\n", {}, true},
        {"seed too large", "1000000000 3\n", {}, true},
        {"binary", std::string("12 3\n\0\x01\x02", 8), {{12, 3}}, true},
        {"a zero byte after the level", std::string("17 4\0junk\n", 10), {}, true},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.szName);
        std::vector<SEndlessRecord> asRecords;
        EXPECT_EQ(Endless_ParseRecords(s.sText, asRecords), !s.bBad);
        std::vector<std::pair<int, int>> aGot;
        for (const SEndlessRecord& r : asRecords)
            aGot.push_back({r.iSeed, r.iLevel});
        EXPECT_EQ(aGot, s.aExpected);

        // In the player's folder: what was taken is known, a broken file goes aside once, said once.
        std::filesystem::create_directories(UserFile(""));
        std::filesystem::remove(UserFile("endless.txt.bad"));
        WriteAll(UserFile("endless.txt"), s.sText);
        LogCapture cLog;
        Endless_Init(false);
        std::string sLog = cLog.Take();
        EXPECT_EQ(std::filesystem::exists(UserFile("endless.txt.bad")), s.bBad);
        EXPECT_EQ(sLog.find("endless.txt") != std::string::npos, s.bBad) << sLog;
        // Each line set aside is named.
        EXPECT_EQ(sLog.find("endless.txt, line ") != std::string::npos, s.bBad) << sLog;
        for (const auto& r : s.aExpected)
            EXPECT_EQ(Endless_RetFurthest(r.first), r.second);
    }

    // Written whole, further only, and read back as written.
    std::filesystem::remove(UserFile("endless.txt"));
    Endless_Init(false);
    EXPECT_EQ(Endless_RetFurthest(5), 0);
    Endless_Reached(5, 2);
    Endless_Reached(6, 1);
    Endless_Reached(5, 1);
    Endless_Reached(5, 4);
    const std::string sWritten = ReadAll(UserFile("endless.txt"));
    EXPECT_EQ(sWritten, "# The furthest endless level reached with each seed: SEED LEVEL\n5 4\n6 1\n");
    std::vector<SEndlessRecord> asBack;
    EXPECT_TRUE(Endless_ParseRecords(sWritten, asBack));
    EXPECT_EQ(asBack.size(), 2u);

    // A folder in its place cannot be read: kept aside, and the game goes on with nothing.
    std::filesystem::remove(UserFile("endless.txt"));
    std::filesystem::remove(UserFile("endless.txt.bad"));
    std::filesystem::create_directory(UserFile("endless.txt"));
    LogCapture cLog;
    Endless_Init(false);
    EXPECT_NE(cLog.Take().find("cannot be read"), std::string::npos);
    EXPECT_EQ(Endless_RetFurthest(5), 0);
    EXPECT_TRUE(std::filesystem::is_directory(UserFile("endless.txt.bad")));
}
