// SPDX-License-Identifier: Zlib
#include "kivharness.h"

#include "ckivwindow.h"
#include "game.h"

// The device check matters because capture can only be switched on once the system's constructor
// has set up gpDevice.
EngineHarness::EngineHarness(EKivMouseMode eMode)
{
    ResetInputState();
    mpcSystem = new CKivSystem("ZUB", 480, 640, eMode);
    if (gpDevice)
        gpDevice->SetFrameCapture(true);
}

EngineHarness::~EngineHarness()
{
    delete mpcSystem;
}

void EngineHarness::Frame()
{
    mpcSystem->RunFrame();
}

uint32_t EngineHarness::Pixel(int iX, int iY) const
{
    // Without a device the answer is 0, the same value a captured pixel of 0 gives.
    return gpDevice ? gpDevice->RetCapturedPixel(iX, iY) : 0;
}

bool EngineHarness::Save(const std::string& sPath) const
{
    return gpDevice && gpDevice->SaveCapturedFrame(sPath.c_str());
}

GameHarness::GameHarness()
{
    // The level and the time accumulator are globals that outlive a harness, so each game starts
    // them again from zero, before Game_Init runs on the new system.
    ResetInputState();
    giLevel = 0;
    gfTimeAccumulator = 0.0f;
    gpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    if (gpDevice)
        gpDevice->SetFrameCapture(true);
    Game_Init();
}

void GameHarness::Shutdown()
{
    // The flag lets a test shut down early without the destructor running Game_Shutdown a second
    // time.
    if (!mbShutDown)
        Game_Shutdown();
    mbShutDown = true;
}

GameHarness::~GameHarness()
{
    // The game goes down first, while the engine it was started on still exists.
    Shutdown();
    delete gpcSystem;
    gpcSystem = nullptr;
}

void GameHarness::Step(int iSteps)
{
    // Steps update without drawing, so a pixel check needs Frame() afterwards.
    for (int i = 0; i < iSteps; ++i)
        Game_Update();
}

void GameHarness::Frame()
{
    gpcSystem->RunFrame();
}

uint32_t GameHarness::Pixel(int iX, int iY) const
{
    return gpDevice ? gpDevice->RetCapturedPixel(iX, iY) : 0;
}

bool GameHarness::Save(const std::string& sPath) const
{
    return gpDevice && gpDevice->SaveCapturedFrame(sPath.c_str());
}
