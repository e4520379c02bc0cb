// Frame time of one scene (1000 bullet-sized sprites, 100 lines, 10 texts) drawn through the engine,
// against the same picture from the plainest SDL_Renderer loop, on the software renderer; and the
// allocations made while the engine draws.
//   build/bench_render [frames]
#include "kivharness.h"
#include "malloccount.h"

#include "ckivwindow.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// Builds one random scene and times it through two drawing paths that share nothing but the scene
// data. main passes the same SScene first to the engine path, which puts each item in a render
// tree and lets the harness run frames, and then to a bare SDL path with its own window, renderer
// and textures. Both run untimed frames before starting the clock and return seconds per frame, so
// their quotient is a fair ratio. The engine path also hands back an allocation count and the
// frame time when an object is added before each frame.
struct SScene
{
    std::vector<CKivVector2> acSprites;
    std::vector<CKivVector2> acLineStarts, acLineEnds;
};

// The fixed seed repeats the scene from run to run with the same build. Positions keep 10 pixels
// clear of the edges of a 480 by 640 window.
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
        // The start must already be in its list, since back() reads it. The offset is a tenth of a
        // point measured from the window's centre, so an end lies at most 23 pixels across and 31
        // down or up from its start: a draw of (340, 120) gives (10, -20).
        s.acLineEnds.emplace_back(s.acLineStarts.back() +
                                  CKivVector2(cX(cRandom) - 240.0f, cY(cRandom) - 320.0f) * 0.1f);
    }
    return s;
}

// A steady clock never jumps when the system time is set, so a difference can't come out negative.
static double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Returns seconds per frame for an unchanged tree; iMallocs is the total over those iFrames
// frames, not per frame, and dSortedFrame is seconds per frame for the second loop. The harness is
// local, so it is destroyed before PlainFrames starts SDL for itself.
static double EngineFrames(const SScene& s, int iFrames, long& iMallocs, double& dSortedFrame)
{
    EngineHarness cEngine;
    CKivSystem* pcSystem = cEngine.System();
    gpDevice->SetFrameCapture(false);
    IKivRenderTree* pcTree = pcSystem->CreateRenderTree();
    pcSystem->SetActiveRenderTree(pcTree);
    pcSystem->SetClearColour(gcColourBlack);
    IKivTexture* pcBullet = pcSystem->LoadTexture("Gfx/Bullet.bmp");
    for (const CKivVector2& c : s.acSprites)
    {
        IKivSprite* pcSprite = pcSystem->CreateSprite(c, 5, pcBullet);
        // Layers 202, 200 and 100 for lines, sprites and texts match the order in which
        // PlainFrames draws them.
        pcSprite->SetLayer(200);
        pcTree->AddRenderObject(pcSprite);
    }
    for (size_t i = 0; i < s.acLineStarts.size(); ++i)
    {
        IKivLine* pcLine = pcSystem->CreateLine(s.acLineStarts[i], s.acLineEnds[i], 0);
        pcLine->SetThickness(3.0f);
        pcLine->SetLayer(202);
        pcTree->AddRenderObject(pcLine);
    }
    IKivFont* pcFont = pcSystem->CreateFont(30);
    for (int i = 0; i < 10; ++i)
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "Text number %d", i);
        IKivText* pcText = pcSystem->CreateText(CKivVector2(240.0f, 40.0f + 60.0f * i), 5, pcFont, sz);
        pcText->SetLayer(100);
        pcTree->AddRenderObject(pcText);
    }
    // Costs paid only by early frames fall in these 20, outside both the clock and the allocation
    // count.
    for (int i = 0; i < 20; ++i)
        cEngine.Frame();
    long iBefore = RetMallocCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iFrames; ++i)
        cEngine.Frame();
    double dSeconds = Seconds(t0);
    // Read before pcExtra is created, so that sprite is not counted.
    iMallocs = RetMallocCount() - iBefore;

    // The same frames when something joined the tree since the last one (a volley does): the
    // exchange sort runs over all 1111 entries.
    IKivSprite* pcExtra = pcSystem->CreateSprite(CKivVector2(5.0f, 5.0f), 5, pcBullet);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iFrames; ++i)
    {
        pcTree->AddRenderObject(pcExtra);
        cEngine.Frame();
    }
    dSortedFrame = Seconds(t0) / iFrames;
    return dSeconds / iFrames;
}

