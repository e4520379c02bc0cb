// SPDX-License-Identifier: Zlib
// Every shipped level is played in the real game, from its intro to "WIN!", with its witness's arrows
// pressed step by step; and the level checker finds what is wrong with a script, on the right line.
#include "kivharness.h"
#include "kivtest.h"

#include "levelcheck.h"
#include "levelreact.h"
#include "scriptprint.h"
#include "levelrun.h"

#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include "levelintro.h"
#include "player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

static std::string LevelPath(int iLevel)
{
    char szName[64];
    snprintf(szName, sizeof(szName), "Levels/Level%03d.txt", iLevel);
    return szName;
}

static std::string WitnessPath(int iLevel)
{
    char szName[64];
    snprintf(szName, sizeof(szName), "Levels/witness/Level%03d.txt", iLevel);
    return szName;
}

// The levels the game plays: Level000 onward, as long as the run is unbroken.
static std::vector<int> ShippedLevels()
{
    std::vector<int> aiLevels;
    while (std::filesystem::exists(LevelPath(static_cast<int>(aiLevels.size()))))
        aiLevels.push_back(static_cast<int>(aiLevels.size()));
    return aiLevels;
}

TEST(ShippedLevels, FormAnUnbrokenRunEachWithAWitness)
{
    std::vector<int> aiLevels = ShippedLevels();
    ASSERT_FALSE(aiLevels.empty());
    // A level file after a gap would never be played.
    for (const auto& cEntry : std::filesystem::directory_iterator("Levels"))
    {
        std::string sName = cEntry.path().filename().string();
        int iNumber = RetLevelNumberOf(sName.c_str());
        if (iNumber >= 0)
        {
            EXPECT_LT(iNumber, static_cast<int>(aiLevels.size())) << sName << " follows a gap";
        }
    }
    for (int iLevel : aiLevels)
    {
        EXPECT_TRUE(std::filesystem::exists(WitnessPath(iLevel))) << "no witness for " << LevelPath(iLevel);
        std::ifstream cFile(LevelPath(iLevel));
        std::string sFirst;
        std::getline(cFile, sFirst);
        EXPECT_TRUE(sFirst.size() > 2 && sFirst[0] == '#') << LevelPath(iLevel) << " starts without its name";
    }
}

class ShippedLevel : public testing::TestWithParam<int>
{
};

TEST_P(ShippedLevel, WitnessPlaysFromTheIntroToWin)
{
    const int iLevel = GetParam();
    std::vector<uint8_t> aiArrows;
    std::string sError;
    ASSERT_TRUE(zublevel::ReadWitness(WitnessPath(iLevel), aiArrows, sError)) << sError;
    EXPECT_EQ(FirstHurriedChange(aiArrows), 0u) << WitnessPath(iLevel) << " is not a player's";

    AssertRecorder cReports;
    GameHarness cGame;
    giLevel = iLevel;
    GameState_Change(EGS_LevelIntro);
    for (int i = 0; i < 5000 && giIntroPhase != ELIP_WaitForReturn; ++i)
        cGame.Step();
    ASSERT_EQ(giIntroPhase, ELIP_WaitForReturn);
    ASSERT_EQ(giIntroShownLevel, iLevel);
    cGame.Key(SDLK_RETURN, true);
    cGame.Step();
    ASSERT_EQ(geGameState, EGS_InGame);
    cGame.Key(SDLK_RETURN, false);

    // The witness's step 1 is the in-game state's first update.
    int iHeld = 0;
    int iStep = 0;
    while (giInGamePhase != EIGP_Won && iStep < zublevel::kiMaxSteps)
    {
        zublevel::SetArrows(iStep < static_cast<int>(aiArrows.size()) ? aiArrows[iStep] : 0, iHeld);
        cGame.Step();
        ++iStep;
        if (giInGamePhase == EIGP_Dead)
        {
            CKivVector2 cPos = gpcPlayer->RetPosition();
            FAIL() << LevelPath(iLevel) << ": the ship was hit at step " << iStep << " at (" << cPos.x << ", "
                   << cPos.y << ")";
        }
    }
    zublevel::SetArrows(0, iHeld);
    ASSERT_EQ(giInGamePhase, EIGP_Won) << LevelPath(iLevel) << ": no \"WIN!\" after " << iStep << " steps";
    EXPECT_EQ(cReports.Count(), 0) << cReports.Reports()[0];

    // After "WIN!": the next level's intro, or the closing screen after the last level.
    for (int i = 0; i < 200 && geGameState == EGS_InGame; ++i)
        cGame.Step();
    bool bLast = !std::filesystem::exists(LevelPath(iLevel + 1));
    EXPECT_EQ(geGameState, bLast ? EGS_GameComplete : EGS_LevelIntro);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, testing::ValuesIn(ShippedLevels()),
                         [](const testing::TestParamInfo<int>& sInfo)
                         {
                             char szName[16];
                             snprintf(szName, sizeof(szName), "Level%03d", sInfo.param);
                             return std::string(szName);
                         });

// ---- The checker ---------------------------------------------------------------------------------

static std::string WriteScript(const std::string& sDir, const std::string& sName, const std::string& sText)
{
    std::string sPath = sDir + "/" + sName;
    std::ofstream(sPath) << sText;
    return sPath;
}

