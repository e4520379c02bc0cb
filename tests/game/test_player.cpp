// SPDX-License-Identifier: Zlib
// What players expect beyond the original game: pause, mute, game controllers, kept progress, one
// level chosen on the command line, settings. Real key and controller events, fixed steps.
#include "kivharness.h"
#include "kivtest.h"

#include "levelrun.h"

#include "ckivwindow.h"
#include "game.h"
#include "bulletmanager.h"
#include "ingame.h"
#include "kivcommandline.h"
#include "kivplayer.h"
#include "levelintro.h"
#include "player.h"
#include "gamestates.h"
#include "pausescreen.h"
#include "progress.h"
#include "zubrules.h"
#include "records.h"
#include "replay.h"
#include "platform/kivaudio.h"
#include "platform/kivplatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Each test keeps its own user data folder, so nothing of a player's is touched.
class Player : public testing::Test
{
  protected:
    void SetUp() override
    {
        msUserDir = MakeTempDir();
        KivTestSetEnv("XDG_DATA_HOME", msUserDir.c_str(), true);
        KivTestSetEnv("APPDATA", msUserDir.c_str(), true); // the same folder on Windows
        KivSetApplication("zub", nullptr);
        const char* aszNone[] = {"zub"};
        KivReadCommandLine(1, aszNone);
    }
    void TearDown() override
    {
        KivSetApplication(nullptr, nullptr);
        kivplat::SetClockHooks({nullptr, nullptr});
    }
    std::string UserFile(const char* szName) const { return msUserDir + "/zub/" + szName; }
    static std::string Read(const std::string& sPath)
    {
        std::ifstream cFile(sPath);
        std::stringstream cText;
        cText << cFile.rdbuf();
        return cText.str();
    }
    static void Write(const std::string& sPath, const std::string& sText)
    {
        std::ofstream cFile(sPath);
        cFile << sText;
    }
    // From the intro of the level to its first in-game step.
    static void PlayFromIntro(GameHarness& rcGame)
    {
        for (int i = 0; i < 5000 && giIntroPhase != ELIP_WaitForReturn; ++i)
            rcGame.Step();
        msIntroShown = gpcIntroNumberText->RetText();
        rcGame.Key(SDLK_RETURN, true);
        rcGame.Step();
        rcGame.Key(SDLK_RETURN, false);
    }
    std::string msUserDir;
    static std::string msIntroShown; // the intro's number line, as the prompt showed
};
std::string Player::msIntroShown;

// A clock only sleeps move; the sleeper may press keys.
static uint64_t giFakeCounter = 0;
static int giSleeps = 0;
static void (*gpfnOnSleep)(int iSleep) = nullptr;
static uint64_t FakeCounter()
{
    return giFakeCounter;
}
static void FakeSleep(unsigned int iMs)
{
    giFakeCounter += static_cast<uint64_t>(iMs) * SDL_GetPerformanceFrequency() / 1000;
    ++giSleeps;
    if (gpfnOnSleep)
        gpfnOnSleep(giSleeps);
}

// Bright pixels where "PAUSED" stands.
static int LitAroundCentre()
{
    int iLit = 0;
    for (int y = 300; y < 340; y += 2)
        for (int x = 140; x < 340; x += 2)
            iLit +=
                Red(gpDevice->RetCapturedPixel(x, y)) > 200 && Green(gpDevice->RetCapturedPixel(x, y)) > 200;
    return iLit;
}

static int giPausedLit = 0;
static void ResumeWithEscapeOnThirdSleep(int iSleep)
{
    if (iSleep == 2)
        giPausedLit = LitAroundCentre();
    if (iSleep == 3)
    {
        EngineHarness::PushKey(SDLK_ESCAPE, true);
        EngineHarness::PushKey(SDLK_ESCAPE, false);
    }
}