// Everything that can be prepared once is made before the clock starts; the timed part is
// clearing, drawing and presenting.
static double PlainFrames(const SScene& s, int iFrames)
{
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    SDL_Window* pWindow = SDL_CreateWindow("plain", 0, 0, 480, 640, SDL_WINDOW_SHOWN);
    SDL_Renderer* pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    SDL_Surface* pBmp = SDL_LoadBMP("Gfx/Bullet.bmp");
    // The key must be set before the texture is made, because SDL turns keyed pixels transparent
    // during that conversion.
    SDL_SetColorKey(pBmp, SDL_TRUE, SDL_MapRGB(pBmp->format, 255, 0, 255));
    SDL_Texture* pBullet = SDL_CreateTextureFromSurface(pRenderer, pBmp);
    SDL_FreeSurface(pBmp);
    TTF_Font* pFont = TTF_OpenFont("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", 26);
    if (!pFont)
        pFont = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 26);
    std::vector<SDL_Texture*> apTexts;
    std::vector<SDL_Rect> asTextRects;
    // With neither font found the lists stay empty, and the frames are drawn without texts.
    for (int i = 0; i < 10 && pFont; ++i)
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "Text number %d", i);
        SDL_Surface* pText = TTF_RenderText_Blended(pFont, sz, SDL_Color{255, 255, 255, 255});
        apTexts.push_back(SDL_CreateTextureFromSurface(pRenderer, pText));
        // Centred on the same points the engine's texts are given: a text 100 wide and 30 high
        // with i = 1 starts at (190, 85).
        asTextRects.push_back(SDL_Rect{240 - pText->w / 2, 40 + 60 * i - pText->h / 2, pText->w, pText->h});
        SDL_FreeSurface(pText);
    }
    auto Frame = [&]()
    {
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        for (size_t i = 0; i < s.acLineStarts.size(); ++i)
        {
            // One quad per line, as wide as the engine's.
            CKivVector2 d = s.acLineEnds[i] - s.acLineStarts[i];
            // A normal to the line, 1.5 long, so that adding and subtracting it gives a width of
            // 3. For d = (30, 40) the length is 50, the factor 0.03 and n = (-1.2, 0.9).
            CKivVector2 n = CKivVector2(-d.y, d.x) * (1.5f / d.RetLength());
            SDL_Vertex av[4] = {};
            // The corners go round the outline in order; the index list relies on this to split
            // the quad along the diagonal from 0 to 2 without overlap.
            CKivVector2 ac[4] = {s.acLineStarts[i] + n, s.acLineStarts[i] - n, s.acLineEnds[i] - n,
                                 s.acLineEnds[i] + n};
            for (int k = 0; k < 4; ++k)
            {
                av[k].position = SDL_FPoint{ac[k].x, ac[k].y};
                av[k].color = SDL_Color{255, 255, 255, 255};
            }
            static const int ai[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(pRenderer, nullptr, av, 4, ai, 6);
        }
        for (const CKivVector2& c : s.acSprites)
        {
            // Truncated to whole pixels with 4 on either side of the centre: x = 100.7 covers 96
            // to 104.
            SDL_Rect r = {static_cast<int>(c.x) - 4, static_cast<int>(c.y) - 4, 9, 9};
            SDL_RenderCopy(pRenderer, pBullet, nullptr, &r);
        }
        for (size_t i = 0; i < apTexts.size(); ++i)
            SDL_RenderCopy(pRenderer, apTexts[i], nullptr, &asTextRects[i]);
        SDL_RenderPresent(pRenderer);
    };
    for (int i = 0; i < 20; ++i)
        Frame();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iFrames; ++i)
        Frame();
    // Taken before the clean-up, which must not count as drawing time.
    double dSeconds = Seconds(t0);
    for (SDL_Texture* p : apTexts)
        SDL_DestroyTexture(p);
    if (pFont)
        TTF_CloseFont(pFont);
    // Textures go before the renderer that owns them, and the renderer before its window.
    SDL_DestroyTexture(pBullet);
    SDL_DestroyRenderer(pRenderer);
    SDL_DestroyWindow(pWindow);
    TTF_Quit();
    SDL_Quit();
    return dSeconds / iFrames;
}

int main(int argc, char** argv)
{
    // The final 0 keeps a driver already named in the environment. Both must be set before SDL
    // starts.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int iFrames = argc > 1 ? atoi(argv[1]) : 300;
    SScene s = MakeScene();
    long iMallocs = 0;
    double dSorted = 0.0;
    double dEngine = EngineFrames(s, iFrames, iMallocs, dSorted);
    double dPlain = PlainFrames(s, iFrames);
    printf("scene: 1000 sprites, 100 lines, 10 texts; %d frames, software renderer\n", iFrames);
    printf("engine:      %.3f ms per frame\n", dEngine * 1000.0);
    printf("plain SDL:   %.3f ms per frame\n", dPlain * 1000.0);
    // Above 1 the engine is slower: 2.0 ms against 1.6 ms prints 1.25.
    printf("ratio:       %.2f\n", dEngine / dPlain);
    printf("engine, tree re-sorted every frame: %.3f ms per frame\n", dSorted * 1000.0);
    printf("allocations while the engine drew %d frames: %ld\n", iFrames, iMallocs);
    return 0;
}
