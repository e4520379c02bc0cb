// SPDX-License-Identifier: Zlib
#include "kivharness.h"

#include "ckivwindow.h"
#include "game.h"

#include <SDL.h>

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
    return gpDevice ? gpDevice->RetCapturedPixel(iX, iY) : 0;
}

bool EngineHarness::Save(const std::string& sPath) const
{
    return gpDevice && gpDevice->SaveCapturedFrame(sPath.c_str());
}

void EngineHarness::PushKey(int32_t iKeycode, bool bDown, uint16_t iMod)
{
    SDL_Event sEvent = {};
    sEvent.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    sEvent.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    sEvent.key.keysym.sym = iKeycode;
    sEvent.key.keysym.mod = iMod;
    SDL_PushEvent(&sEvent);
}

void EngineHarness::PushWindowEvent(uint8_t iEvent)
{
    SDL_Event sEvent = {};
    sEvent.type = SDL_WINDOWEVENT;
    sEvent.window.event = iEvent;
    SDL_PushEvent(&sEvent);
}

void EngineHarness::PushMouseMotion(int iX, int iY)
{
    SDL_Event sEvent = {};
    sEvent.type = SDL_MOUSEMOTION;
    sEvent.motion.x = iX;
    sEvent.motion.y = iY;
    SDL_PushEvent(&sEvent);
}

void EngineHarness::PushMouseButton(uint8_t iButton, bool bDown)
{
    SDL_Event sEvent = {};
    sEvent.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sEvent.button.button = iButton;
    sEvent.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&sEvent);
}

GameHarness::GameHarness()
{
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
    if (!mbShutDown)
        Game_Shutdown();
    mbShutDown = true;
}

GameHarness::~GameHarness()
{
    Shutdown();
    delete gpcSystem;
    gpcSystem = nullptr;
}

void GameHarness::Step(int iSteps)
{
    for (int i = 0; i < iSteps; ++i)
        Game_Update();
}

void GameHarness::Frame()
{
    gpcSystem->RunFrame();
}

void GameHarness::Key(int32_t iKeycode, bool bDown)
{
    EngineHarness::PushKey(iKeycode, bDown);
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
