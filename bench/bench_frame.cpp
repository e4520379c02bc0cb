// SPDX-License-Identifier: Zlib
// Cost of one frame of the title screen as the game's loop makes it (one fixed step, then the frame
// drawn on the software renderer), the native side of the browser build's figure: the page reports
// the same frames' time as Module.kivFrames (tests/e2e/web/web_test.js prints it).
//   build/bench_frame [frames]          (from the build folder; no display needed)
#include "kivharness.h"

#include "ckivwindow.h"
#include <kiv/kivfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    int iFrames = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    KivSetEnvironment("SDL_VIDEODRIVER", "dummy", false);
    KivSetEnvironment("SDL_AUDIODRIVER", "dummy", false);
    KivSetEnvironment("KIV_RENDERER", "software", true);
    GameHarness cGame;
    if (gpDevice)
        gpDevice->SetFrameCapture(false);
    // Blocks of 100 frames; the median block, as the machine's other load comes and goes.
    cGame.Step(200);
    std::vector<double> adBlocks;
    for (int iDone = 0; iDone < iFrames; iDone += 100)
    {
        auto tStart = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i)
        {
            cGame.Step(1);
            cGame.Frame();
        }
        std::chrono::duration<double, std::milli> dMs = std::chrono::steady_clock::now() - tStart;
        adBlocks.push_back(dMs.count() / 100.0);
    }
    std::sort(adBlocks.begin(), adBlocks.end());
    printf("frame of the title: %.3f ms (median of %zu blocks of 100; quartiles %.3f to %.3f)\n",
           adBlocks[adBlocks.size() / 2], adBlocks.size(), adBlocks[adBlocks.size() / 4],
           adBlocks[adBlocks.size() * 3 / 4]);
    return 0;
}