TEST_F(Player, PauseHoldsEverythingAndAWitnessStillWins)
{
    // Level 0's witness, paused with P in the middle of play and resumed with Escape.
    std::vector<uint8_t> aiArrows;
    std::string sError;
    ASSERT_TRUE(zublevel::ReadWitness("Levels/witness/Level000.txt", aiArrows, sError)) << sError;
    ASSERT_GT(aiArrows.size(), 100u);

    kivplat::SetClockHooks({FakeCounter, FakeSleep});
    giSleeps = 0;
    gpfnOnSleep = ResumeWithEscapeOnThirdSleep;
    AssertRecorder cReports;
    GameHarness cGame;
    giLevel = 0;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    ASSERT_EQ(geGameState, EGS_InGame);

    int iHeld = 0;
    int iPauses = 0, iResumes = 0;
    for (int iStep = 0; giInGamePhase != EIGP_Won && iStep < 4000; ++iStep)
    {
        Headless_HoldArrows(iStep < static_cast<int>(aiArrows.size()) ? aiArrows[iStep] : 0, iHeld);
        if (iStep == 1000)
        {
            CKivVector2 cBefore = gpcPlayer->RetPosition();
            kivplat::audio::RetOutputCalls(iPauses, iResumes);
            EngineHarness::PushKey(SDLK_p, true);
            EngineHarness::PushKey(SDLK_p, false);
            gpcSystem->RetTimeSinceLastCall();
            cGame.Frame(); // returns once Escape has resumed
            EXPECT_EQ(gpcSystem->RetTimeSinceLastCall(), 0.0f) << "time asleep is not counted";
            EXPECT_EQ(giSleeps, 3);
            EXPECT_EQ(gpcPlayer->RetPosition().x, cBefore.x);
            int iPausesNow = 0, iResumesNow = 0;
            kivplat::audio::RetOutputCalls(iPausesNow, iResumesNow);
            EXPECT_EQ(iPausesNow - iPauses, 1);
            EXPECT_EQ(iResumesNow - iResumes, 1);
            EXPECT_GT(giPausedLit, 100) << "PAUSED shows over the field";
            cGame.Frame();
            EXPECT_LT(LitAroundCentre(), 20) << "and goes with the pause";
        }
        cGame.Step();
        ASSERT_NE(giInGamePhase, EIGP_Dead) << "hit at step " << iStep;
    }
    Headless_HoldArrows(0, iHeld);
    gpfnOnSleep = nullptr;
    EXPECT_EQ(giInGamePhase, EIGP_Won);
    EXPECT_EQ(cReports.Count(), 0);
}

static void RegainFocusOnThirdSleep(int iSleep)
{
    if (iSleep == 2)
        giPausedLit = LitAroundCentre();
    if (iSleep == 3)
        EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

// Leaving the window pauses as P does, "PAUSED" and all, and coming back goes on at once.
TEST_F(Player, LosingTheFocusShowsThePause)
{
    kivplat::SetClockHooks({FakeCounter, FakeSleep});
    giSleeps = 0;
    gpfnOnSleep = RegainFocusOnThirdSleep;
    GameHarness cGame;
    giLevel = 0;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    cGame.Step(10);
    giPausedLit = 0;
    EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    cGame.Frame();
    EXPECT_EQ(giSleeps, 3);
    EXPECT_GT(giPausedLit, 100) << "PAUSED shows";
    cGame.Frame();
    EXPECT_LT(LitAroundCentre(), 20) << "and goes with the pause";
    gpfnOnSleep = nullptr;
}

static void QuitOnFirstSleep(int iSleep)
{
    if (iSleep == 1)
    {
        giPausedLit = LitAroundCentre();
        EngineHarness::PushKey(SDLK_q, true);
        EngineHarness::PushKey(SDLK_q, false);
    }
}

// The pause screen names the level being played, and there Q quits; Q in play does nothing.
TEST_F(Player, ThePauseScreenNamesTheLevelAndQQuits)
{
    kivplat::SetClockHooks({FakeCounter, FakeSleep});
    giSleeps = 0;
    GameHarness cGame;
    EXPECT_EQ(gpcPauseLevelText->RetText(), nullptr) << "no level on the title";
    giLevel = 3;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    EXPECT_STREQ(gpcPauseLevelText->RetText(), "LEVEL 003  Two Rings");
    cGame.Key(SDLK_q, true);
    cGame.Key(SDLK_q, false);
    EXPECT_FALSE(gpcSystem->RetShouldQuit());
    giSleeps = 0;
    gpfnOnSleep = QuitOnFirstSleep;
    EngineHarness::PushKey(SDLK_p, true);
    EngineHarness::PushKey(SDLK_p, false);
    cGame.Frame(); // returns once Q has closed the window
    gpfnOnSleep = nullptr;
    EXPECT_GT(giPausedLit, 100);
    EXPECT_TRUE(gpcSystem->RetShouldQuit());
}

// Records: attempts, wins and the longest time under fire for each level, completions for the game;
// they survive the run, show on the level's intro, and practice leaves them alone.
TEST_F(Player, RecordsAreKeptAndShownOnTheIntro)
{
    {
        GameHarness cGame;
        giLevel = 1;
        GameState_Change(EGS_LevelIntro);
        EXPECT_EQ(gpcIntroRecordText.RetLive(), nullptr) << "no record yet";
        PlayFromIntro(cGame);
        int iUnderFire = 0;
        for (int i = 0; i < 3000 && giInGamePhase != EIGP_Dead; ++i)
        {
            iUnderFire += giInGamePhase == EIGP_Play;
            cGame.Step();
        }
        ASSERT_EQ(giInGamePhase, EIGP_Dead);
        const SLevelRecord* ps = Records_RetLevel(1);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->iAttempts, 1);
        EXPECT_EQ(ps->iWins, 0);
        EXPECT_EQ(ps->iLongestSteps, iUnderFire) << "steps under fire, the hit's own included";
        // Again, and won: the bullets cleared at the end of play.
        cGame.Key(SDLK_y, true);
        cGame.Step();
        cGame.Key(SDLK_y, false);
        PlayFromIntro(cGame);
        giInGamePhase = EIGP_ClearBullets;
        gpcBulletManager->DestroyAllBullets();
        cGame.Step();
        EXPECT_EQ(giInGamePhase, EIGP_Won);
        GameState_Change(EGS_GameComplete);
    }
    EXPECT_EQ(Read(UserFile("records.txt")).substr(Read(UserFile("records.txt")).find('\n') + 1),
              "completions = 1\nlevel001 = 2 1 45.00\n");
    {
        GameHarness cGame;
        EXPECT_EQ(Records_RetCompletions(), 1);
        giLevel = 1;
        GameState_Change(EGS_LevelIntro);
        while (giIntroPhase != ELIP_WaitForReturn)
            cGame.Step();
        EXPECT_STREQ(gpcIntroRecordText->RetText(), "Tried 2 times, won 1, longest 45.00 s");
        EXPECT_TRUE(gpcIntroRecordText->RetIsVisible());
    }
    // Practice counts for nothing.
    {
        const char* aszWords[] = {"zub", "level=1"};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        PlayFromIntro(cGame);
        EXPECT_EQ(gpcIntroRecordText.RetLive(), nullptr);
        giInGamePhase = EIGP_ClearBullets;
        gpcBulletManager->DestroyAllBullets();
        cGame.Step();
        EXPECT_EQ(Records_RetLevel(1)->iAttempts, 2);
    }
    // A file the game cannot take is kept aside, and what it could take stays.
    Write(UserFile("records.txt"), "completions = 4\nlevel002 = 3 9 1.00\n");
    {
        LogCapture cLog;
        GameHarness cGame;
        EXPECT_EQ(Records_RetCompletions(), 4);
        EXPECT_EQ(Records_RetLevel(2), nullptr) << "more wins than attempts";
        EXPECT_NE(cLog.Take().find("records.txt.bad"), std::string::npos);
    }
}