static std::string Describe(const std::vector<zublevel::SProblem>& asProblems)
{
    std::string s;
    for (const zublevel::SProblem& p : asProblems)
        s += "\n  " + std::to_string(p.iLine) + ": " + p.sMessage;
    return s.empty() ? " none" : s;
}

TEST(LevelChecker, FindsEachProblemOnItsLine)
{
    const struct
    {
        std::string sScript;
        int iLine;
        const char* szExpected;
    } kaCases[] = {
        {"timer t 20 20 1 1\nfire t\n", 2, "unknown command 'fire'"},
        {"  # a comment after blanks\n", 1, "unknown command"},
        {"turret g 240 100 1\n", 1, "missing arguments"},
        {"timer t 20 20 1 1\nlink t g\nturret g 240 100 1 4\n", 2,
         "'g' is used before it is defined (line 3)"},
        {"timer t 20 20 1 1\nlink t nowhere\n", 2, "'nowhere' is not defined"},
        // Names are words as the game splits them: a vertical tab is no blank, so "a" is never defined.
        {"timer t 20 20 1 1\nlink t a\nturret\va 240 100 1 4\n", 2, "'a' is not defined"},
        {"timer t 20 20 1 1\nturret T 240 100 1 4\nlink t T\n", 2, "duplicate name 'T' (line 1)"},
        {"turret g 1e999 100 1 4\n", 1, "not a finite number"},
        {"turret g nan 100 1 4\n", 1, "'nan' is not a number (the game reads 0)"},
        {"turret g 240 1OO 1 4\n", 1, "'1OO' is not a number"},
        {"turret g 0x10 100 1 4\n", 1, "'0x10' is not a number (the game reads only '0')"},
        {"turret g 240 320 3e38 8\n", 1, "'3e38' is out of range"},
        {"\xEF\xBB\xBFturret g 240 320 1 -1\r\n", 1, "barrel count -1"},
        {"timer t 20 20 300 1\n", 1, "speed 300 is not plausible"},
        {"turret g 240 100 1 2.5\n", 1, "barrel count 2.5 is not plausible"},
        {"turret g 240 100 1 -3\n", 1, "barrel count -3 is not plausible"},
        {"turret g 500 100 1 4\n", 1, "outside the field"},
        {"reverse r 20 -1\n", 1, "outside the field"},
        {"timer t 20 20 1 0000\n", 1, "has no '1'"},
        {"timer t 20 20 -1 1\n", 1, "speed must be positive"},
        {"timer t 20 20 19 11111111111111111111\n", 1, "would skip triggers"},
        {"turret g 240 100 1 4\n", 1, "nothing triggers turret 'g'"},
        {"reverse r 20 60\n", 1, "nothing triggers reverse 'r'"},
        {"timer t 20 20 1 1\nreverse r 20 60\nlink t r\n", 2, "reverses nothing"},
        {"timer t 20 20 1 1\nreverse r 20 60\nturret g 240 100 1 4\nlink t r\nlink r g\n", 3,
         "turret 'g' can never fire: only reversals reach it"},
        {"timer t 20 20 1 1\nturret g 240 100 1 0\nlink t g\n", 2, "can never fire: it has no barrel"},
        {"timer t 20 20 1 1\nturret g 240 100 1 4\nlink t g\nlink g t\n", 4, "carries nothing"},
        {"timer t 20 20 1 1\ntimer u 40 20 1 1\nlink t u\n", 3, "timers ignore messages"},
        {"timer t 20 20 1 1\nturret g 240 100 1 4\nlink t g\nlink T G\n", 4, "duplicate link (line 3)"},
        {"timer t 20 20 1 1\ntimer idle 60 20 1 1\nturret g 240 100 1 4\nlink t g\n", 2, "drives nothing"},
        {"timer t 20 20 1 1\nturret g 240 100 1 4 8\nlink t g\n", 2, "extra text"},
        {"timer t 20 100 1 1\nturret g 240 75 1 4\nlink t g\n", 2, "under the time bar"},
        {"timer t 20 100 1 1\nturret g 40 45 1 4\nlink t g\n", 2, "under the time bar"}, // beyond its end
        {"# nothing but a name\n", 0, "no turret ever fires"},
        {std::string(1100, ' ') + "x\n", 1, "longer than 1022 characters"},
        // A malformed line does not hide the proper definition after it.
        {"turret g 240\ntimer t 20 20 1 1\nlink t g\nturret g 240 100 1 4\n", 3,
         "'g' is used before it is defined (line 4)"},
    };
    GameHarness cGame;
    std::string sDir = MakeTempDir();
    int iCase = 0;
    for (const auto& c : kaCases)
    {
        std::string sPath = WriteScript(sDir, "case" + std::to_string(iCase++) + ".txt", c.sScript);
        std::vector<zublevel::SProblem> asProblems = zublevel::CheckLevel(sPath);
        bool bFound = false;
        for (const zublevel::SProblem& p : asProblems)
            bFound |= p.iLine == c.iLine && p.sMessage.find(c.szExpected) != std::string::npos;
        EXPECT_TRUE(bFound) << "script:\n"
                            << c.sScript << "expected on line " << c.iLine << ": " << c.szExpected
                            << "\nfound:" << Describe(asProblems);
        std::filesystem::remove(sPath);
    }
    std::filesystem::remove_all(sDir);
}

