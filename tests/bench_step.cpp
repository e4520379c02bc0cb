// Cost of one fixed step of play (level update, bullet update, hit test) with 20 turrets firing and a
// crowd of bullets kept in flight: 1,000, 10,000 and 20,000 in one run. Bullets leave the field
// wherever they are in the list, mostly the oldest, at its tail; each step replaces them.
//   build/bench_step [steps]
#include "kivharness.h"
#include "kivtest.h"
#include "malloccount.h"

#include "bulletmanager.h"
#include "ckivwindow.h"
#include "game.h"
#include "level.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

static CLevel* MakeLevel()
{
    // 20 turrets of 6 barrels on a 5 by 4 grid, fired by two timers.
    std::string sScript = "timer a 30 30 2 10\ntimer b 450 30 2.5 01\n";
    for (int i = 0; i < 20; ++i)
    {
        char sz[128];
        snprintf(sz, sizeof(sz), "turret t%d %d %d %.2f 6\nlink %s t%d\n", i, 60 + 90 * (i % 5),
                 120 + 120 * (i / 5), (i % 2 ? 0.7 : -0.5), i % 2 ? "a" : "b", i);
        sScript += sz;
    }
    std::string sPath = MakeTempDir() + "/bench.txt";
    FILE* pFile = fopen(sPath.c_str(), "w");
    fputs(sScript.c_str(), pFile);
    fclose(pFile);
    return new CLevel(sPath.c_str());
}

struct SResult
{
    double dMicroseconds;
    int iMin, iMax;
    double dMallocs;
};

static SResult Measure(int iInFlight, int iSteps)
{
    gpcBulletManager = new CBulletManager();
    CLevel* pcLevel = MakeLevel();
    std::mt19937 cRandom(3);
    std::uniform_real_distribution<float> cX(40.0f, 440.0f), cY(40.0f, 600.0f), cA(0.0f, 6.2831853f);
    auto TopUp = [&]()
    {
        while (gpcBulletManager->miNumBullets < iInFlight)
        {
            float a = cA(cRandom);
            gpcBulletManager->AddBullet(CKivVector2(cX(cRandom), cY(cRandom)),
                                        CKivVector2(std::sin(a), std::cos(a)));
        }
    };
    CKivVector2 cShip(240.0f, 480.0f);
    auto Step = [&]()
    {
        pcLevel->Update();
        gpcBulletManager->Update();
        (void)gpcBulletManager->RetIsCollidingWithBullet(cShip, 18.0f);
    };
    // Settle first, so that bullets leave from every age.
    for (int i = 0; i < 400; ++i)
    {
        TopUp();
        Step();
    }
    SResult sResult{0.0, 1 << 30, 0, 0.0};
    long iBefore = RetMallocCount();
    std::chrono::duration<double> cTime(0);
    for (int i = 0; i < iSteps; ++i)
    {
        TopUp(); // not timed: the replacements stand for turrets' volleys
        sResult.iMin = std::min(sResult.iMin, gpcBulletManager->miNumBullets);
        auto t0 = std::chrono::steady_clock::now();
        Step();
        cTime += std::chrono::steady_clock::now() - t0;
        sResult.iMax = std::max(sResult.iMax, gpcBulletManager->miNumBullets);
    }
    sResult.dMicroseconds = cTime.count() * 1e6 / iSteps;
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

    printf("one fixed step (level update, bullet update, hit test), %d steps each, 20 turrets firing\n",
           iSteps);
    printf("%10s %14s %12s %16s %14s\n", "in flight", "bullets", "step (us)", "per bullet (ns)",
           "allocs/step");
    const int aiCounts[] = {1000, 10000, 20000};
    double dFirstPerBullet = 0.0;
    for (int iCount : aiCounts)
    {
        SResult s = Measure(iCount, iSteps);
        double dPerBullet = s.dMicroseconds * 1000.0 / iCount;
        if (dFirstPerBullet == 0.0)
            dFirstPerBullet = dPerBullet;
        printf("%10d %7d-%-6d %12.1f %16.1f %14.1f\n", iCount, s.iMin, s.iMax, s.dMicroseconds, dPerBullet,
               s.dMallocs);
    }
    printf("(allocations: the bullets fired in the step and their sprites)\n");
    gpcSystem = nullptr;
    return 0;
}