// volume=N sets the volume, minus and plus step it by 10 within 0 to 100, and it is remembered.
TEST_F(Player, VolumeStepsByTenAndIsRemembered)
{
    {
        const char* aszWords[] = {"zub", "volume=35"};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        EXPECT_EQ(kivplat::audio::RetVolume(), 35);
        const struct
        {
            int32_t iKey;
            int iVolume;
        } asPresses[] = {{SDLK_MINUS, 25}, {SDLK_KP_MINUS, 15}, {SDLK_MINUS, 5},  {SDLK_MINUS, 0},
                         {SDLK_EQUALS, 10}, {SDLK_KP_PLUS, 20}, {SDLK_PLUS, 30}};
        for (const auto& c : asPresses)
        {
            cGame.Key(c.iKey, true);
            cGame.Key(c.iKey, false);
            EXPECT_EQ(kivplat::audio::RetVolume(), c.iVolume) << c.iKey;
        }
    }
    EXPECT_NE(Read(UserFile("settings.txt")).find("volume = 30"), std::string::npos);
    const char* aszWords[] = {"zub", "volume=101"};
    KivReadCommandLine(2, aszWords);
    LogCapture cLog;
    GameHarness cGame;
    EXPECT_EQ(kivplat::audio::RetVolume(), 30) << "the next run keeps it";
    EXPECT_NE(cLog.Take().find("volume=101 ignored"), std::string::npos);
}

// W, A, S and D steer as the arrows do; the settings may choose other keys, and a choice that is no
// key, or a key the game uses, is said and ignored.
TEST_F(Player, OtherKeysSteer)
{
    KivSetKeysInUse("CNY");
    const float f = zubrules::kfShipStep;
    const struct
    {
        const char* szSettings;
        int32_t iKey;
        float fDx, fDy;
        const char* szSaid;
    } asCases[] = {{"", SDLK_a, -f, 0.0f, nullptr},
                   {"", SDLK_s, 0.0f, f, nullptr},
                   {"up = i\nleft = 7\n", SDLK_i, 0.0f, -f, nullptr},
                   {"up = i\nleft = 7\n", SDLK_7, -f, 0.0f, nullptr},
                   {"right = c\ndown = kk\n", SDLK_d, f, 0.0f, "line 1 ignored: 'right = c'"},
                   {"down = p\n", SDLK_s, 0.0f, f, "line 1 ignored: 'down = p'"}};
    for (const auto& c : asCases)
    {
        std::filesystem::remove_all(UserFile(""));
        if (*c.szSettings)
        {
            std::filesystem::create_directories(UserFile(""));
            Write(UserFile("settings.txt"), c.szSettings);
        }
        LogCapture cLog;
        GameHarness cGame;
        giLevel = 0;
        GameState_Change(EGS_LevelIntro);
        PlayFromIntro(cGame);
        CKivVector2 cBefore = gpcPlayer->RetPosition();
        cGame.Key(c.iKey, true);
        cGame.Step();
        cGame.Key(c.iKey, false);
        cGame.Step();
        EXPECT_NEAR(gpcPlayer->RetPosition().x - cBefore.x, c.fDx, 1e-4f) << c.szSettings << c.iKey;
        EXPECT_NEAR(gpcPlayer->RetPosition().y - cBefore.y, c.fDy, 1e-4f) << c.szSettings << c.iKey;
        if (c.szSaid)
        {
            EXPECT_NE(cLog.Take().find(c.szSaid), std::string::npos) << c.szSettings;
        }
    }
}

