// SPDX-License-Identifier: Zlib
// Real SDL events for the tests of the engine over SDL: keys, window events and the mouse as the
// platform delivers them.
#include "kivharness.h"

#include "game.h"

#include <SDL.h>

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

void GameHarness::Key(int32_t iKeycode, bool bDown)
{
    EngineHarness::PushKey(iKeycode, bDown);
    gpcSystem->RunFrame();
}
