// SPDX-License-Identifier: Zlib
// The pause: P, a window that loses the focus, and the pause screen, where Q quits.
#include "playertest.h"

#include "levelrun.h"

#include "ckivwindow.h"
#include "game.h"
#include "ingame.h"
#include "pausescreen.h"
#include "player.h"
#include "platform/kivaudio.h"

#include <cstdint>
#include <vector>

// A clock only sleeps move; the sleeper may press keys.
static uint64_t giFakeCounter = 0;
// Counts sleeps since a test last set it to 0. The hooks below act on exact counts, so a test
// resets it before the pause it scripts.
static int giSleeps = 0;
// Runs inside FakeSleep, while the frame that paused has not yet returned, so it is the one place
// a test can act during a pause. Being static it outlives a test, hence the reset to nullptr after
// use.
static void (*gpfnOnSleep)(int iSleep) = nullptr;
static uint64_t FakeCounter()
{
    return giFakeCounter;
}
static void FakeSleep(unsigned int iMs)
{
    // Milliseconds become performance counter ticks, widened to 64 bits before the multiplication:
    // at 1,000,000,000 ticks a second, 50 ms adds 50,000,000.
    giFakeCounter += static_cast<uint64_t>(iMs) * SDL_GetPerformanceFrequency() / 1000;
    ++giSleeps;
    if (gpfnOnSleep)
        gpfnOnSleep(giSleeps);
}

// Bright pixels where "PAUSED" stands.
static int LitAroundCentre()
{
    int iLit = 0;
    // Every second pixel each way gives 20 rows of 100, 2000 samples in all; the tests take over
    // 100 as shown and under 20 as gone. Asking for green as well as red leaves out pure red.
    for (int y = 300; y < 340; y += 2)
        for (int x = 140; x < 340; x += 2)
            iLit +=
                Red(gpDevice->RetCapturedPixel(x, y)) > 200 && Green(gpDevice->RetCapturedPixel(x, y)) > 200;
    return iLit;
}

static int giPausedLit = 0;
// Reads the picture one sleep before the key that ends the pause. The release is queued with the
// press, so Escape is not left held when play goes on.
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
        // One witness entry steers one step; past its end no arrow is held while the level runs
        // out.
        Headless_HoldArrows(iStep < static_cast<int>(aiArrows.size()) ? aiArrows[iStep] : 0, iHeld);
        if (iStep == 1000)
        {
            CKivVector2 cBefore = gpcPlayer->RetPosition();
            // The totals before the pause; only the differences are checked, so earlier calls do
            // not matter.
            kivplat::audio::RetOutputCalls(iPauses, iResumes);
            EngineHarness::PushKey(SDLK_p, true);
            EngineHarness::PushKey(SDLK_p, false);
            // Throws away the time up to here, so that the next reading covers the paused frame
            // alone.
            gpcSystem->RetTimeSinceLastCall();
            cGame.Frame(); // returns once Escape has resumed
            EXPECT_EQ(gpcSystem->RetTimeSinceLastCall(), 0.0f) << "time asleep is not counted";
            // The count was last reset before the game was made, so 3 also shows that no earlier
            // step slept.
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
        // Step 1000 is still played after its pause, with the arrows set above, so the witness
        // stays in line with the steps.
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
    // Clears what an earlier test may have left, so the check below rests on this pause.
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
    // Q ends the pause, so the picture has to be read at this same sleep, before the key is
    // pushed.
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
    // With no level the text is a null pointer, not an empty string.
    EXPECT_EQ(gpcPauseLevelText->RetText(), nullptr) << "no level on the title";
    giLevel = 3;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    EXPECT_STREQ(gpcPauseLevelText->RetText(), "LEVEL 003  Joining In");
    cGame.Key(SDLK_q, true);
    cGame.Key(SDLK_q, false);
    EXPECT_FALSE(gpcSystem->RetShouldQuit());
    // The hook acts only at count 1, so sleeps counted since the start of the test must not carry
    // over.
    giSleeps = 0;
    gpfnOnSleep = QuitOnFirstSleep;
    EngineHarness::PushKey(SDLK_p, true);
    EngineHarness::PushKey(SDLK_p, false);
    cGame.Frame(); // returns once Q has closed the window
    gpfnOnSleep = nullptr;
    EXPECT_GT(giPausedLit, 100);
    EXPECT_TRUE(gpcSystem->RetShouldQuit());
}