// speed=N runs the steps slower in real time, says so on the field, and keeps its records apart.
TEST_F(Player, AssistSpeedIsShownAndRecordedApart)
{
    {
        const char* aszWords[] = {"zub", "speed=75"};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        EXPECT_EQ(giAssistSpeed, 75);
        EXPECT_EQ(Game_RetAssistedTime(0.2f), 0.15f);
        cGame.Frame();
        int iLit = 0;
        for (int y = 612; y < 632; ++y)
            for (int x = 380; x < 460; ++x)
                iLit += Green(cGame.Pixel(x, y)) > 150;
        EXPECT_GT(iLit, 30) << "ASSIST 75% shows";
        giLevel = 1;
        GameState_Change(EGS_LevelIntro);
        PlayFromIntro(cGame);
        giInGamePhase = EIGP_ClearBullets;
        gpcBulletManager->DestroyAllBullets();
        cGame.Step();
        EXPECT_EQ(Records_RetLevel(1)->iWins, 1);
    }
    std::string sRecords = Read(UserFile("records.txt"));
    EXPECT_NE(sRecords.find("assist001 = 1 1 45.00\n"), std::string::npos) << sRecords;
    EXPECT_EQ(sRecords.find("level001"), std::string::npos) << sRecords;
    const char* aszWords[] = {"zub", "speed=40"};
    KivReadCommandLine(2, aszWords);
    LogCapture cLog;
    GameHarness cGame;
    EXPECT_EQ(giAssistSpeed, 100);
    EXPECT_EQ(Game_RetAssistedTime(0.2f), 0.2f);
    EXPECT_EQ(Records_RetLevel(1), nullptr) << "full speed has its own records";
    EXPECT_NE(cLog.Take().find("speed=40 ignored"), std::string::npos);
}

// R on "Continue?" replays the attempt's last 8 seconds up to the same hit, and the question returns;
// a replay counts for no record.
TEST_F(Player, RReplaysTheLastSecondsOfTheAttempt)
{
    GameHarness cGame;
    giLevel = 1;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    int iSteps = 0;
    cGame.Key(SDLK_LEFT, true);
    for (; iSteps < 3000 && giInGamePhase != EIGP_Dead; ++iSteps)
        cGame.Step();
    cGame.Key(SDLK_LEFT, false);
    ASSERT_EQ(giInGamePhase, EIGP_Dead);
    ASSERT_GT(iSteps, kiReplayShownSteps);
    CKivVector2 cHit = gpcPlayer->RetPosition();
    size_t iArrows = gaiAttemptArrows.size();
    cGame.Step(50);

    cGame.Key(SDLK_r, true);
    cGame.Step();
    cGame.Key(SDLK_r, false);
    EXPECT_TRUE(gbReplaying);
    EXPECT_TRUE(gpcReplayText->RetIsVisible());
    EXPECT_FALSE(gpcContinueText->RetIsVisible());
    EXPECT_EQ(gaiAttemptArrows.size(), iArrows - kiReplayShownSteps) << "played unseen up to here";
    int iShown = 0;
    for (; iShown < 1000 && giInGamePhase != EIGP_Dead; ++iShown)
        cGame.Step();
    EXPECT_EQ(iShown, kiReplayShownSteps) << "the last 8 seconds, in real time";
    EXPECT_EQ(gpcPlayer->RetPosition().x, cHit.x);
    EXPECT_EQ(gpcPlayer->RetPosition().y, cHit.y);
    cGame.Step();
    EXPECT_FALSE(gbReplaying);
    EXPECT_TRUE(gpcContinueText->RetIsVisible()) << "the question is back";
    EXPECT_EQ(Records_RetLevel(1)->iAttempts, 1);
}

