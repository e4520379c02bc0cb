// SPDX-License-Identifier: Zlib
// Cost of one fixed step of play (level update, bullet update, hit test) with about 1,000, 10,000 and
// 20,000 bullets in flight, in one run, and the cost per bullet at each.
//   build/bench_step [steps]
#include "kivharness.h"
#include "kivtest.h"
#include "malloccount.h"

#include "bulletmanager.h"
#include "ckivwindow.h"
#include "game.h"
#include "level.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Four turrets around the middle, fired together every iPeriod steps by one timer: the bullets in
// flight settle where as many leave the field each step as the volleys bring.
static CLevel* MakeLevel(int iBarrels, int iPeriod)
{
    char sz[512];
    snprintf(sz, sizeof(sz),
             "timer clock 240 100 %.4f 1\n"
             "turret a 160 240 0.3 %d\nturret b 320 240 -0.4 %d\n"
             "turret c 160 400 0.5 %d\nturret d 320 400 -0.6 %d\n"
             "link clock a\nlink clock b\nlink clock c\nlink clock d\n",
             6.2831853 / (0.02 * iPeriod), iBarrels, iBarrels, iBarrels, iBarrels);
    std::string sPath = MakeTempDir() + "/bench.txt";
    FILE* pFile = fopen(sPath.c_str(), "w");
    fputs(sz, pFile);
    fclose(pFile);
    return new CLevel(sPath.c_str());
}

struct SResult
{
    double dMicroseconds;
    int iMin, iMax;
    double dMean;
    double dMallocs;
};

static SResult Measure(int iBarrels, int iPeriod, int iSteps)
{
    gpcBulletManager = new CBulletManager();
    CLevel* pcLevel = MakeLevel(iBarrels, iPeriod);
    CKivVector2 cShip(240.0f, 600.0f);
    auto Step = [&]()
    {
        pcLevel->Update();
        gpcBulletManager->Update();
        (void)gpcBulletManager->RetIsCollidingWithBullet(cShip, 18.0f);
    };
    // Settle first: the oldest bullets leave from the tail of the list every step.
    for (int i = 0; i < 600; ++i)
        Step();
    SResult sResult{0.0, 1 << 30, 0, 0.0, 0.0};
    long iBefore = RetMallocCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iSteps; ++i)
    {
        Step();
        sResult.iMin = std::min(sResult.iMin, gpcBulletManager->miNumBullets);
        sResult.iMax = std::max(sResult.iMax, gpcBulletManager->miNumBullets);
        sResult.dMean += gpcBulletManager->miNumBullets;
    }
    double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sResult.dMicroseconds = dSeconds * 1e6 / iSteps;
    sResult.dMean /= iSteps;
    sResult.dMallocs = static_cast<double>(RetMallocCount() - iBefore) / iSteps;
    delete pcLevel;
    delete gpcBulletManager;
    gpcBulletManager = nullptr;
    return sResult;
}

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int iSteps = argc > 1 ? atoi(argv[1]) : 500;

    EngineHarness cEngine;
    gpcSystem = cEngine.System();
    gpcRenderTree = gpcSystem->CreateRenderTree();
    gpcSystem->SetActiveRenderTree(gpcRenderTree);

    // The cases take turns, five rounds, so that a busy moment of the machine does not fall on one
    // case alone; the median of each is shown, and the quietest round.
    const struct
    {
        int iBarrels, iPeriod;
    } asCases[] = {{36, 40}, {90, 10}, {180, 10}};
    const int kiCases = 3, kiRounds = 5;
    SResult asRuns[kiCases][kiRounds];
    for (int r = 0; r < kiRounds; ++r)
        for (int c = 0; c < kiCases; ++c)
            asRuns[c][r] = Measure(asCases[c].iBarrels, asCases[c].iPeriod, iSteps);
    printf("one fixed step (level update, bullet update, hit test), %d steps, %d rounds\n", iSteps, kiRounds);
    printf("%14s %16s %16s %22s %12s\n", "volleys", "bullets", "step (us)", "per bullet (ns) min",
           "allocs/step");
    double adPerBullet[kiCases];
    for (int c = 0; c < kiCases; ++c)
    {
        std::vector<double> ad;
        for (int r = 0; r < kiRounds; ++r)
            ad.push_back(asRuns[c][r].dMicroseconds);
        std::sort(ad.begin(), ad.end());
        const SResult& s = asRuns[c][0];
        adPerBullet[c] = ad[kiRounds / 2] * 1000.0 / s.dMean;
        printf("%4dx4 every %2d %7d-%-8d %16.1f %13.1f %8.1f %12.1f\n", asCases[c].iBarrels,
               asCases[c].iPeriod, s.iMin, s.iMax, ad[kiRounds / 2], adPerBullet[c], ad[0] * 1000.0 / s.dMean,
               s.dMallocs);
    }
    printf("per bullet, most against fewest bullets: %.2f\n", adPerBullet[kiCases - 1] / adPerBullet[0]);
    printf("(allocations: the bullets fired in the step and their sprites)\n");
    gpcSystem = nullptr;
    return 0;
}
