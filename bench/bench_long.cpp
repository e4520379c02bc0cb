// SPDX-License-Identifier: Zlib
// The whole game, headless, playing the hardest level again and again for a while of real time: each
// attempt enters the intro and the level, is hit, and Y plays it again; the records are saved after
// every attempt. The process's address space, resident memory and mappings, sampled as it goes,
// should stay flat once warm.
//   build/bench_long [seconds] [samples] [level]      (from the build folder; no display needed)
#include "kivharness.h"
#include "kivtest.h"

#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include "kivcommandline.h"
#include "kivplayer.h"
#include "levelintro.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

static void ReadMemory(long& riSizeKiB, long& riResidentKiB, long& riMaps)
{
    riSizeKiB = riResidentKiB = riMaps = 0;
    if (FILE* pFile = fopen("/proc/self/status", "r"))
    {
        char sz[256];
        while (fgets(sz, sizeof(sz), pFile))
        {
            sscanf(sz, "VmSize: %ld", &riSizeKiB);
            sscanf(sz, "VmRSS: %ld", &riResidentKiB);
        }
        fclose(pFile);
    }
    if (FILE* pFile = fopen("/proc/self/maps", "r"))
    {
        for (int c; (c = fgetc(pFile)) != EOF;)
            riMaps += c == '\n';
        fclose(pFile);
    }
}

static void Tap(GameHarness& rcGame, int32_t iKey)
{
    rcGame.Key(iKey, true);
    rcGame.Step();
    rcGame.Key(iKey, false);
    rcGame.Step();
}

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const double dSeconds = argc > 1 ? atof(argv[1]) : 600.0;
    const long iSamples = argc > 2 ? atol(argv[2]) : 20;
    const std::string sLevel = std::string("level=") + (argc > 3 ? argv[3] : "33");
    if (!(dSeconds > 0.0) || iSamples < 1)
        return 2;
    // A player's folder of its own: the records are written after every attempt.
    const std::string sUser = MakeTempDir();
    setenv("XDG_DATA_HOME", sUser.c_str(), 1);
    KivSetApplication("zub", nullptr);
    const char* aszWords[] = {"zub", sLevel.c_str()};
    KivReadCommandLine(2, aszWords);

    GameHarness cGame;
    printf("%10s %10s %12s %12s %12s %8s\n", "seconds", "attempts", "steps", "VmSize MiB", "VmRSS MiB",
           "maps");
    const auto tStart = std::chrono::steady_clock::now();
    long iAttempts = 0, iSteps = 0;
    for (long k = 1; k <= iSamples; ++k)
    {
        const double dUntil = dSeconds * static_cast<double>(k) / static_cast<double>(iSamples);
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count() < dUntil)
        {
            if (geGameState == EGS_LevelIntro && giIntroPhase == ELIP_WaitForReturn)
                Tap(cGame, SDLK_RETURN);
            else if (geGameState == EGS_InGame && giInGamePhase == EIGP_Dead)
            {
                Tap(cGame, SDLK_y);
                ++iAttempts;
            }
            else if (geGameState == EGS_FrontEnd)
                return 3; // the level was left: no longer the run this measures
            else
                cGame.Step();
            ++iSteps;
        }
        long iSize, iResident, iMaps;
        ReadMemory(iSize, iResident, iMaps);
        printf("%10.0f %10ld %12ld %12.1f %12.1f %8ld\n", dUntil, iAttempts, iSteps, iSize / 1024.0,
               iResident / 1024.0, iMaps);
        fflush(stdout);
    }
    return 0;
}
