// SPDX-License-Identifier: Zlib
// Judder: how evenly the ship moves on screen from one frame to the next while an arrow is held, with
// frames at 60 and at 144 a second against the game's 50 steps, with smooth motion off and on. The
// display is simulated (the clock moves on by exactly one refresh a frame) and the ship's place is read
// back from each frame's pixels, as the player would see it.
//   build/bench_judder [frames]
#include "kivharness.h"
#include "kivtest.h"

#include "ckivwindow.h"
#include "game.h"
#include "headless.h"
#include "ingame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static uint64_t giFakeNow = 0;
static uint64_t FakeCounter()
{
    return giFakeNow;
}
static void FakeSleep(unsigned int)
{
}

// The ship's centre across, weighted by brightness, in the band of rows it travels in; -1 when absent.
static double ShipX(float fY)
{
    double dSum = 0.0, dWeight = 0.0;
    int iTop = static_cast<int>(fY) - 12;
    for (int y = iTop; y < iTop + 24; ++y)
        for (int x = 0; x < 480; ++x)
        {
            uint32_t c = gpDevice->RetCapturedPixel(x, y);
            double dLum = 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
            if (dLum > 120.0)
            {
                dSum += dLum * x;
                dWeight += dLum;
            }
        }
    return dWeight > 0.0 ? dSum / dWeight : -1.0;
}

struct SJudder
{
    double dMean, dSpread, dMin, dMax, dStill;
};

static SJudder Measure(const std::string& sLevel, int iRefresh, bool bSmooth, int iFrames)
{
    if (!Headless_Start())
    {
        fprintf(stderr, "the game did not start\n");
        exit(1);
    }
    gpDevice->SetFrameCapture(true);
    gpcSystem->SetSmoothMotion(bSmooth);
    Headless_EnterLevel(sLevel, false);
    uint64_t iPeriod = kivplat::RetCounterFrequency() / static_cast<uint64_t>(iRefresh);
    gpcSystem->RetTimeSinceLastCall();
    auto Turn = [&]()
    {
        giFakeNow += iPeriod;
        Game_RunTurn();
    };
    while (giInGamePhase != EIGP_Play)
        Turn();
    EKivKey eKey = EKivKey_Right;
    gpcSystem->InjectKey(eKey, true);
    std::vector<double> ad;
    double dLast = -1.0;
    bool bTurned = true;
    while (static_cast<int>(ad.size()) < iFrames)
    {
        Turn();
        double dX = ShipX(Headless_Ship().y);
        // The frames around a turn are not steady motion.
        if (!bTurned && dLast >= 0.0 && dX >= 0.0)
            ad.push_back(std::fabs(dX - dLast));
        bTurned = false;
        dLast = dX;
        float fX = Headless_Ship().x;
        if ((eKey == EKivKey_Right && fX > 400.0f) || (eKey == EKivKey_Left && fX < 80.0f))
        {
            gpcSystem->InjectKey(eKey, false);
            eKey = eKey == EKivKey_Right ? EKivKey_Left : EKivKey_Right;
            gpcSystem->InjectKey(eKey, true);
            bTurned = true;
        }
    }
    gpcSystem->InjectKey(eKey, false);
    Headless_Stop();
    SJudder s = {0.0, 0.0, 1e9, 0.0, 0.0};
    for (double d : ad)
    {
        s.dMean += d / static_cast<double>(ad.size());
        s.dMin = std::min(s.dMin, d);
        s.dMax = std::max(s.dMax, d);
        s.dStill += d < 0.25 ? 1.0 / static_cast<double>(ad.size()) : 0.0;
    }
    for (double d : ad)
        s.dSpread += (d - s.dMean) * (d - s.dMean) / static_cast<double>(ad.size());
    s.dSpread = std::sqrt(s.dSpread);
    return s;
}

int main(int argc, char** argv)
{
    int iFrames = argc > 1 ? atoi(argv[1]) : 600;
    if (iFrames < 10)
        return 2;
    Headless_ChooseDataFolder();
    Headless_Quiet();
    kivplat::SetClockHooks({FakeCounter, FakeSleep});
    std::string sLevel = MakeTempDir() + "/Empty.txt";
    FILE* pFile = fopen(sLevel.c_str(), "w");
    if (!pFile)
        return 1;
    fputs("# nothing\n", pFile);
    fclose(pFile);
    printf("the ship's movement on screen from frame to frame, %d frames, an arrow held (pixels)\n", iFrames);
    printf("%6s %7s %8s %8s %8s %8s %10s\n", "Hz", "smooth", "mean", "spread", "least", "most", "no move");
    for (int iRefresh : {60, 144})
        for (bool bSmooth : {false, true})
        {
            SJudder s = Measure(sLevel, iRefresh, bSmooth, iFrames);
            printf("%6d %7s %8.2f %8.2f %8.2f %8.2f %9.1f%%\n", iRefresh, bSmooth ? "on" : "off", s.dMean,
                   s.dSpread, s.dMin, s.dMax, 100.0 * s.dStill);
        }
    kivplat::SetClockHooks({nullptr, nullptr});
    return 0;
}
