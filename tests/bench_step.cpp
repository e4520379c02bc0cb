// Cost of one fixed step of play (level update, bullet update, hit test) with 20 turrets and about
// 2000 bullets in flight.
//   build/bench_step [steps]
#include "kivharness.h"
#include "kivtest.h"
#include "malloccount.h"

#include "bulletmanager.h"
#include "ckivwindow.h"
#include "game.h"
#include "level.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int iSteps = argc > 1 ? atoi(argv[1]) : 1000;

    EngineHarness cEngine;
    gpcSystem = cEngine.System();
    gpcRenderTree = gpcSystem->CreateRenderTree();
    gpcSystem->SetActiveRenderTree(gpcRenderTree);
    gpcBulletManager = new CBulletManager();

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
    CLevel* pcLevel = new CLevel(sPath.c_str());

    // Slow bullets all over the field, so that about 2000 stay in flight.
    std::mt19937 cRandom(3);
    std::uniform_real_distribution<float> cX(0.0f, 480.0f), cY(0.0f, 640.0f), cA(0.0f, 6.2831853f);
    for (int i = 0; i < 2000; ++i)
    {
        float a = cA(cRandom);
        gpcBulletManager->AddBullet(CKivVector2(cX(cRandom), cY(cRandom)),
                                    CKivVector2(std::sin(a), std::cos(a)) * 0.05f);
    }

    CKivVector2 cShip(240.0f, 480.0f);
    int iMin = 1 << 30, iMax = 0, iHits = 0;
    long iBefore = RetMallocCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iSteps; ++i)
    {
        pcLevel->Update();
        gpcBulletManager->Update();
        iHits += gpcBulletManager->RetIsCollidingWithBullet(cShip, 18.0f);
        iMin = std::min(iMin, gpcBulletManager->miNumBullets);
        iMax = std::max(iMax, gpcBulletManager->miNumBullets);
    }
    double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    long iMallocs = RetMallocCount() - iBefore;
    printf("%d steps, bullets in flight %d to %d, 20 turrets; %d steps with a hit\n", iSteps, iMin, iMax,
           iHits);
    printf("one fixed step: %.1f us (level update, bullet update, hit test)\n", dSeconds * 1e6 / iSteps);
    printf("allocations per step: %.1f (bullets fired and their sprites)\n",
           static_cast<double>(iMallocs) / iSteps);

    delete pcLevel;
    delete gpcBulletManager;
    gpcBulletManager = nullptr;
    gpcSystem = nullptr;
    return 0;
}
