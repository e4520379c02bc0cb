// SPDX-License-Identifier: Zlib
// Frame time of one scene (1000 bullet-sized sprites, 100 lines, 10 texts) drawn through the engine,
// against the same picture from the plainest SDL_Renderer loop, in one process: blocks of engine
// frames and blocks of plain frames take turns, so that the machine's load falls on both alike, and the
// median of the per-block ratios is the figure. Also the allocations made while the engine draws.
//   build/bench_render [blocks] [frames per block]             software renderer, no display needed
//   build/bench_render --accelerated [blocks] [frames]         the display's accelerated renderer, for
//                                                              example under tests/e2e/xvfb_run.sh
#include "kivharness.h"
#include "malloccount.h"

#include "ckivwindow.h"
#include "platform/kivfont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

struct SScene
{
    std::vector<CKivVector2> acSprites;
    std::vector<CKivVector2> acLineStarts, acLineEnds;
};

static SScene MakeScene()
{
    SScene s;
    std::mt19937 cRandom(7);
    std::uniform_real_distribution<float> cX(10.0f, 470.0f), cY(10.0f, 630.0f);
    for (int i = 0; i < 1000; ++i)
        s.acSprites.emplace_back(cX(cRandom), cY(cRandom));
    for (int i = 0; i < 100; ++i)
    {
        s.acLineStarts.emplace_back(cX(cRandom), cY(cRandom));
        s.acLineEnds.emplace_back(s.acLineStarts.back() +
                                  CKivVector2(cX(cRandom) - 240.0f, cY(cRandom) - 320.0f) * 0.1f);
    }
    return s;
}

static double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The scene in the engine's render tree.
class CEngineScene
{
  public:
    explicit CEngineScene(const SScene& s)
    {
        CKivSystem* pcSystem = mcEngine.System();
        gpDevice->SetFrameCapture(false);
        gpDevice->SetPacing(false);
        mpcTree = pcSystem->CreateRenderTree();
        pcSystem->SetActiveRenderTree(mpcTree);
        pcSystem->SetClearColour(gcColourBlack);
        mpcBullet = pcSystem->LoadTexture("Gfx/Bullet.bmp");
        for (const CKivVector2& c : s.acSprites)
        {
            IKivSpriteRef pcSprite = pcSystem->CreateSprite(c, 5, mpcBullet);
            pcSprite->SetLayer(200);
            mpcTree->AddRenderObject(pcSprite);
        }
        for (size_t i = 0; i < s.acLineStarts.size(); ++i)
        {
            IKivLineRef pcLine = pcSystem->CreateLine(s.acLineStarts[i], s.acLineEnds[i], 0);
            pcLine->SetThickness(3.0f);
            pcLine->SetLayer(202);
            mpcTree->AddRenderObject(pcLine);
        }
        IKivFont* pcFont = pcSystem->CreateFont(30);
        for (int i = 0; i < 10; ++i)
        {
            char sz[32];
            snprintf(sz, sizeof(sz), "Text number %d", i);
            IKivTextRef pcText = pcSystem->CreateText(CKivVector2(240.0f, 40.0f + 60.0f * i), 5, pcFont, sz);
            pcText->SetLayer(100);
            mpcTree->AddRenderObject(pcText);
        }
    }
    // Out of line, so that callgrind's --toggle-collect can take either kind of frame alone.
    __attribute__((noinline)) void Frame() { mcEngine.Frame(); }
    // One more sprite joins the tree before the frame (a volley does): the tree sorts all its entries.
    void SortedFrame()
    {
        if (!mpcExtra)
            mpcExtra = mcEngine.System()->CreateSprite(CKivVector2(5.0f, 5.0f), 5, mpcBullet);
        mpcTree->AddRenderObject(mpcExtra);
        mcEngine.Frame();
    }

  private:
    EngineHarness mcEngine;
    IKivRenderTreeRef mpcTree = nullptr;
    IKivTexture* mpcBullet = nullptr;
    IKivSpriteRef mpcExtra = nullptr;
};