TEST(LevelChecker, SoundLevelHasNoProblem)
{
    GameHarness cGame;
    std::string sDir = MakeTempDir();
    std::string sPath = WriteScript(sDir, "sound.txt",
                                    "# two turrets, one turned back now and then\n"
                                    "timer clock 240 60 1.5 1000\n"
                                    "turret Left 120 300 0.5 8\n"
                                    "\n"
                                    "turret right 360 300 -0.5 8\r\n"
                                    "reverse swap 240 400\n"
                                    "LINK clock left\n"
                                    "link clock right\n"
                                    "link clock swap\n"
                                    "link swap LEFT");
    std::vector<zublevel::SProblem> asProblems = zublevel::CheckLevel(sPath);
    EXPECT_TRUE(asProblems.empty()) << Describe(asProblems);
    std::filesystem::remove_all(sDir);
}

// What the game does is not reported as never happening.
TEST(LevelChecker, DoesNotCallWhatTheGameDoesImpossible)
{
    const struct
    {
        std::string sScript;
        const char* szWrong;
    } kaCases[] = {
        // Faster than a blip a step: the game still triggers once in each step that passes a "1".
        {"timer t 20 20 19 11111111111111111111\nturret g 240 100 1 4\nlink t g\n", "nothing triggers"},
        {"timer t 20 20 19 11111111111111111111\nturret g 240 100 1 4\nlink t g\n", "no turret ever fires"},
        // Clear of the time bar by a little more than its barrels' reach, below it and beside it.
        {"timer t 20 100 1 1\nturret g 240 81 1 4\nlink t g\n", "time bar"},
        {"timer t 20 100 1 1\nturret g 29 50 1 4\nlink t g\n", "time bar"},
    };
    GameHarness cGame;
    std::string sDir = MakeTempDir();
    for (const auto& c : kaCases)
    {
        std::string sPath = WriteScript(sDir, "case.txt", c.sScript);
        std::vector<zublevel::SProblem> asProblems = zublevel::CheckLevel(sPath);
        for (const zublevel::SProblem& p : asProblems)
            EXPECT_EQ(p.sMessage.find(c.szWrong), std::string::npos) << c.sScript << Describe(asProblems);
        std::filesystem::remove(sPath);
    }
    std::filesystem::remove_all(sDir);
}

// The game's reader says what it says; the checker puts each report on the line that caused it.
TEST(LevelChecker, PlacesTheGameReadersReportsOnTheirLines)
{
    GameHarness cGame;
    std::string sDir = MakeTempDir();
    // A line longer than the reader takes at once is still one line of the file.
    std::string sPath = WriteScript(sDir, "reader.txt",
                                    "# reader reports\n"
                                    "timer t 20 20 1 1\n"
                                    "shoot t " +
                                        std::string(1500, 'x') +
                                        "\n"
                                        "turret g 240 100 1 4\r\n"
                                        "link t nowhere\n"
                                        "link t g");
    std::vector<zublevel::SProblem> asProblems = zublevel::CheckWithGameReader(sPath);
    ASSERT_EQ(asProblems.size(), 3u) << Describe(asProblems);
    EXPECT_EQ(asProblems[0].iLine, 3);
    EXPECT_EQ(asProblems[0].sMessage, "Unknown command in level file");
    EXPECT_EQ(asProblems[1].iLine, 3);
    EXPECT_EQ(asProblems[2].iLine, 5);
    EXPECT_EQ(asProblems[2].sMessage, "Failed to from TO link for turret");
    // A file that cannot be opened belongs to no line.
    asProblems = zublevel::CheckWithGameReader(sDir + "/missing.txt");
    ASSERT_EQ(asProblems.size(), 1u);
    EXPECT_EQ(asProblems[0].iLine, 0);
    EXPECT_EQ(asProblems[0].sMessage, "Failed to open script file for level");
    std::filesystem::remove_all(sDir);
}

// A script read once is the level its file makes: the reports the game raises as it builds the level
// are the script's own, and the level fires the same bullets.
TEST(LevelChecker, AScriptReadOnceIsTheLevelOfItsFile)
{
    std::string sDir = MakeTempDir();
    std::filesystem::copy_file(LevelPath(1), sDir + "/shipped.txt");
    // Each file, and whether its level fires in the steps played.
    const std::vector<std::pair<std::string, bool>> asPaths = {
        {sDir + "/shipped.txt", true},
        {WriteScript(sDir, "reports.txt",
                     std::string("timer t 20 20 3 101\nshoot t\nturret g 240 200 1\nturret g 240 300 3e38 6\n"
                                 "turret h 120 400 -0.5 -2\nturret k 360 400 0.5 2000\nlink t nowhere\n"
                                 "link t g\nlink t h\x00 junk\n") +
                         std::string(1500, 'x') + "\n"),
         true},
        {WriteScript(sDir, "flood.txt",
                     "bogus\nbogus\nbogus\nbogus\nbogus\nbogus\nbogus\nbogus\nbogus\nbogus\n"
                     "bogus\nbogus\ntimer t 20 20 3 1\nturret g 240 300 1 4\nlink t g\n"),
         false},
        {sDir + "/missing.txt", false},
        {sDir, false},
    };
    zublevel::CHeadlessGame cGame;
    ASSERT_TRUE(cGame.Started());
    auto Bullets = []()
    {
        std::vector<SHeadlessPoint> ac;
        for (int i = 0; i < 600 && Headless_Step(0) == EHS_Running; ++i)
            Headless_AppendBullets(ac);
        return ac;
    };
    for (const auto& [sPath, bFires] : asPaths)
    {
        SCOPED_TRACE(sPath);
        SLevelScript sScript = ParseLevelScript(sPath.c_str());
        std::vector<SHeadlessReport> asRaised = Headless_ReadLevel(sPath);
        std::vector<zublevel::SProblem> asRead = zublevel::CheckWithGameReader(sScript);
        ASSERT_EQ(asRaised.size(), asRead.size()) << Describe(asRead);
        for (size_t i = 0; i < asRead.size(); ++i)
        {
            EXPECT_EQ(asRaised[i].iLine, asRead[i].iLine);
            EXPECT_EQ(asRaised[i].sMessage, asRead[i].sMessage);
        }
        Headless_EnterLevel(sPath, true);
        std::vector<SHeadlessPoint> acFile = Bullets();
        Headless_EnterLevel(sPath, sScript, true);
        std::vector<SHeadlessPoint> acScript = Bullets();
        EXPECT_EQ(acFile.empty(), !bFires);
        ASSERT_EQ(acFile.size(), acScript.size());
        for (size_t i = 0; i < acFile.size(); ++i)
            ASSERT_TRUE(acFile[i].x == acScript[i].x && acFile[i].y == acScript[i].y) << "bullet " << i;
    }
    std::filesystem::remove_all(sDir);
}

