// SPDX-License-Identifier: Zlib
// The title screen drawn by the plainest SDL program, to set the game's idle cost and start-up against:
// the pictures listed by build/bench_title, one after another a fifth of a second each, at the
// display's rate, with the renderer the game itself would pick. Each text becomes a texture once.
//   plain_title LIST FONTFILE SECONDS     draws the title for that long
//   plain_title                           opens the window, presents one cleared frame, ends
// Built by bench/bench_idle.sh and bench/bench_start.sh with SDL2 and SDL2_ttf alone.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Reads the whole list into memory before the clock starts, so that the timed loop only replays
// it. Each F line opens a new vector of SDraw, and the S, L and T lines after it are resolved into
// a texture with a rectangle, or into four ready vertices. The two maps in main own the textures
// and fonts; an SDraw only borrows its texture pointer, so the maps must stay filled until
// playback ends.
struct SDraw
{
    char cKind;
    SDL_Texture* pTexture;
    SDL_FRect sRect;
    double dAngle;
    SDL_Color sColour;
    SDL_Vertex asQuad[4];
};

// Alpha comes first here, as in the list, but last in SDL_Color. The parts must lie in 0 to 1, as
// a larger product would not fit Uint8; fractions are cut, so 0.5 gives 127.
static SDL_Color Colour(float fA, float fR, float fG, float fB)
{
    return SDL_Color{static_cast<Uint8>(fR * 255.0f), static_cast<Uint8>(fG * 255.0f),
                     static_cast<Uint8>(fB * 255.0f), static_cast<Uint8>(fA * 255.0f)};
}

