// SPDX-License-Identifier: Zlib
// Headless engine and game for the tests: real SDL events in, real pixels out, fixed steps driven here.
#ifndef KIVHARNESS_H
#define KIVHARNESS_H

#include "ckivsystem.h"

#include <cstdint>
#include <string>

// The engine alone: a system object with frame capture on.
class EngineHarness
{
  public:
    explicit EngineHarness(EKivMouseMode eMode = EKMM_AbsoluteWithSystemCursor);
    ~EngineHarness();
    CKivSystem* System() { return mpcSystem; }
    // One pass: messages, input, one drawn frame.
    void Frame();
    uint32_t Pixel(int iX, int iY) const; // ARGB of the last frame
    bool Save(const std::string& sPath) const;

    // Real SDL events, queued for the next messages (the engine over SDL only: kivharness_sdl.cpp).
    static void PushKey(int32_t iKeycode, bool bDown, uint16_t iMod = 0);
    static void PushWindowEvent(uint8_t iEvent);
    static void PushMouseMotion(int iX, int iY);
    static void PushMouseButton(uint8_t iButton, bool bDown);

  protected:
    CKivSystem* mpcSystem;
};

// The game on the engine: Game_Init and Game_Shutdown around the test, steps by hand.
class GameHarness
{
  public:
    GameHarness();
    ~GameHarness();
    // Game_Shutdown now (the destructor then only deletes the engine).
    void Shutdown();
    void Step(int iSteps = 1);
    void Frame();
    // Pushes the SDL key event and pumps it, so the next step sees it (the engine over SDL only).
    void Key(int32_t iKeycode, bool bDown);
    uint32_t Pixel(int iX, int iY) const;
    bool Save(const std::string& sPath) const;

  private:
    bool mbShutDown = false;
};

inline int Red(uint32_t c)
{
    return (c >> 16) & 0xFF;
}
inline int Green(uint32_t c)
{
    return (c >> 8) & 0xFF;
}
inline int Blue(uint32_t c)
{
    return c & 0xFF;
}

#endif
