// SPDX-License-Identifier: Zlib
// Draws the title screen headless, on the software renderer, after a given number of fixed steps,
// and writes the frame as a bitmap: the same steps give the same pixels on every system and compiler.
// Usage: title_frame OUT.bmp [STEPS]    (run from a folder holding the game's data)
#include "kivharness.h"
#include <kiv/kivfile.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fputs("usage: title_frame OUT.bmp [STEPS]\n", stderr);
        return 2;
    }
    KivSetEnvironment("SDL_VIDEODRIVER", "dummy", false);
    KivSetEnvironment("SDL_AUDIODRIVER", "dummy", false);
    KivSetEnvironment("KIV_RENDERER", "software", true);
    int iSteps = argc > 2 ? atoi(argv[2]) : 150;
    GameHarness cGame;
    cGame.Step(iSteps);
    cGame.Frame();
    return cGame.Save(argv[1]) ? 0 : 1;
}