int main(int argc, char** argv)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* pWindow = SDL_CreateWindow("KIV Engine - ZUB", SDL_WINDOWPOS_UNDEFINED,
                                           SDL_WINDOWPOS_UNDEFINED, 480, 640, SDL_WINDOW_SHOWN);
    SDL_Renderer* pRenderer =
        SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software renderer is the fallback where no accelerated one with vsync can be had.
    if (!pRenderer)
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!pRenderer)
        return 1;
    // Leaves before SDL_ttf and the list are touched, so a start-up timing covers only the window,
    // the renderer and one present.
    if (argc < 4)
    {
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        SDL_RenderPresent(pRenderer);
        SDL_Quit();
        return 0;
    }

    TTF_Init();
    // Fonts are keyed by text height. Textures are keyed by file name for sprites, and by height
    // and text for texts.
    std::map<int, TTF_Font*> mFonts;
    std::map<std::string, SDL_Texture*> mTextures;
    std::vector<std::vector<SDraw>> aaPictures;
    FILE* pList = fopen(argv[1], "r");
    if (!pList)
        return 1;
    char szLine[1024];
    while (fgets(szLine, sizeof(szLine), pList))
    {
        szLine[strcspn(szLine, "\n")] = 0;
        // Zeroed for each line, so a field its kind does not use stays null or 0.
        SDraw s = {};
        s.cKind = szLine[0];
        float fA, fR, fG, fB;
        if (s.cKind == 'F')
        {
            aaPictures.emplace_back();
            continue;
        }
        // A draw before the first F has no picture to go into, and back() on an empty vector is
        // undefined.
        if (aaPictures.empty())
            continue;
        if (s.cKind == 'S')
        {
            char szFile[256];
            float fX, fY, fW, fH;
            // All ten fields must be read or the line is skipped. The width 255 leaves room in
            // szFile for the closing zero.
            if (sscanf(szLine, "S %255s %f %f %f %f %lf %f %f %f %f", szFile, &fX, &fY, &fW, &fH, &s.dAngle,
                       &fA, &fR, &fG, &fB) != 10)
                continue;
            // A reference into the map: a new name starts as null, and the assignment below fills
            // the cache itself. After a failed load it stays null, so the next line with that name
            // tries again.
            SDL_Texture*& rpTexture = mTextures[szFile];
            if (!rpTexture)
            {
                SDL_Surface* pBmp = SDL_LoadBMP(szFile);
                if (!pBmp)
                    continue;
                // The key must be set before the texture is made, since SDL turns keyed pixels
                // transparent during that conversion.
                SDL_SetColorKey(pBmp, SDL_TRUE, SDL_MapRGB(pBmp->format, 255, 0, 255));
                rpTexture = SDL_CreateTextureFromSurface(pRenderer, pBmp);
                SDL_FreeSurface(pBmp);
            }
            s.pTexture = rpTexture;
            // The list gives the centre, SDL wants the top left corner: centre 100 and width 32
            // start at 84.
            s.sRect = SDL_FRect{fX - fW / 2, fY - fH / 2, fW, fH};
            s.sColour = Colour(fA, fR, fG, fB);
        }
        else if (s.cKind == 'L')
        {
            float fX0, fY0, fX1, fY1, fThickness;
            int iExtend;
            if (sscanf(szLine, "L %f %f %f %f %f %d %f %f %f %f", &fX0, &fY0, &fX1, &fY1, &fThickness,
                       &iExtend, &fA, &fR, &fG, &fB) != 10)
                continue;
            float fDX = fX1 - fX0, fDY = fY1 - fY0;
            float fLength = SDL_sqrtf(fDX * fDX + fDY * fDY);
            // Without a length there is no direction, and the division below would give NaN.
            if (fLength == 0.0f)
                continue;
            // Half the thickness along the line's direction. From (0,0) to (10,0) with thickness 4
            // this is (2,0): the corners lie at y 2 and -2, and extended ends run from x -2 to 12.
            float fNX = fDX / fLength * fThickness / 2, fNY = fDY / fLength * fThickness / 2;
            if (iExtend)
            {
                fX0 -= fNX, fY0 -= fNY, fX1 += fNX, fY1 += fNY;
            }
            SDL_FPoint asCorner[4] = {{fX0 - fNY, fY0 + fNX},
                                      {fX0 + fNY, fY0 - fNX},
                                      {fX1 + fNY, fY1 - fNX},
                                      {fX1 - fNY, fY1 + fNX}};
            for (int i = 0; i < 4; ++i)
                s.asQuad[i] = SDL_Vertex{asCorner[i], Colour(fA, fR, fG, fB), SDL_FPoint{0, 0}};
        }
        else if (s.cKind == 'T')
        {
            int iHeight, iAlignment, iEnd = 0;
            float fX, fY;
            // %n is not counted in the result, hence 8 and not 9. The blank before it skips the
            // separator, so iEnd is where the text begins; a line with no text is skipped.
            if (sscanf(szLine, "T %d %f %f %d %f %f %f %f %n", &iHeight, &fX, &fY, &iAlignment, &fA, &fR, &fG,
                       &fB, &iEnd) < 8 ||
                !szLine[iEnd])
                continue;
            TTF_Font*& rpFont = mFonts[iHeight];
            // Multiplied before dividing, all in whole numbers: height 20 opens the font at 520 /
            // 30 = 17.
            if (!rpFont)
                rpFont = TTF_OpenFont(argv[2], iHeight * 26 / 30);
            // The height is part of the key because the same words at two sizes need two textures.
            std::string sKey = std::to_string(iHeight) + " " + (szLine + iEnd);
            SDL_Texture*& rpTexture = mTextures[sKey];
            if (!rpTexture && rpFont)
            {
                // Rendered in white, so that the colour modulation at draw time gives the tint and
                // one texture serves every colour of that text.
                SDL_Surface* pText =
                    TTF_RenderUTF8_Blended(rpFont, szLine + iEnd, SDL_Color{255, 255, 255, 255});
                if (!pText)
                    continue;
                rpTexture = SDL_CreateTextureFromSurface(pRenderer, pText);
                SDL_FreeSurface(pText);
            }
            if (!rpTexture)
                continue;
            int iW, iH;
            SDL_QueryTexture(rpTexture, nullptr, nullptr, &iW, &iH);
            // Centred on its position, as every text of the game is.
            s.pTexture = rpTexture;
            // Whole-number arithmetic keeps the text on whole pixels: x 240 with width 101 starts
            // at 190.
            s.sRect = SDL_FRect{static_cast<float>(static_cast<int>(fX) - iW / 2),
                                static_cast<float>(static_cast<int>(fY) - iH / 2), static_cast<float>(iW),
                                static_cast<float>(iH)};
            s.sColour = Colour(fA, fR, fG, fB);
        }
        else
            continue;
        aaPictures.back().push_back(s);
    }
    fclose(pList);
    // An empty list must end here, because the picture index below is taken modulo the number of
    // pictures.
    if (aaPictures.empty())
        return 1;

    double dSeconds = atof(argv[3]);
    Uint64 iFrequency = SDL_GetPerformanceFrequency();
    Uint64 iStart = SDL_GetPerformanceCounter();
    long iFrames = 0;
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static const int aiQuad[6] = {0, 1, 2, 0, 2, 3};
    for (bool bRunning = true; bRunning;)
    {
        SDL_Event sEvent;
        while (SDL_PollEvent(&sEvent))
            if (sEvent.type == SDL_QUIT)
                bRunning = false;
        double dNow =
            static_cast<double>(SDL_GetPerformanceCounter() - iStart) / static_cast<double>(iFrequency);
        if (dNow >= dSeconds)
            break;
        // The list repeats when it runs out: with 60 pictures, 12.1 s gives index 60, which wraps
        // to 0.
        const std::vector<SDraw>& asPicture = aaPictures[static_cast<size_t>(dNow / 0.2) % aaPictures.size()];
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        for (const SDraw& s : asPicture)
        {
            if (s.cKind == 'L')
            {
                SDL_RenderGeometry(pRenderer, nullptr, s.asQuad, 4, aiQuad, 6);
                continue;
            }
            // Modulation is kept in the texture, and several draws may share one, so it is set
            // again before each copy.
            SDL_SetTextureColorMod(s.pTexture, s.sColour.r, s.sColour.g, s.sColour.b);
            SDL_SetTextureAlphaMod(s.pTexture, s.sColour.a);
            SDL_RenderCopyExF(pRenderer, s.pTexture, nullptr, &s.sRect, s.dAngle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(pRenderer);
        ++iFrames;
    }
    printf("plain_title: %ld frames in %.1f s\n", iFrames, dSeconds);
    // Textures go before their renderer, and fonts before TTF_Quit. A font that failed to open is
    // still in the map as null.
    for (auto& r : mTextures)
        SDL_DestroyTexture(r.second);
    for (auto& r : mFonts)
        if (r.second)
            TTF_CloseFont(r.second);
    TTF_Quit();
    SDL_DestroyRenderer(pRenderer);
    SDL_DestroyWindow(pWindow);
    SDL_Quit();
    return 0;
}
