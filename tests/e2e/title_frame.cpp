// SPDX-License-Identifier: Zlib
// Draws the title screen headless, on the software renderer, after a given number of fixed steps,
// and writes the frame as a bitmap: the same steps give the same pixels on every system and compiler.
// With --match, finds the step whose title frame is another build's frame (raw RGBA, 480 by 640, as
// a canvas gives it), so that a build whose steps cannot be counted from outside is held to this one;
// pixels may differ by at most 3 levels a channel (text edges, see Match).
// Usage: title_frame OUT.bmp [STEPS]              (run from a folder holding the game's data)
//        title_frame --match FRAME.rgba [STEPS]   prints the first step that matches, or the closest
#include "kivharness.h"
#include <kiv/kivfile.h>
#include <kiv/kivplayer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static int Match(const char* szFrame, int iSteps)
{
    const int kiW = 480, kiH = 640;
    std::vector<unsigned char> aiFrame(static_cast<size_t>(kiW) * kiH * 4);
    FILE* pFile = fopen(szFrame, "rb");
    bool bRead = pFile && fread(aiFrame.data(), 1, aiFrame.size(), pFile) == aiFrame.size();
    if (pFile)
        fclose(pFile);
    if (!bRead)
    {
        fprintf(stderr, "title_frame: %s is not a %d by %d RGBA frame\n", szFrame, kiW, kiH);
        return 2;
    }
    // SDL blends the anti-aliased edges of texts with SIMD code on x86 and with portable C elsewhere,
    // which round differently: such pixels may differ by a level or two in a channel, never more.
    const int kiTolerance = 3;
    GameHarness cGame;
    int iBestStep = 0;
    long iBestOver = -1, iBestDiffer = 0;
    int iBestMost = 0;
    for (int iStep = 1; iStep <= iSteps; ++iStep)
    {
        cGame.Step(1);
        cGame.Frame();
        long iDiffer = 0, iOver = 0;
        int iMost = 0;
        for (int y = 0; y < kiH; ++y)
            for (int x = 0; x < kiW; ++x)
            {
                uint32_t c = cGame.Pixel(x, y);
                const unsigned char* p = &aiFrame[(static_cast<size_t>(y) * kiW + x) * 4];
                int iMax = std::max({abs(p[0] - Red(c)), abs(p[1] - Green(c)), abs(p[2] - Blue(c))});
                iDiffer += iMax > 0;
                iOver += iMax > kiTolerance;
                iMost = std::max(iMost, iMax);
            }
        if (iBestOver < 0 || iOver < iBestOver || (iOver == iBestOver && iDiffer < iBestDiffer))
        {
            iBestOver = iOver;
            iBestDiffer = iDiffer;
            iBestMost = iMost;
            iBestStep = iStep;
        }
        if (iDiffer == 0)
            break;
    }
    printf("%s step %d: %ld pixels differ, by at most %d a channel; %ld by more than %d\n",
           iBestOver == 0 ? "match at" : "closest at", iBestStep, iBestDiffer, iBestMost, iBestOver, kiTolerance);
    return iBestOver == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    bool bMatch = argc > 2 && strcmp(argv[1], "--match") == 0;
    if (argc < 2 || (strcmp(argv[1], "--match") == 0 && !bMatch))
    {
        fputs("usage: title_frame OUT.bmp [STEPS]\n       title_frame --match FRAME.rgba [STEPS]\n", stderr);
        return 2;
    }
    KivUseHeadlessDrivers();
    KivSetEnvironment("KIV_RENDERER", "software", true);
    // The other build's title may offer to continue: the player's folder is the game's, where
    // XDG_DATA_HOME points.
    if (bMatch)
        KivSetApplication("zub", nullptr);
    if (bMatch)
        return Match(argv[2], argc > 3 ? atoi(argv[3]) : 3000);
    int iSteps = argc > 2 ? atoi(argv[2]) : 150;
    GameHarness cGame;
    cGame.Step(iSteps);
    cGame.Frame();
    return cGame.Save(argv[1]) ? 0 : 1;
}