TEST(Witness, ReadsWhatIsWrittenAndRejectsNonsense)
{
    std::string sDir = MakeTempDir();
    std::vector<uint8_t> aiArrows = {0,
                                     0,
                                     zublevel::ARROW_LEFT,
                                     zublevel::ARROW_LEFT | zublevel::ARROW_UP,
                                     zublevel::ARROW_LEFT | zublevel::ARROW_RIGHT | zublevel::ARROW_DOWN,
                                     0};
    ASSERT_TRUE(zublevel::WriteWitness(sDir + "/w.txt", aiArrows, "Level000.txt"));
    std::vector<uint8_t> aiRead;
    std::string sError;
    ASSERT_TRUE(zublevel::ReadWitness(sDir + "/w.txt", aiRead, sError)) << sError;
    EXPECT_EQ(aiRead, aiArrows);
    for (const char* szBad : {"3 X\n", "0 L\n", "2\n", "2 L-\n", "2 L R\n", "4000 L\n4000 R\n"})
    {
        WriteScript(sDir, "bad.txt", szBad);
        EXPECT_FALSE(zublevel::ReadWitness(sDir + "/bad.txt", aiRead, sError)) << szBad;
    }
    // Too long is said as too long, whether in one line or in all.
    for (const char* szLong : {"4000 L\n4000 R\n", "99999999999 L\n"})
    {
        WriteScript(sDir, "long.txt", szLong);
        EXPECT_FALSE(zublevel::ReadWitness(sDir + "/long.txt", aiRead, sError));
        EXPECT_NE(sError.find("steps in all"), std::string::npos) << sError;
    }
    // A level of a long name: what the tool writes, the game reads; so does a long comment of anyone's.
    const std::string sLong(300, 'x');
    ASSERT_TRUE(zublevel::WriteWitness(sDir + "/named.txt", aiArrows, sLong + ".txt"));
    EXPECT_TRUE(zublevel::ReadWitness(sDir + "/named.txt", aiRead, sError)) << sError;
    WriteScript(sDir, "comment.txt", "# " + sLong + "\n2 L\n# " + sLong);
    EXPECT_TRUE(zublevel::ReadWitness(sDir + "/comment.txt", aiRead, sError)) << sError;
    EXPECT_EQ(aiRead.size(), 2u);
    std::filesystem::remove_all(sDir);
}

// ---- The tool, as a level writer runs it ---------------------------------------------------------

// Runs zub-level (built beside this test) and returns its exit status, with what it printed.
static int RunTool(const std::vector<std::string>& asArguments, std::string& sOutput)
{
    std::string sCommand = ShellQuote(BuiltProgram("zub-level"));
    for (const std::string& sArgument : asArguments)
        sCommand += " " + ShellQuote(sArgument);
    return RunCommand(sCommand, sOutput);
}

// One ring of 24 bullets that passes over the whole field.
static const char kszOneRing[] = "# one ring\n"
                                 "timer clock 40 100 0.1 1\n"
                                 "turret ring 240 400 0.3 24\n"
                                 "link clock ring\n";

// More timers triggering together than the game's first message queue holds: the game hears them
// all, so the tool proves the level with no report from the game during play.
TEST(LevelTool, AFloodOfTimersIsPlayedWithoutAReport)
{
    std::string sDir = MakeTempDir();
    std::string sText = "# a flood of timers\n";
    for (int i = 0; i < 101; ++i)
        sText += "timer t" + std::to_string(i) + " " + std::to_string(100 + 2 * i) + " 300 1 1\n";
    sText += "turret g 240 100 0.5 1\nlink t0 g\n";
    std::string sLevel = WriteScript(sDir, "flood.txt", sText.c_str());
    std::string sOutput;
    RunTool({sLevel}, sOutput);
    EXPECT_EQ(sOutput.find("during play"), std::string::npos) << sOutput;
    EXPECT_NE(sOutput.find("flood.txt: survivable"), std::string::npos) << sOutput;
    std::filesystem::remove_all(sDir);
}