// The same picture as a competent SDL programmer draws it: each text made into a texture once, the
// bullet's texture copied per sprite, each line one quad of geometry, events polled every frame.
class CPlainScene
{
  public:
    CPlainScene(const SScene& s, bool bAccelerated) : mrsScene(s)
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        TTF_Init();
        mpWindow = SDL_CreateWindow("plain", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 480, 640,
                                    SDL_WINDOW_SHOWN);
        mpRenderer =
            SDL_CreateRenderer(mpWindow, -1, bAccelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
        SDL_Surface* pBmp = SDL_LoadBMP("Gfx/Bullet.bmp");
        if (pBmp)
        {
            SDL_SetColorKey(pBmp, SDL_TRUE, SDL_MapRGB(pBmp->format, 255, 0, 255));
            mpBullet = SDL_CreateTextureFromSurface(mpRenderer, pBmp);
            SDL_FreeSurface(pBmp);
        }
        // The file the engine found for its face, at about its cell height.
        mpFont = TTF_OpenFont(kivplat::RetFontFile(), 26);
        for (int i = 0; i < 10 && mpFont; ++i)
        {
            char sz[32];
            snprintf(sz, sizeof(sz), "Text number %d", i);
            SDL_Surface* pText = TTF_RenderText_Blended(mpFont, sz, SDL_Color{255, 255, 255, 255});
            mapTexts.push_back(SDL_CreateTextureFromSurface(mpRenderer, pText));
            masTextRects.push_back(
                SDL_Rect{240 - pText->w / 2, 40 + 60 * i - pText->h / 2, pText->w, pText->h});
            SDL_FreeSurface(pText);
        }
        for (size_t i = 0; i < s.acLineStarts.size(); ++i)
        {
            // One quad per line, as wide as the engine's.
            CKivVector2 d = s.acLineEnds[i] - s.acLineStarts[i];
            CKivVector2 n = CKivVector2(-d.y, d.x) * (1.5f / d.RetLength());
            CKivVector2 ac[4] = {s.acLineStarts[i] + n, s.acLineStarts[i] - n, s.acLineEnds[i] - n,
                                 s.acLineEnds[i] + n};
            for (int k = 0; k < 4; ++k)
                masLineVertices.push_back(SDL_Vertex{SDL_FPoint{ac[k].x, ac[k].y},
                                                     SDL_Color{255, 255, 255, 255}, SDL_FPoint{0, 0}});
        }
    }
    ~CPlainScene()
    {
        for (SDL_Texture* p : mapTexts)
            SDL_DestroyTexture(p);
        if (mpFont)
            TTF_CloseFont(mpFont);
        SDL_DestroyTexture(mpBullet);
        SDL_DestroyRenderer(mpRenderer);
        SDL_DestroyWindow(mpWindow);
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const char* RetRendererName() const
    {
        SDL_RendererInfo sInfo;
        return SDL_GetRendererInfo(mpRenderer, &sInfo) == 0 ? sInfo.name : "?";
    }
    // Out of line, as the engine's.
    __attribute__((noinline)) void Frame()
    {
        SDL_Event sEvent;
        while (SDL_PollEvent(&sEvent))
        {
        }
        SDL_SetRenderDrawColor(mpRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mpRenderer);
        static const int aiQuad[6] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < masLineVertices.size(); i += 4)
            SDL_RenderGeometry(mpRenderer, nullptr, &masLineVertices[i], 4, aiQuad, 6);
        for (const CKivVector2& c : mrsScene.acSprites)
        {
            SDL_Rect r = {static_cast<int>(c.x) - 4, static_cast<int>(c.y) - 4, 9, 9};
            SDL_RenderCopy(mpRenderer, mpBullet, nullptr, &r);
        }
        for (size_t i = 0; i < mapTexts.size(); ++i)
            SDL_RenderCopy(mpRenderer, mapTexts[i], nullptr, &masTextRects[i]);
        SDL_RenderPresent(mpRenderer);
    }

  private:
    const SScene& mrsScene;
    SDL_Window* mpWindow = nullptr;
    SDL_Renderer* mpRenderer = nullptr;
    SDL_Texture* mpBullet = nullptr;
    TTF_Font* mpFont = nullptr;
    std::vector<SDL_Texture*> mapTexts;
    std::vector<SDL_Rect> masTextRects;
    std::vector<SDL_Vertex> masLineVertices;
};

