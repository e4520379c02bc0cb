// SPDX-License-Identifier: Zlib
// The level tool's reading of a level: its lint and the game's reader with every report placed on
// its line.
#include "fuzzsupport.h"

#include "../../tools/levelcheck.h"

#include "bulletmanager.h"
#include "ckivsystem.h"
#include "game.h"

// The engine goes down before the statics it keeps its records in.
static void ShutDown()
{
    delete gpcBulletManager;
    delete gpcSystem;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    atexit(ShutDown);
    gpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    gpcRenderTree = gpcSystem->CreateRenderTree();
    gpcSystem->SetActiveRenderTree(gpcRenderTree);
    gpcBulletManager = new CBulletManager();
    for (const char* sz : {"Gfx/GOTurret.bmp", "Gfx/GOTimer.bmp", "Gfx/GOTimerBlip0.bmp",
                           "Gfx/GOTimerBlip1.bmp", "Gfx/GOReverse.bmp"})
        gpcSystem->LoadTexture(sz);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    zublevel::CheckLevel(zubfuzz::WriteInput(piData, iSize));
    return 0;
}
