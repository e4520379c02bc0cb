// SPDX-License-Identifier: Zlib
// Time from a key press to the first presented frame in which the ship has moved: through the whole
// game (its fixed steps, its loop, its renderer and pacing), and through the plainest SDL program that
// reads the key, moves a sprite and presents, paced to the display the same way. Presses arrive from
// SDL's timer thread at random moments, as a keyboard's would; rounds of each take turns.
// With "smooth", the game draws with smooth motion on, and the ship counts as moved once the place it is
// drawn at (between its last two steps) is half a pixel from where it rested.
//   tests/e2e/xvfb_run.sh build/bench_latency [presses per round] [rounds] [smooth]
#include "kivharness.h"
#include "kivtest.h"

#include "ckivrendermanager.h"
#include "ckivsprite.h"
#include "ckivwindow.h"
#include "game.h"
#include "headless.h"
#include "ingame.h"
#include "player.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

static std::atomic<uint64_t> giPressedAt(0);
static std::atomic<int> giPressedKey(0);

// Pushes the key down from the timer thread and notes when.
static Uint32 PressFromTimer(Uint32, void* pKey)
{
    SDL_Event sEvent = {};
    sEvent.type = SDL_KEYDOWN;
    sEvent.key.state = SDL_PRESSED;
    sEvent.key.keysym.sym = static_cast<SDL_Keycode>(reinterpret_cast<intptr_t>(pKey));
    sEvent.key.keysym.scancode = SDL_GetScancodeFromKey(sEvent.key.keysym.sym);
    // Noted before the push: the loop may take the event at once.
    giPressedKey = sEvent.key.keysym.sym;
    giPressedAt = SDL_GetPerformanceCounter();
    SDL_PushEvent(&sEvent);
    return 0;
}

static void Release(SDL_Keycode iKey)
{
    SDL_Event sEvent = {};
    sEvent.type = SDL_KEYUP;
    sEvent.key.state = SDL_RELEASED;
    sEvent.key.keysym.sym = iKey;
    sEvent.key.keysym.scancode = SDL_GetScancodeFromKey(iKey);
    SDL_PushEvent(&sEvent);
}

// One press after another: each comes 60 to 120 ms after the last was seen, once the ship has come to
// rest; its latency is measured to the first present after which the ship stands elsewhere.
struct SPresser
{
    std::mt19937 cRandom{11};
    bool bWaiting = false;
    float fBefore = 0.0f;
    SDL_Keycode iKey = SDLK_LEFT;

    void AfterPresent(float fX, uint64_t iPresentedAt, std::vector<double>& ad)
    {
        // Until the press comes, whatever the last one left moving has come to rest here.
        if (bWaiting && giPressedKey == 0)
            fBefore = fX;
        if (bWaiting && giPressedKey != 0 && std::fabs(fX - fBefore) >= 0.5f)
        {
            ad.push_back(static_cast<double>(iPresentedAt - giPressedAt) * 1000.0 /
                         static_cast<double>(SDL_GetPerformanceFrequency()));
            Release(iKey);
            bWaiting = false;
        }
        if (!bWaiting)
        {
            fBefore = fX;
            iKey = fX > 240.0f ? SDLK_LEFT : SDLK_RIGHT;
            giPressedKey = 0;
            bWaiting = true;
            SDL_AddTimer(std::uniform_int_distribution<Uint32>(60, 120)(cRandom), PressFromTimer,
                         reinterpret_cast<void*>(static_cast<intptr_t>(iKey)));
        }
    }
};

// Where the ship is drawn: with smooth motion, between its places at the last two steps.
static float DrawnShipX()
{
    const CKivSprite* pc = gpcPlayer->mpcSprite->mpcObject;
    if (!gbKivSmoothMotion || !KivRetDrawsBetween(pc->macStepPosition, pc->mabStepVisible, pc->mcPosition))
        return pc->mcPosition.x;
    return pc->mcPosition.x - (pc->macStepPosition[1].x - pc->macStepPosition[0].x) * (1.0f - gfKivStepFraction);
}

static void GameRound(int iPresses, const std::string& sLevel, bool bSmooth, std::vector<double>& ad)
{
    if (!Headless_Start())
    {
        fprintf(stderr, "the game did not start\n");
        exit(1);
    }
    gpcSystem->SetSmoothMotion(bSmooth);
    SPresser sPresser;
    size_t iTarget = ad.size() + static_cast<size_t>(iPresses);
    Headless_EnterLevel(sLevel, false);
    gpcSystem->RetTimeSinceLastCall();
    while (ad.size() < iTarget && !gpcSystem->RetShouldQuit())
    {
        // The game's own loop: the steps the time holds, then a frame.
        Game_RunTurn();
        if (geGameState != EGS_InGame || giInGamePhase >= EIGP_ClearBullets)
            Headless_EnterLevel(sLevel, false);
        sPresser.AfterPresent(DrawnShipX(), gpDevice->RetStats().iPresentedAt, ad);
    }
    SDL_Delay(100);
    Headless_Stop();
}

