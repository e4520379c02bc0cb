// SPDX-License-Identifier: Zlib
// The system object: start and stop, the window's messages, input queries, focus, clock; and the
// game's fixed-step loop.
#include "kivharness.h"
#include "kivtest.h"

#include "ckivsoundmanager.h"
#include "ckivwindow.h"
#include "game.h"
#include "gamestates.h"
#include "kivlog.h"
#include "platform/kivaudio.h"
#include "platform/kivplatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Runs the real engine and game loop against SDL's event queue and checks what comes out: captured
// log lines, key and mouse queries, assertion reports, frame counts and loop steps. Events pushed
// by a test do nothing until a frame is run, so the tests push first, run a frame, then query.
// Much of the state they touch is global to the process, such as the key table, exit code,
// environment, clock hooks and time accumulator, so several tests reset or restore it by hand.
TEST(System, StartAndStopLinesAndWindow)
{
    std::string sLog;
    {
        // The capture encloses the engine's own scope, so that the lines written while the engine
        // is torn down are caught as well.
        LogCapture cLog;
        {
            EngineHarness cEngine;
            EXPECT_FALSE(cEngine.System()->RetShouldQuit());
            SDL_Window* pWindow = static_cast<SDL_Window*>(ghWnd);
            ASSERT_NE(pWindow, nullptr);
            EXPECT_STREQ(SDL_GetWindowTitle(pWindow), "KIV Engine - ZUB");
            int iW = 0, iH = 0;
            SDL_GetWindowSize(pWindow, &iW, &iH);
            EXPECT_EQ(iW, 480);
            EXPECT_EQ(iH, 640);
            EXPECT_EQ(gPresentParams.BackBufferWidth, 480u);
            EXPECT_EQ(gPresentParams.BackBufferHeight, 640u);
            // Any window can be resized and maximised, the default one too.
            EXPECT_TRUE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_RESIZABLE);
            EXPECT_NE(cEngine.System()->mpcRenderManager, nullptr);
            EXPECT_NE(cEngine.System()->mpcSoundManager, nullptr);
            EXPECT_NE(cEngine.System()->mpcTextureManager, nullptr);
        }
        sLog = cLog.Take();
    }
    // Position 0 means nothing may be logged before these two lines.
    EXPECT_EQ(sLog.find("[System] Initialising Kiv engine..\n[System] Version: Kiv Engine - Version 1.3\n"),
              0u);
    EXPECT_NE(sLog.find("[System] Kiv engine initialised successfully\n"), std::string::npos);
    // The line is 39 characters long with its newline, so this position makes it the very last one
    // in the log.
    EXPECT_EQ(sLog.rfind("[System] Kiv engine freed successfully\n"), sLog.size() - 39);
    EXPECT_EQ(giKivExitCode, 0);
}

TEST(System, FailedStartIsReportedAndQuits)
{
    // A driver that does not exist, and no display at all: SDL would fall back on a driver that shows
    // nothing, which only a driver asked for by name may be.
    const struct
    {
        const char* szDriver; // null: not set
        const char* szReason;
    } asCases[] = {{"nonexistent", "[System] Failed to create the main window ("},
#ifndef _WIN32
                   {nullptr, "[System] Failed to create the main window (No display: "}
#endif
    };
    const char* szDisplay = getenv("DISPLAY");
    // The text is copied because changing the environment below may invalidate the pointer from
    // getenv; after that the pointer serves just to tell whether the variable was set.
    std::string sDisplay = szDisplay ? szDisplay : "";
    for (const auto& c : asCases)
    {
        if (c.szDriver)
            KivTestSetEnv("SDL_VIDEODRIVER", c.szDriver, true);
        else
        {
            KivTestUnsetEnv("SDL_VIDEODRIVER");
            KivTestUnsetEnv("DISPLAY");
            KivTestUnsetEnv("WAYLAND_DISPLAY");
        }
        std::string sLog;
        {
            LogCapture cLog;
            {
                // Built directly instead of through the harness, since the start is meant to fail.
                // The failure shows in the quit flag and the null managers, and the object must
                // still be destroyed normally.
                CKivSystem cSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
                EXPECT_TRUE(cSystem.RetShouldQuit());
                EXPECT_EQ(cSystem.mpcRenderManager, nullptr);
                EXPECT_EQ(cSystem.mpcSoundManager, nullptr);
                EXPECT_EQ(cSystem.mpcTextureManager, nullptr);
            }
            sLog = cLog.Take();
        }
        // The next case and the later tests need the headless driver back.
        KivTestSetEnv("SDL_VIDEODRIVER", "dummy", true);
        if (szDisplay)
            KivTestSetEnv("DISPLAY", sDisplay.c_str(), true);
        // The expected text stops after the opening bracket or the fixed part of the reason,
        // because what follows is SDL's or the platform's wording.
        EXPECT_NE(sLog.find(c.szReason), std::string::npos) << sLog;
        EXPECT_EQ(sLog.find("initialised successfully"), std::string::npos);
        EXPECT_NE(sLog.find("[System] Kiv engine freed successfully\n"), std::string::npos);
        EXPECT_NE(giKivExitCode, 0);
        // The exit code is global and outlives the system object: left set, it would let the next
        // case pass without setting it and would fail tests that expect 0.
        giKivExitCode = 0;
    }
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a display: only the unknown driver was tried";
#endif
}