// replay=FILE plays a witness from its level's intro: the level tool's proof of level 13 wins.
TEST_F(Player, ReplayWordPlaysAWitness)
{
    const char* aszWords[] = {"zub", "replay=Levels/witness/Level013.txt"};
    KivReadCommandLine(2, aszWords);
    GameHarness cGame;
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 13);
    PlayFromIntro(cGame);
    EXPECT_TRUE(gbReplaying);
    for (int i = 0; i < 5000 && geGameState == EGS_InGame && giInGamePhase != EIGP_Won; ++i)
    {
        ASSERT_NE(giInGamePhase, EIGP_Dead);
        cGame.Step();
    }
    EXPECT_EQ(giInGamePhase, EIGP_Won);
    cGame.Step(200);
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    EXPECT_EQ(Records_RetLevel(13), nullptr);
    EXPECT_EQ(giSavedLevel, -1);

    const char* aszBad[] = {"zub", "replay=Levels/Level013.txt"};
    KivReadCommandLine(2, aszBad);
    LogCapture cLog;
    EXPECT_FALSE(Replay_Init());
    EXPECT_NE(cLog.Take().find("replay=Levels/Level013.txt ignored"), std::string::npos);
}

TEST_F(Player, MuteIsAKeyRememberedBetweenRuns)
{
    {
        GameHarness cGame;
        EXPECT_FALSE(kivplat::audio::RetIsMuted());
        cGame.Key(SDLK_m, true);
        cGame.Key(SDLK_m, true); // a held key repeats: one toggle
        cGame.Key(SDLK_m, false);
        EXPECT_TRUE(kivplat::audio::RetIsMuted());
    }
    EXPECT_NE(Read(UserFile("settings.txt")).find("mute = 1"), std::string::npos);
    {
        GameHarness cGame;
        EXPECT_TRUE(kivplat::audio::RetIsMuted()) << "the next run starts muted";
        cGame.Key(SDLK_m, true);
        cGame.Key(SDLK_m, false);
        EXPECT_FALSE(kivplat::audio::RetIsMuted());
    }
    EXPECT_NE(Read(UserFile("settings.txt")).find("mute = 0"), std::string::npos);
}

