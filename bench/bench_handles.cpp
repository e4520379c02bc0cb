// SPDX-License-Identifier: Zlib
// A long run of a level that makes and destroys a thousand bullet sprites every step: the process's
// address space, resident memory and mappings, sampled as it goes, should stay flat once warm.
//   build/bench_handles [steps] [samples]
#include "kivharness.h"
#include "kivtest.h"

#include "bulletmanager.h"
#include "game.h"
#include "level.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct SMemory
{
    long iSizeKiB = 0, iResidentKiB = 0, iMaps = 0;
};

static SMemory ReadMemory()
{
    SMemory s;
    if (FILE* pFile = fopen("/proc/self/status", "r"))
    {
        char sz[256];
        while (fgets(sz, sizeof(sz), pFile))
        {
            sscanf(sz, "VmSize: %ld", &s.iSizeKiB);
            sscanf(sz, "VmRSS: %ld", &s.iResidentKiB);
        }
        fclose(pFile);
    }
    if (FILE* pFile = fopen("/proc/self/maps", "r"))
    {
        for (int c; (c = fgetc(pFile)) != EOF;)
            s.iMaps += c == '\n';
        fclose(pFile);
    }
    return s;
}

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    long iSteps = argc > 1 ? atol(argv[1]) : 60000;
    long iSamples = argc > 2 ? atol(argv[2]) : 12;
    if (iSteps < 1 || iSamples < 1)
        return 2;

    EngineHarness cEngine;
    gpcSystem = cEngine.System();
    gpcRenderTree = gpcSystem->CreateRenderTree();
    gpcSystem->SetActiveRenderTree(gpcRenderTree);
    gpcBulletManager = new CBulletManager();

    // A timer that passes a blip every step, and a turret of 1000 barrels beyond the field's corner.
    std::string sPath = MakeTempDir() + "/flood.txt";
    FILE* pFile = fopen(sPath.c_str(), "w");
    fputs("timer clock -40 -40 94.2478 11111111\nturret gun -60 -60 0.1 1000\nlink clock gun\n"
          "reverse r -80 -80 0\n",
          pFile);
    fclose(pFile);
    CLevel* pcLevel = new CLevel(sPath.c_str());

    printf("%10s %12s %12s %12s %8s %12s\n", "steps", "fired", "VmSize MiB", "VmRSS MiB", "maps", "us/step");
    auto t0 = std::chrono::steady_clock::now();
    long iDone = 0;
    long long iFired = 0;
    for (long k = 1; k <= iSamples; ++k)
    {
        long iUntil = iSteps * k / iSamples;
        for (; iDone < iUntil; ++iDone)
        {
            pcLevel->Update();
            iFired += gpcBulletManager->miNumBullets;
            gpcBulletManager->Update();
            if (iDone % 100 == 0)
                cEngine.Frame();
        }
        auto t1 = std::chrono::steady_clock::now();
        SMemory s = ReadMemory();
        printf("%10ld %12lld %12.1f %12.1f %8ld %12.1f\n", iDone, iFired,
               s.iSizeKiB / 1024.0, s.iResidentKiB / 1024.0, s.iMaps,
               std::chrono::duration<double>(t1 - t0).count() * 1e6 / static_cast<double>(iSteps / iSamples));
        fflush(stdout);
        t0 = t1;
    }
    delete pcLevel;
    delete gpcBulletManager;
    gpcBulletManager = nullptr;
    gpcSystem = nullptr;
    return 0;
}