// Output the tool cannot write is the tool's failure (3), never a level's problem (1) or success.
TEST(LevelTool, OutputThatCannotBeWrittenIsTheToolsFailure)
{
    std::string sDir = MakeTempDir();
    std::string sLevel = WriteScript(sDir, "ring.txt", kszOneRing);
    std::string sOutput;
    const std::string sNowhere = sDir + "/no/such/folder";
    EXPECT_EQ(RunTool({"--quiet", "--plot", sNowhere + "/ring.png", sLevel}, sOutput), 3) << sOutput;
    EXPECT_EQ(RunTool({"--quiet", "--witness-out", sNowhere + "/ring.witness", sLevel}, sOutput), 3)
        << sOutput;
    // Said as not written, and never as written after that.
    EXPECT_EQ(RunTool({"--witness-out", sNowhere + "/ring.witness", sLevel}, sOutput), 3) << sOutput;
    EXPECT_NE(sOutput.find("cannot write the witness"), std::string::npos) << sOutput;
    EXPECT_EQ(sOutput.find("written to"), std::string::npos) << sOutput;
#ifndef _WIN32
    // A full disk under standard output.
    EXPECT_EQ(
        RunCommand(ShellQuote(BuiltProgram("zub-level")) + " --json " + ShellQuote(sLevel) + " > /dev/full",
                   sOutput),
        3)
        << sOutput;
#endif
    std::filesystem::remove_all(sDir);
}

// Levels past the tool's budget are left unproven at once, with the reason, and a turret given the
// barrels the game gives it is never said to have none.
TEST(LevelTool, LevelsPastTheBudgetAreUnprovenAtOnce)
{
    std::string sDir = MakeTempDir();
    // Every barrel the game allows, fired every step from the field's corner.
    std::string sBarrels = WriteScript(sDir, "barrels.txt",
                                       "# the cap\ntimer c 1 1 1000 1\nturret gun 0 0 0 1000\nlink c gun\n");
    // More timer blips than the tool builds.
    std::string sText = "# blips\n";
    for (int i = 0; i < 120; ++i)
        sText += "timer t" + std::to_string(i) + " 100 100 1 " + std::string(990, '1') + "\n";
    sText += "turret g 240 300 0.3 4\nlink t0 g\n";
    std::string sBlips = WriteScript(sDir, "blips.txt", sText);
    std::string sOutput;
    EXPECT_EQ(RunTool({sBarrels, sBlips}, sOutput), 1) << sOutput;
    EXPECT_NE(sOutput.find("barrels.txt:1: unproven: more than 20000 bullets in flight"), std::string::npos)
        << sOutput;
    EXPECT_NE(sOutput.find("blips.txt:1: unproven: 118800 timer blips"), std::string::npos) << sOutput;
    EXPECT_EQ(sOutput.find("can never fire"), std::string::npos) << sOutput;
    EXPECT_EQ(sOutput.find("no turret ever fires"), std::string::npos) << sOutput;
    std::filesystem::remove_all(sDir);
}

