// SPDX-License-Identifier: Zlib
// The game as a program: the engine's entry point calls this once.
#include "game.h"
#include <kiv/kivlog.h>
#include <kiv/kivmain.h>
#include <kiv/kivplayer.h>

void KIV_Main()
{
    // The player's settings and progress live in the user's data folder under this name.
    KivSetApplication("zub", "Gfx/Icon.bmp");
    // C continues, E starts an endless run, Y and N answer, R replays: no steering key may take them.
    KivSetKeysInUse(kszZubKeysInUse);
    gpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    // No window, device or clock: there is no engine for the game to run on.
    bool bStarted = !gpcSystem->RetShouldQuit();
    if (bStarted)
        Game_Init();
    while (!gpcSystem->RetShouldQuit() && !Game_RetShouldQuit())
        Game_RunTurn();
    if (bStarted)
        Game_Shutdown();
    delete gpcSystem;
    gpcSystem = nullptr;
}