TEST(System, VirtualKeyTable)
{
    const struct
    {
        EKivKey eKey;
        int iCode;
    } asCases[] = {{EKivKey_A, 65},      {EKivKey_Z, 90},         {EKivKey_0, 48},
                   {EKivKey_9, 57},      {EKivKey_Escape, 27},    {EKivKey_Tab, 9},
                   {EKivKey_Return, 13}, {EKivKey_Shift, 16},     {EKivKey_Control, 17},
                   {EKivKey_Space, 32},  {EKivKey_Left, 37},      {EKivKey_Up, 38},
                   {EKivKey_Right, 39},  {EKivKey_Down, 40},      {EKivKey_F1, 112},
                   {EKivKey_F12, 123},   {EKivKey_MouseLeft, -1}, {EKivKey_MouseRight, -1}};
    for (const auto& c : asCases)
        EXPECT_EQ(giVirtualKeys[c.eKey], c.iCode) << c.eKey;
    // Valid keys run from 0 to 59, and the assertion test below relies on 60 being the first value
    // out of range.
    EXPECT_EQ(Total_EKivKey, 60);
    EXPECT_EQ(EKivKey_Left, 42);
    EXPECT_EQ(EKivKey_Down, 45);
}

TEST(System, WindowMessagesDriveKeysAndMouse)
{
    EngineHarness cEngine;
    CKivSystem* pcSystem = cEngine.System();

    // Key down and up through the table; auto-repeat keeps it down; both Shift keys are one key.
    EngineHarness::PushKey(SDLK_LEFT, true);
    EngineHarness::PushKey(SDLK_LEFT, true);
    EngineHarness::PushKey(SDLK_RSHIFT, true);
    EngineHarness::PushKey(SDLK_KP_ENTER, true);
    cEngine.Frame();
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Left));
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Shift));
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Return));
    // One release is enough after two presses, since a key is a flag and not a count.
    EngineHarness::PushKey(SDLK_LEFT, false);
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Left));

    // System keys (Alt held, F10) and keys outside the table change nothing.
    EngineHarness::PushKey(SDLK_a, true, KMOD_LALT);
    EngineHarness::PushKey(SDLK_F10, true);
    EngineHarness::PushKey(SDLK_PAGEUP, true);
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_A));
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_F10));

    // The mouse: position only inside the client area, buttons as keys.
    EXPECT_EQ(pcSystem->RetMousePositionAbsolute().x, 0.0f);
    EngineHarness::PushMouseMotion(100, 200);
    EngineHarness::PushMouseButton(SDL_BUTTON_LEFT, true);
    EngineHarness::PushMouseButton(SDL_BUTTON_RIGHT, true);
    cEngine.Frame();
    // The client area is 480 wide, so x = 600 and x = -5 both fall outside and the position stays
    // at 100, 200.
    EngineHarness::PushMouseMotion(600, 50);
    EngineHarness::PushMouseMotion(-5, 50);
    cEngine.Frame();
    EXPECT_EQ(pcSystem->RetMousePositionAbsolute().x, 100.0f);
    EXPECT_EQ(pcSystem->RetMousePositionAbsolute().y, 200.0f);
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_MouseLeft));
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_MouseRight));
    EngineHarness::PushMouseButton(SDL_BUTTON_RIGHT, false);
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_MouseRight));

    // A focus loss clears every key and both buttons.
    EngineHarness::PushKey(SDLK_UP, true);
    cEngine.Frame();
    // Set by hand so that the loss is met by a window that counts as active.
    gbActive = true;
    EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Queued along with the loss, because a frame run without the focus does not return until the
    // focus is back.
    EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    cEngine.Frame();
    for (int i = 0; i < Total_EKivKey; ++i)
        EXPECT_FALSE(pcSystem->RetIsKeyPressed(static_cast<EKivKey>(i))) << i;
}

TEST(System, QueryAssertions)
{
    EngineHarness cEngine;
    CKivSystem* pcSystem = cEngine.System();
    AssertRecorder cAsserts;
    // One key is held, so the false results below cannot come from an empty key table.
    gbKeyPressed[EKivKey_MouseRight] = true;
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(static_cast<EKivKey>(60)));
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(static_cast<EKivKey>(-1)));
    EXPECT_EQ(cAsserts.Count(), 2);
    EXPECT_TRUE(cAsserts.Has("Message: Unknown key value passed to RetIsKeyPressed\n"
                             "Expression: eKey >= 0 && eKey < Total_EKivKey\nFile: lib/source/ckivsystem\n"));
    EXPECT_TRUE(cAsserts.Has("Function: CKivSystem::RetIsKeyPressed"));

    // Drops the earlier reports, so the next checks can match new ones alone.
    cAsserts.Clear();
    pcSystem->RetMousePositionRelativeSinceLastCall();
    EXPECT_TRUE(cAsserts.Has("Message: Trying to read relative mouse movement when mouse set to absolute\n"
                             "Expression: meMouseMode == EKMM_Relative\n"));
    EXPECT_TRUE(cAsserts.Has("Function: CKivSystem::RetMousePositionRelativeSinceLastCall"));
    // The mode is switched on the member itself to make the absolute query the wrong one; it is
    // put back before the engine goes down.
    pcSystem->meMouseMode = EKMM_Relative;
    pcSystem->RetMousePositionAbsolute();
    EXPECT_TRUE(cAsserts.Has(
        "Expression: meMouseMode == EKMM_AbsoluteWithSystemCursor|| meMouseMode == EKMM_Absolute\n"));
    pcSystem->meMouseMode = EKMM_AbsoluteWithSystemCursor;
}