TEST(LevelTool, ProvesALevelSurvivableWithAWitnessTheGamePlays)
{
    std::string sDir = MakeTempDir();
    std::string sLevel = WriteScript(sDir, "ring.txt", kszOneRing);
    std::string sOutput;
    ASSERT_EQ(RunTool({"--witness-out", sDir + "/ring.witness", sLevel}, sOutput), 0) << sOutput;
    EXPECT_NE(sOutput.find("survivable"), std::string::npos) << sOutput;
    std::vector<uint8_t> aiArrows;
    std::string sError;
    ASSERT_TRUE(zublevel::ReadWitness(sDir + "/ring.witness", aiArrows, sError)) << sError;
    EXPECT_EQ(FirstHurriedChange(aiArrows), 0u);
    // The picture: a PNG of the field with the density strip below it.
    ASSERT_EQ(RunTool({"--quiet", "--plot", sDir + "/ring.png", sLevel}, sOutput), 0) << sOutput;
    {
        std::ifstream cPng(sDir + "/ring.png", std::ios::binary);
        std::string sHead(24, '\0');
        cPng.read(&sHead[0], 24);
        EXPECT_EQ(sHead.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(sHead.substr(12, 4), "IHDR");
        EXPECT_EQ(sHead.substr(16, 8), std::string("\0\0\x01\xe0\0\0\x02\xf8", 8)); // 480 by 760
    }
    std::filesystem::remove(sDir + "/ring.png");
    {
        zublevel::CHeadlessGame cGame;
        EXPECT_EQ(cGame.Replay(sLevel, aiArrows), 0);
        // Standing still, the ring hits.
        EXPECT_GT(cGame.Replay(sLevel, {}), 0);
    }
    std::filesystem::remove_all(sDir);
}

// --json: one object a level with exactly the listed keys; a level that a ship survives by moving
// only before play starts is parkable, a ring that sweeps the field is not.
TEST(LevelTool, JsonLinesTellParkingApart)
{
    std::string sDir = MakeTempDir();
    std::string sRing = WriteScript(sDir, "ring.txt",
                                    "# a turning ring every three seconds\n"
                                    "timer clock 40 100 2 1\n"
                                    "turret ring 240 400 0.3 24\n"
                                    "link clock ring\n");
    // Two barrels firing up and down the middle of the field: stepping aside before play is enough.
    std::string sLane = WriteScript(sDir, "lane.txt",
                                    "# one lane\n"
                                    "timer clock 40 100 2 1\n"
                                    "turret lane 240 300 0 2\n"
                                    "link clock lane\n");
    std::string sOutput;
    ASSERT_EQ(RunTool({"--json", sRing, sLane}, sOutput), 0) << sOutput;
    std::vector<std::string> asLines;
    for (size_t i = 0, j; (j = sOutput.find('\n', i)) != std::string::npos; i = j + 1)
        asLines.push_back(sOutput.substr(i, j - i));
    ASSERT_EQ(asLines.size(), 2u) << sOutput;
    const char* kaszKeys[] = {"file",     "problems",       "verdict",          "human",
                              "parkable", "difficulty",     "coverage",         "peak_bullets",
                              "seconds",  "nearest",        "similarity",       "reaction",
                              "closest",  "panel",          "panel_min",        "panel_mean",
                              "traps",    "script_nearest", "script_similarity", "skeleton",
                              "skeleton_nearest", "skeleton_similarity"};
    for (const std::string& sLine : asLines)
    {
        EXPECT_EQ(sLine.front(), '{');
        EXPECT_EQ(sLine.back(), '}');
        size_t iKeys = 0;
        for (size_t i = 0; (i = sLine.find("\": ", i)) != std::string::npos; ++i)
            ++iKeys;
        // The panel's players are keys too, inside "panel"; these levels have no traps.
        EXPECT_EQ(iKeys, sizeof(kaszKeys) / sizeof(kaszKeys[0]) + zublevel::kiPanelSize) << sLine;
        EXPECT_NE(sLine.find("\"traps\": []"), std::string::npos) << sLine;
        for (const char* szKey : kaszKeys)
            EXPECT_NE(sLine.find("\"" + std::string(szKey) + "\": "), std::string::npos) << szKey << sLine;
        EXPECT_NE(sLine.find("\"verdict\": \"survivable\""), std::string::npos) << sLine;
    }
    EXPECT_NE(asLines[0].find("\"parkable\": false"), std::string::npos) << asLines[0];
    EXPECT_NE(asLines[1].find("\"parkable\": true"), std::string::npos) << asLines[1];
    EXPECT_NE(asLines[0].find("\"nearest\": \"" + sLane + "\""), std::string::npos) << asLines[0];
    std::filesystem::remove_all(sDir);
}

// A turret under its own bullets for much of play is a problem; a quick spiral of four barrels, with
// at most two volleys on its body at once, is not.
TEST(LevelTool, FindsATurretBuriedUnderBullets)
{
    std::string sDir = MakeTempDir();
    std::string sBuried = WriteScript(sDir, "buried.txt",
                                      "# six barrels every fifth step\n"
                                      "timer clock 40 100 19 111\n"
                                      "turret spin 240 200 1.5 6\n"
                                      "link clock spin\n");
    std::string sClear = WriteScript(sDir, "clear.txt",
                                     "# four barrels every sixth step\n"
                                     "timer clock 40 100 16 111\n"
                                     "turret spin 240 200 1.2 4\n"
                                     "link clock spin\n");
    std::string sOutput;
    EXPECT_EQ(RunTool({"--quiet", sBuried}, sOutput), 1) << sOutput;
    EXPECT_NE(sOutput.find(sBuried + ":3: turret 'spin' lies under more than 8 bullets"), std::string::npos)
        << sOutput;
    RunTool({"--quiet", sClear}, sOutput);
    EXPECT_EQ(sOutput.find("lies under"), std::string::npos) << sOutput;
    std::filesystem::remove_all(sDir);
}

TEST(LevelTool, FailsOnALevelWithNoWayThroughOrWithProblems)
{
    std::string sDir = MakeTempDir();
    // Rings every few steps from the middle of the field: by the time they reach the corners, no
    // gap is left anywhere.
    std::string sDeadly = WriteScript(sDir, "deadly.txt",
                                      "# no way through\n"
                                      "timer clock 40 100 20 11111\n"
                                      "turret core 240 320 0.7 24\n"
                                      "link clock core\n");
    std::string sBroken = WriteScript(sDir, "broken.txt",
                                      "# broken\n"
                                      "timer clock 40 100 1 1\n"
                                      "fire clock\n");
    std::string sOutput;
    EXPECT_EQ(RunTool({"--quiet", sDeadly}, sOutput), 1) << sOutput;
    EXPECT_NE(sOutput.find(sDeadly + ":1: not survivable"), std::string::npos) << sOutput;
    EXPECT_EQ(RunTool({"--quiet", sBroken}, sOutput), 1) << sOutput;
    EXPECT_NE(sOutput.find(sBroken + ":3: unknown command 'fire'"), std::string::npos) << sOutput;
    EXPECT_EQ(RunTool({}, sOutput), 2) << sOutput;
    // A turret on the start, firing as play begins: survivable, but not for a ship that waits.
    std::string sHome = WriteScript(sDir, "home.txt",
                                    "# fire at home\n"
                                    "timer clock 40 100 1 1\n"
                                    "turret home 240 480 0 8\n"
                                    "link clock home\n");
    EXPECT_EQ(RunTool({"--quiet", sHome}, sOutput), 1) << sOutput;
    EXPECT_NE(sOutput.find(sHome + ":1: a ship that does not move is hit"), std::string::npos) << sOutput;
    std::filesystem::remove_all(sDir);
}

// Files written to break it: the tool reports each and ends with 1, never crashes and never waits.
TEST(LevelTool, SurvivesHostileFiles)
{
    std::string sDir = MakeTempDir();
    std::string sJunk;
    for (int i = 0; i < 2000; ++i)
        sJunk += static_cast<char>((i * 7919) % 256);
    const struct
    {
        const char* szName;
        std::string sScript;
        const char* szExpected;
    } kaCases[] = {
        // Once turned its angle to infinity, and its bullets to places that are not numbers.
        {"fast.txt", "timer clock 40 100 1 1\nturret g 240 320 3e38 8\nlink clock g\n", "out of range"},
        {"nan.txt", "timer clock 40 100 1 1\nturret g 240 320 nan 8\nlink clock g\n", "not a number"},
        {"junk.txt", sJunk, "unknown command"},
        {"huge.txt", "#" + std::string(LEVEL_MAX_FILE_BYTES, ' ') + "\n", "the game refuses it"},
    };
    std::string sOutput;
    for (const auto& c : kaCases)
    {
        std::string sPath = WriteScript(sDir, c.szName, c.sScript);
        EXPECT_EQ(RunTool({"--quiet", sPath}, sOutput), 1) << c.szName << sOutput;
        EXPECT_NE(sOutput.find(c.szExpected), std::string::npos) << c.szName << sOutput;
        std::filesystem::remove(sPath);
    }
    std::vector<std::string> asNoFiles = {sDir};
#ifndef _WIN32
    std::string sFifo = sDir + "/fifo.txt";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    asNoFiles.insert(asNoFiles.begin(), sFifo);
#endif
    for (const std::string& sPath : asNoFiles)
    {
        EXPECT_EQ(RunTool({"--quiet", sPath}, sOutput), 1) << sOutput;
        EXPECT_NE(sOutput.find("cannot open the file"), std::string::npos) << sOutput;
    }
    // The tool runs on the null engine: no display driver, even a broken choice of one, is its concern.
    {
        ScopedEnv cNoVideo("SDL_VIDEODRIVER", "none");
        ScopedEnv cNoAudio("SDL_AUDIODRIVER", "none");
        EXPECT_EQ(RunTool({"--quiet", asNoFiles.front()}, sOutput), 1) << sOutput;
        EXPECT_NE(sOutput.find("cannot open the file"), std::string::npos) << sOutput;
        EXPECT_EQ(RunTool({"--quiet", "Levels/Level000.txt"}, sOutput), 0) << sOutput;
    }
    std::filesystem::remove_all(sDir);
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs on Windows: only the folder was tried";
#endif
}

// The reacting player: the same seed plays the same way, the game agrees with how each run ended (the
// same hit step, or "WIN!"), and the first level never beats it.
TEST(ReactingPlayer, PlaysAsTheGameDoesAndPassesTheFirstLevel)
{
    std::string sDir = MakeTempDir();
    // Rings every few steps from the middle: it cannot last.
    std::string sDeadly = WriteScript(sDir, "deadly.txt",
                                      "# no way through\n"
                                      "timer clock 40 100 20 11111\n"
                                      "turret core 240 320 0.7 24\n"
                                      "link clock core\n");
    zublevel::CHeadlessGame cGame;
    for (const std::string& sLevel : {LevelPath(0), LevelPath(18), sDeadly})
    {
        zublevel::SRecording sRec;
        cGame.Record(sLevel, sRec, [](int) { return true; });
        ASSERT_TRUE(sRec.bReachedWin) << sLevel;
        std::vector<int32_t> aiTrack = zublevel::TrackBullets(sRec);
        for (const zublevel::SReactStyle& rsStyle : zublevel::kasPanel)
            for (uint32_t iSeed : {1u, 7u})
            {
                std::string sRun = sLevel + " " + rsStyle.szName + " seed " + std::to_string(iSeed);
                zublevel::SReactRun a = zublevel::PlayReacting(sRec, aiTrack, iSeed, rsStyle);
                zublevel::SReactRun b = zublevel::PlayReacting(sRec, aiTrack, iSeed, rsStyle);
                EXPECT_EQ(a.aiArrows, b.aiArrows) << sRun;
                EXPECT_EQ(a.dClosest, b.dClosest) << sRun;
                EXPECT_EQ(FirstHurriedChange(a.aiArrows), 0u) << sRun;
                int iGame = cGame.Replay(sLevel, a.aiArrows);
                EXPECT_EQ(iGame, a.bSurvived ? 0 : static_cast<int>(a.aiArrows.size())) << sRun;
                EXPECT_EQ(a.bSurvived, a.dClosest >= zubrules::kdHitDistance) << sRun;
                if (!a.bSurvived)
                {
                    EXPECT_EQ(a.iHitStep, static_cast<int>(a.aiArrows.size())) << sRun;
                }
            }
        zublevel::SReaction sReaction = zublevel::MeasureReaction(sRec);
        EXPECT_LE(sReaction.dMin, sReaction.dMean);
        if (sLevel == LevelPath(0))
        {
            EXPECT_EQ(sReaction.dMin, 1.0);
            EXPECT_GT(sReaction.dClosest, 1.5 * zubrules::kdHitDistance);
            EXPECT_TRUE(sReaction.asTraps.empty());
        }
        if (sLevel == sDeadly)
        {
            EXPECT_EQ(sReaction.dMean, 0.0);
        }
    }
    std::filesystem::remove_all(sDir);
    // The places a trap may be: corners, edges and the start; elsewhere is the open field.
    const struct
    {
        float fX, fY;
        const char* szPlace;
    } asPlaces[] = {{20, 620, "the bottom-left corner"}, {460, 20, "the top-right corner"},
                    {88, 88, "the top-left corner"},     {90, 20, "the top edge"},
                    {240, 30, "the top edge"},           {450, 300, "the right edge"},
                    {240, 470, "the start"},             {240, 300, ""},
                    {100, 300, ""}};
    for (const auto& c : asPlaces)
        EXPECT_EQ(zublevel::RetHitPlace(c.fX, c.fY), c.szPlace) << c.fX << ", " << c.fY;
}

// Scripts that differ only in where their objects stand print alike; another family does not.
TEST(ScriptPrint, TwinsAreAlikeAndOtherFamiliesAreNot)
{
    std::string sDir = MakeTempDir();
    auto Print = [&](const char* szName, const char* szText)
    {
        return zublevel::MakeScriptPrint(
            ParseLevelScript(WriteScript(sDir, szName, szText).c_str()).asStatements);
    };
    zublevel::SScriptPrint sWipers = Print("wipers.txt", "# wipers\n"
                                                         "timer rapid 20 100 20 111\n"
                                                         "timer wipe 460 100 1.6 10\n"
                                                         "reverse back 460 160\n"
                                                         "link wipe back\n"
                                                         "turret a 420 60 1.8 2\n"
                                                         "link rapid a\n"
                                                         "link back a\n"
                                                         "turret c 400 420 1.5 1\n"
                                                         "link rapid c\n"
                                                         "link back c\n");
    // The same guns and clocks elsewhere, one turning the other way, written in another order.
    zublevel::SScriptPrint sMoved = Print("moved.txt", "# moved\n"
                                                       "timer wipe 300 500 1.6 10\n"
                                                       "reverse back 100 160\n"
                                                       "timer rapid 40 600 20 111\n"
                                                       "turret c 60 120 -1.5 1\n"
                                                       "turret a 240 300 1.8 2\n"
                                                       "link wipe back\n"
                                                       "link rapid c\n"
                                                       "link back c\n"
                                                       "link rapid a\n"
                                                       "link back a\n");
    // Bursts: many barrels, a slow clock, never turned back.
    zublevel::SScriptPrint sBursts = Print("bursts.txt", "# bursts\n"
                                                         "timer slow 20 100 2 1\n"
                                                         "turret burst 40 130 0.25 53\n"
                                                         "link slow burst\n"
                                                         "timer slow2 460 600 1.8 01\n"
                                                         "turret side 420 100 -0.15 45\n"
                                                         "link slow2 side\n");
    // A wiper of the same shape on a clock twice as slow.
    zublevel::SScriptPrint sSlower = Print("slower.txt", "# slower wipers\n"
                                                         "timer rapid 20 100 10 111\n"
                                                         "timer wipe 460 100 1.6 10\n"
                                                         "reverse back 460 160\n"
                                                         "link wipe back\n"
                                                         "turret a 420 60 1.8 2\n"
                                                         "link rapid a\n"
                                                         "link back a\n"
                                                         "turret c 400 420 1.5 1\n"
                                                         "link rapid c\n"
                                                         "link back c\n");
    EXPECT_GT(zublevel::ScriptSimilarity(sWipers, sMoved), 0.99);
    EXPECT_EQ(zublevel::ScriptSimilarity(sWipers, sMoved), zublevel::ScriptSimilarity(sMoved, sWipers));
    EXPECT_LT(zublevel::ScriptSimilarity(sWipers, sBursts), 0.3);
    double dSlower = zublevel::ScriptSimilarity(sWipers, sSlower);
    EXPECT_GT(dSlower, 0.3);
    EXPECT_LT(dSlower, 0.8);

    // Skeletons take out the numbers too: the slower wipers share the wipers' skeleton, as do bursts of
    // other barrels and a later start of the same rhythm; other families share little of it.
    auto Skeleton = [&](const char* szName)
    { return zublevel::MakeSkeleton(ParseLevelScript((sDir + "/" + szName).c_str()).asStatements); };
    std::vector<std::string> asWipers = Skeleton("wipers.txt");
    EXPECT_EQ(zublevel::SkeletonSimilarity(asWipers, Skeleton("moved.txt")), 1.0);
    EXPECT_EQ(zublevel::SkeletonSimilarity(asWipers, Skeleton("slower.txt")), 1.0);
    EXPECT_LT(zublevel::SkeletonSimilarity(asWipers, Skeleton("bursts.txt")), 0.1);
    WriteScript(sDir, "bursts2.txt", "# other bursts\n"
                                     "timer slow 40 100 3 1\n"
                                     "turret burst 140 130 0.5 40\n"
                                     "link slow burst\n"
                                     "timer slow2 60 600 1.2 0001\n"
                                     "turret side 20 100 0.35 36\n"
                                     "link slow2 side\n");
    EXPECT_EQ(zublevel::SkeletonSimilarity(Skeleton("bursts.txt"), Skeleton("bursts2.txt")), 1.0);
    EXPECT_EQ(zublevel::SkeletonSimilarity({}, {}), 1.0);
    std::filesystem::remove_all(sDir);
}