TEST_F(Player, SettingsKeepWhatIsSoundAndSayWhatIsNot)
{
    {
        GameHarness cGame;
        cGame.Step(10);
    }
    EXPECT_FALSE(std::filesystem::exists(UserFile(""))) << "a game that saves nothing leaves nothing";
    std::filesystem::create_directories(UserFile(""));
    Write(UserFile("settings.txt"),
          "# a comment\nmute = 1\nvolume = 111\nscale = two\nfullscreen=0\n\nscale = 3\n");
    LogCapture cLog;
    SKivSettings sSettings = KivLoadSettings();
    std::string sLog = cLog.Take();
    EXPECT_TRUE(sSettings.bMuted);
    EXPECT_FALSE(sSettings.bFullScreen);
    EXPECT_EQ(sSettings.iScale, 3);
    EXPECT_NE(sLog.find("line 3 ignored: 'volume = 111'"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("line 4 ignored: 'scale = two'"), std::string::npos) << sLog;
}

TEST_F(Player, ProgressIsKeptAndCContinuesFromIt)
{
    {
        GameHarness cGame;
        EXPECT_EQ(giSavedLevel, -1);
        giLevel = 3;
        GameState_Change(EGS_LevelIntro);
        cGame.Step();
    }
    EXPECT_NE(Read(UserFile("progress.txt")).find("level = 3"), std::string::npos);
    {
        GameHarness cGame;
        EXPECT_EQ(giSavedLevel, 3);
        cGame.Step();
        cGame.Frame();
        // One more line on the title screen, below the four of the original.
        int iLit = 0;
        for (int x = 60; x < 420; ++x)
            iLit += Red(cGame.Pixel(x, 550)) > 200;
        EXPECT_GT(iLit, 20);
        // Left and Right choose among the levels reached, 0 to 3; C continues at the choice.
        EXPECT_EQ(giFrontEndChosenLevel, 3);
        for (int32_t iKey : {SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT})
        {
            cGame.Key(iKey, true);
            cGame.Step();
            cGame.Key(iKey, false);
            cGame.Step();
        }
        EXPECT_EQ(giFrontEndChosenLevel, 1);
        cGame.Key(SDLK_c, true);
        cGame.Step();
        EXPECT_EQ(geGameState, EGS_LevelIntro);
        EXPECT_EQ(giLevel, 1);
    }
    // A save that makes no sense is said once and ignored.
    Write(UserFile("progress.txt"), "level = lots\n");
    LogCapture cLog;
    {
        GameHarness cGame;
        EXPECT_EQ(giSavedLevel, -1);
        EXPECT_EQ(geGameState, EGS_FrontEnd);
    }
    std::string sLog = cLog.Take();
    EXPECT_NE(sLog.find("No progress in"), std::string::npos);
    EXPECT_EQ(sLog.find("ignored"), sLog.rfind("ignored")) << "one line: " << sLog;
}

// A player's file the game cannot take is kept aside, never overwritten by the next save; a
// byte-order mark and names in capitals are taken.
TEST_F(Player, FilesTheGameCannotTakeAreKeptAside)
{
    const struct
    {
        std::string sProgress;
        int iSaved; // -1: not taken, kept aside
    } asCases[] = {
        {"\xEF\xBB\xBFlevel = 12\n", 12},
        {"Level = 12\r\n", 12},
        {"LEVEL=7", 7},
        {"level = lots\n", -1},
        {"# the furthest level reached\nlevel = " + std::string(5000, '9') + "\n", -1}, // over 4096 bytes
    };
    std::filesystem::create_directories(UserFile(""));
    for (const auto& rs : asCases)
    {
        SCOPED_TRACE(rs.sProgress.substr(0, 40));
        std::filesystem::remove(UserFile("progress.txt.bad"));
        Write(UserFile("progress.txt"), rs.sProgress);
        LogCapture cLog;
        {
            GameHarness cGame;
            EXPECT_EQ(giSavedLevel, rs.iSaved);
            giLevel = 1;
            GameState_Change(EGS_LevelIntro); // reaching level 1 saves, unless more was saved
            cGame.Step();
        }
        std::string sLog = cLog.Take();
        if (rs.iSaved >= 0)
        {
            EXPECT_EQ(Read(UserFile("progress.txt")), rs.sProgress);
            EXPECT_FALSE(std::filesystem::exists(UserFile("progress.txt.bad")));
        }
        else
        {
            EXPECT_EQ(Read(UserFile("progress.txt.bad")), rs.sProgress);
            EXPECT_NE(Read(UserFile("progress.txt")).find("level = 1"), std::string::npos);
            EXPECT_NE(sLog.find("progress.txt' is kept as '"), std::string::npos) << sLog;
        }
    }

    // Settings: what is sound is taken and saved anew at once; the file as it was goes aside.
    const std::string sSettings = "MUTE = 1\nscale = two\n";
    Write(UserFile("settings.txt"), sSettings);
    SKivSettings sLoaded = KivLoadSettings();
    EXPECT_TRUE(sLoaded.bMuted);
    EXPECT_EQ(Read(UserFile("settings.txt.bad")), sSettings);
    EXPECT_NE(Read(UserFile("settings.txt")).find("mute = 1"), std::string::npos);
    EXPECT_TRUE(KivLoadSettings().bMuted);
    EXPECT_EQ(Read(UserFile("settings.txt.bad")), sSettings) << "a sound file is not kept aside again";
}

TEST_F(Player, LevelWordPlaysOneLevelThenTheTitle)
{
    // A file whose name holds no number is introduced by its name.
    std::string sOwn = msUserDir + "/My Ring.txt";
    std::filesystem::copy_file("Levels/Level003.txt", sOwn);
    const struct
    {
        std::string sWord;
        int iLevel;
        const char* szIntro;
        const char* szPaused;
    } asCases[] = {{"level=1", 1, "001", "LEVEL 001"},
                   {"level=Levels/Level002.txt", 2, "002", "LEVEL 002"},
                   {"level=" + sOwn, 0, "My Ring", "My Ring  Two Rings"}};
    for (const auto& c : asCases)
    {
        const char* aszWords[] = {"zub", c.sWord.c_str()};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        EXPECT_EQ(geGameState, EGS_LevelIntro) << c.sWord;
        EXPECT_EQ(giLevel, c.iLevel);
        EXPECT_TRUE(gbSingleLevel);
        PlayFromIntro(cGame);
        ASSERT_EQ(geGameState, EGS_InGame);
        EXPECT_EQ(msIntroShown, c.szIntro);
        std::string sPaused = gpcPauseLevelText->RetText();
        EXPECT_EQ(sPaused.substr(0, strlen(c.szPaused)), c.szPaused) << sPaused;
        // A win goes back to the title, not on to the next level.
        giInGamePhase = EIGP_Won;
        for (int i = 0; i < 300 && geGameState == EGS_InGame; ++i)
            cGame.Step();
        EXPECT_EQ(geGameState, EGS_FrontEnd) << c.sWord;
        EXPECT_FALSE(gbSingleLevel);
        EXPECT_EQ(giSavedLevel, -1) << "a chosen level is not progress";
    }
}

// A virtual pad: buttons and axes as a controller reports them.
static SDL_Joystick* AttachPad()
{
    int iIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    return iIndex < 0 ? nullptr : SDL_JoystickOpen(iIndex);
}

TEST_F(Player, GamepadsActAsTheKeys)
{
    // A headless window never has the focus, without which SDL keeps pads quiet.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EngineHarness cEngine;
    SDL_Joystick* pPad = AttachPad();
    SDL_Joystick* pOther = AttachPad();
    ASSERT_NE(pPad, nullptr) << SDL_GetError();
    ASSERT_NE(pOther, nullptr);
    cEngine.Frame();
    auto Press = [&](SDL_Joystick* p, int iButton, bool bDown)
    {
        SDL_JoystickSetVirtualButton(p, iButton, bDown);
        SDL_JoystickUpdate();
        cEngine.Frame();
    };
    const struct
    {
        int iButton;
        std::vector<EKivKey> aeKeys;
    } asCases[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, {EKivKey_Left}},
                   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {EKivKey_Down}},
                   {SDL_CONTROLLER_BUTTON_A, {EKivKey_Return, EKivKey_Y}},
                   {SDL_CONTROLLER_BUTTON_START, {EKivKey_Return}},
                   {SDL_CONTROLLER_BUTTON_B, {EKivKey_N}}};
    CKivSystem* pcSystem = cEngine.System();
    for (const auto& c : asCases)
    {
        Press(pPad, c.iButton, true);
        for (EKivKey e : c.aeKeys)
            EXPECT_TRUE(pcSystem->RetIsKeyPressed(e)) << c.iButton;
        Press(pPad, c.iButton, false);
        for (EKivKey e : c.aeKeys)
            EXPECT_FALSE(pcSystem->RetIsKeyPressed(e)) << c.iButton;
    }
    // The stick steers past its dead zone only.
    SDL_JoystickSetVirtualAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX, 4000);
    SDL_JoystickUpdate();
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    SDL_JoystickSetVirtualAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickUpdate();
    cEngine.Frame();
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    // Two pads on one key: it stays down until both let go; a pad unplugged lets go of its keys.
    Press(pOther, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SDL_JoystickSetVirtualAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickUpdate();
    cEngine.Frame();
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    Press(pOther, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    SDL_JoystickDetachVirtual(1);
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Up)) << "a press the game has not seen is seen once";
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Up));
    SDL_JoystickClose(pOther);
    SDL_JoystickClose(pPad);
    SDL_JoystickDetachVirtual(0);
}