TEST(System, CloseEndsTheRun)
{
    EngineHarness cEngine;
    EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    cEngine.Frame();
    EXPECT_TRUE(cEngine.System()->RetShouldQuit());
}

// A clock the test turns by hand: only sleeps move it, and the fourth sleep brings the focus back.
static uint64_t giFakeCounter = 0;
static int giSleeps = 0;
static uint64_t FakeCounter()
{
    return giFakeCounter;
}
static void FakeSleep(unsigned int iMs)
{
    // Turns milliseconds into counter ticks: at a frequency of 1,000,000,000, a sleep of 100 ms
    // adds 100,000,000.
    giFakeCounter += static_cast<uint64_t>(iMs) * SDL_GetPerformanceFrequency() / 1000;
    // Equality, not a lower bound, so the event is pushed once; without it the paused frame would
    // wait for ever.
    if (++giSleeps == 4)
        EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

TEST(System, InactiveWindowPausesOnceAndIdleTimeIsNotCounted)
{
    // The hooks go in before the engine is built and come out after its scope has closed, so it
    // never sees two different clocks.
    kivplat::SetClockHooks({FakeCounter, FakeSleep});
    giFakeCounter = 1000000;
    giSleeps = 0;
    {
        EngineHarness cEngine;
        CKivSystem* pcSystem = cEngine.System();
        // The first call merely sets the mark to measure from; with no sleep since, the second
        // must give exactly zero.
        pcSystem->RetTimeSinceLastCall();
        EXPECT_EQ(pcSystem->RetTimeSinceLastCall(), 0.0f);

        long iFramesBefore = gpDevice->RetStats().iFrames;
        EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        // Moves the mark to just before the pause, so the time read afterwards covers that one
        // frame.
        pcSystem->RetTimeSinceLastCall();
        cEngine.Frame(); // returns only once the focus is back
        float fElapsed = pcSystem->RetTimeSinceLastCall();

        int iPauses = 0, iResumes = 0;
        kivplat::audio::RetOutputCalls(iPauses, iResumes);
        // One pause and one resume, although the waiting loop goes round several times.
        EXPECT_EQ(iPauses, 1);
        EXPECT_EQ(iResumes, 1);
        EXPECT_FALSE(pcSystem->mpcSoundManager->mbPaused);
        // A drawn pass for each 100 ms sleep and one with the focus back; the 400 ms asleep never count.
        EXPECT_EQ(giSleeps, 4);
        EXPECT_EQ(gpDevice->RetStats().iFrames - iFramesBefore, 5);
        EXPECT_EQ(fElapsed, 0.0f);
    }
    kivplat::SetClockHooks({nullptr, nullptr});
}

// The loop's accumulator, with the front end as the running state.
TEST(GameLoop, AccumulatorTable)
{
    GameHarness cGame;
    // A step runs while more than one step's time is left. With steps of 0.02, 0.1 runs four and
    // keeps the fifth, and exactly one step's time runs none. For 1.0, float rounding leaves just
    // enough for the fiftieth.
    const struct
    {
        float fAdd;
        int iSteps;
    } asCases[] = {{0.1f, 4}, {FIXED_TIME_STEP, 0}, {1.0f, 50}};
    for (const auto& c : asCases)
    {
        // Time left over from the case before would otherwise add a step to this one.
        gfTimeAccumulator = 0.0f;
        EXPECT_EQ(Game_RunSteps(c.fAdd), c.iSteps) << c.fAdd;
    }
    gfTimeAccumulator = 0.0f;
    Game_RunSteps(0.1f);
    EXPECT_FLOAT_EQ(gfTimeAccumulator, FIXED_TIME_STEP);
    // The 0.02 kept from the last call plus 0.0001 is now over the limit, so the held step runs.
    EXPECT_EQ(Game_RunSteps(0.0001f), 1);
}

TEST(GameLoop, StateChangeInsideCatchUpStepsTakesEffectAtOnce)
{
    GameHarness cGame;
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    // Return up in the first step, down from the second: the game starts in the second.
    cGame.Step(1);
    EngineHarness::PushKey(SDLK_RETURN, true);
    cGame.Frame();
    // Starts from nothing, so that 0.1 gives exactly four steps, enough for the press to be seen
    // and the state to change within one call.
    gfTimeAccumulator = 0.0f;
    Game_RunSteps(0.1f);
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 0);
}
