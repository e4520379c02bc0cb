// SPDX-License-Identifier: Zlib
// The program's entry point: reads the command words, then runs the game's KIV_Main.
#include "ckivsystem.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivmain.h"

#include <cstdio>

// The build names the game and its version.
#ifndef KIV_GAME_NAME
#define KIV_GAME_NAME "Kiv game"
#endif
#ifndef KIV_GAME_VERSION
#define KIV_GAME_VERSION "unknown"
#endif

int main(int argc, char** argv)
{
    KivReadCommandLine(argc, argv);
    if (gbKivVersionAsked)
    {
        printf("%s %s\n", KIV_GAME_NAME, KIV_GAME_VERSION);
        return 0;
    }
    KivChooseWorkingFolder();
    SetLogChannel("System");
    LogVerbose("Entering KIV_Main()");
    KIV_Main();
    SetLogChannel("System");
    LogVerbose("Exited KIV_Main()");
    return giKivExitCode;
}