static double Median(std::vector<double> ad)
{
    std::sort(ad.begin(), ad.end());
    size_t n = ad.size();
    return n % 2 ? ad[n / 2] : 0.5 * (ad[n / 2 - 1] + ad[n / 2]);
}

static double Quantile(std::vector<double> ad, double dQ)
{
    std::sort(ad.begin(), ad.end());
    return ad[static_cast<size_t>(dQ * static_cast<double>(ad.size() - 1) + 0.5)];
}

int main(int argc, char** argv)
{
    bool bAccelerated = argc > 1 && strcmp(argv[1], "--accelerated") == 0;
    int iArg = bAccelerated ? 2 : 1;
    int iBlocks = argc > iArg ? atoi(argv[iArg]) : 20;
    int iFrames = argc > iArg + 1 ? atoi(argv[iArg + 1]) : 50;
    if (iBlocks < 1 || iFrames < 1)
    {
        fprintf(stderr, "usage: bench_render [--accelerated] [blocks] [frames per block]\n");
        return 2;
    }
    if (bAccelerated)
    {
        if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        {
            fprintf(stderr, "bench_render --accelerated needs a display (tests/e2e/xvfb_run.sh gives one)\n");
            return 2;
        }
        // Frames as fast as they come: no waiting for the display's refresh.
        setenv("SDL_RENDER_VSYNC", "0", 1);
    }
    else
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("KIV_RENDERER", "software", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    SScene s = MakeScene();
    CEngineScene cEngine(s);
    if (!gpDevice)
    {
        fprintf(stderr, "bench_render: the engine has no device\n");
        return 1;
    }
    CPlainScene cPlain(s, bAccelerated);
    for (int i = 0; i < 20; ++i)
    {
        cEngine.Frame();
        cPlain.Frame();
    }

    std::vector<double> adRatio, adEngine, adPlain;
    long iMallocs = 0, iPlainMallocs = 0;
    for (int b = 0; b < iBlocks; ++b)
    {
        double dEngine = 0.0, dPlain = 0.0;
        // Which goes first alternates, so that neither always follows the other.
        for (int iTurn = 0; iTurn < 2; ++iTurn)
        {
            auto t0 = std::chrono::steady_clock::now();
            if ((iTurn + b) % 2 == 0)
            {
                long iBefore = RetMallocCount();
                for (int i = 0; i < iFrames; ++i)
                    cEngine.Frame();
                dEngine = Seconds(t0) / iFrames;
                iMallocs += RetMallocCount() - iBefore;
            }
            else
            {
                long iBefore = RetMallocCount();
                for (int i = 0; i < iFrames; ++i)
                    cPlain.Frame();
                dPlain = Seconds(t0) / iFrames;
                iPlainMallocs += RetMallocCount() - iBefore;
            }
        }
        adEngine.push_back(dEngine * 1000.0);
        adPlain.push_back(dPlain * 1000.0);
        adRatio.push_back(dEngine / dPlain);
    }

    // The same frames when something joined the tree since the last one.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iFrames; ++i)
        cEngine.SortedFrame();
    double dSorted = Seconds(t0) / iFrames;

    printf("scene: 1000 sprites, 100 lines, 10 texts; %d blocks of %d frames each, taking turns; %s "
           "renderer (%s)\n",
           iBlocks, iFrames, bAccelerated ? "accelerated" : "software", cPlain.RetRendererName());
    printf("engine:      %.3f ms per frame (median of blocks)\n", Median(adEngine));
    printf("plain SDL:   %.3f ms per frame (median of blocks)\n", Median(adPlain));
    printf("ratio:       %.3f median of blocks; quartiles %.3f to %.3f; range %.3f to %.3f\n",
           Median(adRatio), Quantile(adRatio, 0.25), Quantile(adRatio, 0.75), Quantile(adRatio, 0.0),
           Quantile(adRatio, 1.0));
    printf("engine, tree re-sorted every frame: %.3f ms per frame\n", dSorted * 1000.0);
    // Anything here that the plain loop shows too is the renderer's or the driver's, not the engine's.
    printf("allocations while the engine drew %d frames: %ld (the plain loop: %ld)\n", iBlocks * iFrames,
           iMallocs, iPlainMallocs);
    return 0;
}