// Bright red pixels in a column of the window, as the player sees it.
static int RedRunInColumn(int iX, int iHeight, int& riFirst)
{
    int iCount = 0;
    riFirst = -1;
    for (int y = 0; y < iHeight; ++y)
        if (Red(gpDevice->RetCapturedWindowPixel(iX, y)) > 200 &&
            Green(gpDevice->RetCapturedWindowPixel(iX, y)) < 50)
        {
            if (riFirst < 0)
                riFirst = y;
            ++iCount;
        }
    return iCount;
}

// Command words and settings at their edges: each is refused or taken whole, and said.
TEST_F(Player,
       EdgesOfCommandWordsAndSettings){{// A number too long for its type would wrap into a small scale.
                                        const char * aszWords[] = {"zub", "scale=4294967298"};
KivReadCommandLine(2, aszWords);
LogCapture cLog;
EngineHarness cEngine;
EXPECT_NE(cLog.Take().find("scale=4294967298 ignored"), std::string::npos);
EXPECT_FALSE(std::filesystem::exists(UserFile("settings.txt")));
}
{
    // A value with blanks, given as one argument, is one word; an empty level is no level.
    const char* aszWords[] = {"zub", "level=My Level.txt", "verbose"};
    KivReadCommandLine(3, aszWords);
    EXPECT_STREQ(KivRetCommandValue("level"), "My Level.txt");
    const char* aszEmpty[] = {"zub", "level="};
    KivReadCommandLine(2, aszEmpty);
    LogCapture cLog;
    EXPECT_FALSE(Progress_Init());
    EXPECT_FALSE(gbSingleLevel);
    EXPECT_NE(cLog.Take().find("level= names no level"), std::string::npos);
    gbVerbose = false;
}
{
    // A zero byte makes a line no setting, and ignored lines are shown ten at most.
    std::filesystem::create_directories(UserFile(""));
    std::string sText = std::string("mute = 1\0 junk\n", 16);
    for (int i = 0; i < 20; ++i)
        sText += "colour = " + std::to_string(i) + "\n";
    Write(UserFile("settings.txt"), sText);
    LogCapture cLog;
    EXPECT_FALSE(KivLoadSettings().bMuted);
    std::string sLog = cLog.Take();
    EXPECT_NE(sLog.find("line 1 ignored: 'mute = 1? junk'"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("line 10 ignored"), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("line 11 ignored"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("the lines ignored after these are not shown"), std::string::npos) << sLog;
}
#ifndef _WIN32
{
    // No folder to be had for the player's files: said once, and nothing is written.
    std::string sFile = msUserDir + "/not-a-folder";
    Write(sFile, "x");
    ScopedEnv cData("XDG_DATA_HOME", sFile);
    LogCapture cLog;
    EXPECT_EQ(KivRetUserFilePath("settings.txt"), "");
    EXPECT_EQ(KivRetUserFilePath("progress.txt"), "");
    std::string sLog = cLog.Take();
    EXPECT_NE(sLog.find("No folder for the player's files"), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("No folder"), sLog.rfind("No folder")) << sLog;
}
#endif
}

// scale=fit: full screen fills the screen by any factor (the headless desktop here, 1024 by 768, takes
// 1.2), smoothly; whole factors stay the default.
TEST_F(Player, FitFillsTheScreen)
{
    const struct
    {
        const char* szWord;
        bool bFit;
        const char* szSaved;
    } asCases[] = {{"scale=fit", true, "fit = 1"}, {"scale=1", false, "fit = 0"}};
    for (const auto& c : asCases)
    {
        const char* aszWords[] = {"zub", c.szWord};
        KivReadCommandLine(2, aszWords);
        EngineHarness cEngine;
        kivplat::SetFullScreen(true);
        cEngine.Frame();
        int iW = 0, iH = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(kivplat::RetMainWindowHandle()), &iW, &iH);
        int iLeft = 0, iTop = 0, iShownW = 0, iShownH = 0;
        kivplat::RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
        float fFit = std::min(static_cast<float>(iW) / 480.0f, static_cast<float>(iH) / 640.0f);
        int iWhole = std::min(iW / 480, iH / 640);
        EXPECT_EQ(iShownW, c.bFit ? static_cast<int>(480.0f * fFit) : 480 * iWhole) << c.szWord << iW;
        EXPECT_EQ(iShownH, c.bFit ? static_cast<int>(640.0f * fFit) : 640 * iWhole) << c.szWord << iH;
#ifndef _WIN32
        // Wine's headless window keeps its size in full screen.
        EXPECT_EQ(iShownW, c.bFit ? 576 : 480) << c.szWord;
#endif
        EXPECT_NE(Read(UserFile("settings.txt")).find(c.szSaved), std::string::npos) << c.szWord;
    }
}

TEST_F(Player, ScaledWindowsShowTheFieldAsOnePicture)
{
    const char* aszWords[] = {"zub", "scale=2"};
    KivReadCommandLine(2, aszWords);
    EngineHarness cEngine;
    int iW = 0, iH = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(kivplat::RetMainWindowHandle()), &iW, &iH);
    EXPECT_EQ(iW, 960);
    EXPECT_EQ(iH, 1280);
    EXPECT_NE(Read(UserFile("settings.txt")).find("scale = 2"), std::string::npos) << "remembered";

    // A red bar of the field, 4 pixels high from y = 100, comes out 8 high from y = 200.
    CKivSystem* pcSystem = cEngine.System();
    IKivRenderTreeRef pcTree = pcSystem->CreateRenderTree();
    pcSystem->SetActiveRenderTree(pcTree);
    pcSystem->SetClearColour(gcColourBlack);
    IKivLineRef pcLine = pcSystem->CreateLine(CKivVector2(100.0f, 102.0f), CKivVector2(300.0f, 102.0f), 0);
    pcLine->SetThickness(4.0f);
    pcLine->SetColour(gcColourRed);
    pcTree->AddRenderObject(pcLine);
    cEngine.Frame();
    int iFirst = 0;
    EXPECT_EQ(RedRunInColumn(400, 1280, iFirst), 8);
    EXPECT_EQ(iFirst, 200);
    EXPECT_EQ(Red(cEngine.Pixel(200, 100)), 255) << "the frame itself stays at the field's size";

    // Full screen on the desktop (the headless display is 1024 by 768): one whole factor fits, centred.
    kivplat::SetFullScreen(true);
    cEngine.Frame();
    SDL_GetWindowSize(static_cast<SDL_Window*>(kivplat::RetMainWindowHandle()), &iW, &iH);
    int iLeft = 0, iTop = 0, iShownW = 0, iShownH = 0;
    kivplat::RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
    int iScale = iShownW / 480;
    EXPECT_TRUE(kivplat::RetIsFullScreen());
    EXPECT_EQ(iScale, std::min(iW / 480, iH / 640));
    EXPECT_EQ(RedRunInColumn(iLeft + 200 * iScale, iH, iFirst), 4 * iScale);
    EXPECT_EQ(iFirst, iTop + 100 * iScale);
    EXPECT_EQ(gpDevice->RetCapturedWindowPixel(iLeft / 2, iH / 2) & 0xFFFFFF, 0u) << "black around";
    pcSystem->DestroyLine(pcLine);
}