static void PlainRound(int iPresses, std::vector<double>& ad)
{
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_Window* pWindow = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 640, 0);
    SDL_Renderer* pRenderer =
        SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_Surface* pSurface = SDL_LoadBMP("Gfx/Player.bmp");
    SDL_Texture* pShip = pSurface ? SDL_CreateTextureFromSurface(pRenderer, pSurface) : nullptr;
    SDL_FreeSurface(pSurface);
    int iRefresh = 60;
    SDL_DisplayMode sMode;
    if (SDL_GetWindowDisplayMode(pWindow, &sMode) == 0 && sMode.refresh_rate > 0)
        iRefresh = sMode.refresh_rate;
    uint64_t iGap = SDL_GetPerformanceFrequency() * 9 / (10 * static_cast<uint64_t>(iRefresh)), iLast = 0;
    SPresser sPresser;
    size_t iTarget = ad.size() + static_cast<size_t>(iPresses);
    float fX = 240.0f;
    int iDirection = 0;
    while (ad.size() < iTarget)
    {
        SDL_Event sEvent;
        while (SDL_PollEvent(&sEvent))
            if (sEvent.type == SDL_KEYDOWN || sEvent.type == SDL_KEYUP)
            {
                int iWay = sEvent.key.keysym.sym == SDLK_LEFT ? -1 : sEvent.key.keysym.sym == SDLK_RIGHT ? 1 : 0;
                iDirection = sEvent.type == SDL_KEYDOWN ? iWay : 0;
            }
        fX = std::min(std::max(fX + 1.8f * static_cast<float>(iDirection), 20.0f), 460.0f);
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        SDL_Rect sShip = {static_cast<int>(fX) - 15, 560, 31, 31};
        SDL_RenderCopy(pRenderer, pShip, nullptr, &sShip);
        SDL_RenderPresent(pRenderer);
        uint64_t iPresentedAt = SDL_GetPerformanceCounter();
        sPresser.AfterPresent(fX, iPresentedAt, ad);
        // Paced as the engine paces: never two presents closer than nine tenths of a refresh.
        uint64_t iNow = SDL_GetPerformanceCounter();
        if (iLast != 0 && iNow - iLast < iGap)
            SDL_Delay(static_cast<Uint32>((iGap - (iNow - iLast)) * 1000 / SDL_GetPerformanceFrequency()));
        iLast = SDL_GetPerformanceCounter();
    }
    SDL_Delay(100);
    SDL_DestroyTexture(pShip);
    SDL_DestroyRenderer(pRenderer);
    SDL_DestroyWindow(pWindow);
    SDL_Quit();
}

static double Percentile(std::vector<double> ad, double dP)
{
    std::sort(ad.begin(), ad.end());
    return ad[std::min(ad.size() - 1, static_cast<size_t>(dP * static_cast<double>(ad.size())))];
}

int main(int argc, char** argv)
{
    int iPresses = argc > 1 ? atoi(argv[1]) : 100;
    int iRounds = argc > 2 ? atoi(argv[2]) : 4;
    bool bSmooth = argc > 3 && strcmp(argv[3], "smooth") == 0;
    if (iPresses < 1 || iRounds < 1)
        return 2;
    if (!getenv("DISPLAY"))
    {
        fprintf(stderr, "needs a display: tests/e2e/xvfb_run.sh %s\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Headless_ChooseDataFolder();
    Headless_Quiet();
    // A level with nothing in it: the ship moves freely for the whole 45 seconds.
    std::string sLevel = MakeTempDir() + "/Empty.txt";
    FILE* pFile = fopen(sLevel.c_str(), "w");
    fputs("# nothing\n", pFile);
    fclose(pFile);

    std::vector<double> adGame, adPlain;
    for (int r = 0; r < iRounds; ++r)
    {
        PlainRound(iPresses, adPlain);
        GameRound(iPresses, sLevel, bSmooth, adGame);
    }
    double dGameMedian = Percentile(adGame, 0.5), dPlainMedian = Percentile(adPlain, 0.5);
    double dGame99 = Percentile(adGame, 0.99), dPlain99 = Percentile(adPlain, 0.99);
    printf("key press to the first frame showing it, %d presses in %d rounds each (ms)%s\n", iPresses * iRounds,
           iRounds, bSmooth ? ", smooth motion" : "");
    printf("%8s %10s %10s %10s %10s\n", "", "median", "p90", "p99", "max");
    printf("%8s %10.1f %10.1f %10.1f %10.1f\n", "game", dGameMedian, Percentile(adGame, 0.9), dGame99,
           Percentile(adGame, 1.0));
    printf("%8s %10.1f %10.1f %10.1f %10.1f\n", "plain", dPlainMedian, Percentile(adPlain, 0.9), dPlain99,
           Percentile(adPlain, 1.0));
    printf("ratio: median %.2f, p99 %.2f; p99 beyond the plain's: %.1f ms\n", dGameMedian / dPlainMedian,
           dGame99 / dPlain99, dGame99 - dPlain99);
    return 0;
}
