// SPDX-License-Identifier: Zlib
#include "kivfont.h"
#include "kivgfx.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kivplat
{
static const int kiFirstGlyph = 32;
static const int kiLastGlyph = 126;
static const int kiNumGlyphs = kiLastGlyph - kiFirstGlyph + 1;

struct Glyph
{
    int iAtlasX, iAtlasY, iW, iH; // region of the atlas
    int iOriginX;                 // where the pen sits inside the region
    int iAdvance;
};

// A face opens when first measured or drawn, and rasterises a glyph into its atlas when a text about
// to show first has it: a face made for a text that stays hidden costs nothing, and one that shows
// costs the glyphs its texts use.
class FontFace
{
  public:
    enum EState
    {
        ES_Waiting,
        ES_Open,
        ES_Failed
    };
    int miHeight = 0;
    EState meState = ES_Waiting;
    GfxDevice* mpDevice = nullptr;
    TTF_Font* mpFont = nullptr;     // open for the glyphs still to come
    Texture* mpAtlas = nullptr;     // made with the first glyph, as tall as the rows so far
    std::vector<uint32_t> maiAtlas; // its pixels, kept so that it can grow
    int miAtlasRows = 0;
    int miPenX = 0, miPenY = 0, miRowH = 0; // where the next glyph goes
    Glyph masGlyphs[kiNumGlyphs] = {};
    bool mabPlaced[kiNumGlyphs] = {}; // rasterised, or known to have no image
    int miTabWidth = 0;
};

static const int kiAtlasWidth = 1024;

static std::vector<FontFace*> gapFaces;
static std::string gsFontFile;
static bool gbTTFUp = false;

void SetFontFile(const char* szFile)
{
    gsFontFile = szFile ? szFile : "";
}

const char* RetFontFile()
{
    return gsFontFile.c_str();
}

static TTF_Font* OpenAtCellHeight(int iHeight)
{
    TTF_Font* pFont = TTF_OpenFont(gsFontFile.c_str(), iHeight);
    if (!pFont)
        return nullptr;
    // Whole point sizes miss some cell heights; the resolution is free to choose, so search it.
    int iBestDpi = 72, iBestDiff = 1 << 30;
    for (int iDpi = 40; iDpi <= 100; ++iDpi)
    {
        if (TTF_SetFontSizeDPI(pFont, iHeight, iDpi, iDpi) != 0)
            continue;
        int iDiff = TTF_FontHeight(pFont) - iHeight;
        if (iDiff < 0)
            iDiff = -iDiff;
        if (iDiff < iBestDiff)
        {
            iBestDiff = iDiff;
            iBestDpi = iDpi;
            if (iDiff == 0)
                break;
        }
    }
    TTF_SetFontSizeDPI(pFont, iHeight, iBestDpi, iBestDpi);
    TTF_SetFontHinting(pFont, TTF_HINTING_NORMAL);
    return pFont;
}

// Opens the face and takes every glyph's metrics; false when that cannot be done.
static bool OpenFace(FontFace* pFace)
{
    if (!gbTTFUp)
    {
        if (TTF_Init() != 0)
            return false;
        gbTTFUp = true;
    }
    TTF_Font* pFont = OpenAtCellHeight(pFace->miHeight);
    if (!pFont)
        return false;
    pFace->mpFont = pFont;
    for (int i = 0; i < kiNumGlyphs; ++i)
    {
        Glyph& g = pFace->masGlyphs[i];
        Uint16 iChar = static_cast<Uint16>(kiFirstGlyph + i);
        int iMinX = 0, iMaxX = 0, iMinY = 0, iMaxY = 0, iAdvance = 0;
        // A glyph without metrics, and the space, have no image.
        if (TTF_GlyphMetrics(pFont, iChar, &iMinX, &iMaxX, &iMinY, &iMaxY, &iAdvance) != 0)
        {
            pFace->mabPlaced[i] = true;
            continue;
        }
        g.iAdvance = iAdvance;
        // The glyph image starts at the leftmost of the pen and the ink.
        g.iOriginX = iMinX < 0 ? iMinX : 0;
        pFace->mabPlaced[i] = iChar == ' ';
    }
    int iXAdvance = pFace->masGlyphs['x' - kiFirstGlyph].iAdvance;
    pFace->miTabWidth = 8 * (iXAdvance > 0 ? iXAdvance : pFace->miHeight / 2);
    return true;
}

static bool RetIsReady(FontFace* pFace)
{
    if (!pFace)
        return false;
    if (pFace->meState == FontFace::ES_Waiting)
        pFace->meState = OpenFace(pFace) ? FontFace::ES_Open : FontFace::ES_Failed;
    return pFace->meState == FontFace::ES_Open;
}

static int GlyphIndex(unsigned char c)
{
    return (c < kiFirstGlyph || c > kiLastGlyph ? '?' : c) - kiFirstGlyph;
}

// Makes the atlas at least iRows tall, its pixels kept; false when no texture that size can be had.
static bool GrowAtlas(FontFace* pFace, int iRows)
{
    if (iRows <= pFace->miAtlasRows && pFace->mpAtlas)
        return true;
    int iNewRows = std::max(iRows, pFace->miAtlasRows * 2);
    pFace->maiAtlas.resize(static_cast<size_t>(kiAtlasWidth) * iNewRows, 0);
    Texture* pAtlas = pFace->mpDevice->CreateTexture(kiAtlasWidth, iNewRows, pFace->maiAtlas.data());
    if (!pAtlas)
    {
        pFace->maiAtlas.resize(static_cast<size_t>(kiAtlasWidth) * pFace->miAtlasRows);
        return false;
    }
    if (pFace->mpAtlas)
        pFace->mpDevice->ReleaseTexture(pFace->mpAtlas);
    pFace->mpAtlas = pAtlas;
    pFace->miAtlasRows = iNewRows;
    return true;
}

// Rasterises into the atlas the glyphs of the text that it does not hold yet, row after row across it.
static void PlaceGlyphs(FontFace* pFace, const char* szText)
{
    const SDL_Color sWhite = {255, 255, 255, 255};
    int iDirtyTop = INT_MAX, iDirtyBottom = 0;
    Texture* pBefore = pFace->mpAtlas;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p; ++p)
    {
        if (*p == '\n' || *p == '\r' || *p == '\t')
            continue;
        int i = GlyphIndex(*p);
        if (pFace->mabPlaced[i])
            continue;
        pFace->mabPlaced[i] = true;
        Glyph& g = pFace->masGlyphs[i];
        SDL_Surface* pGlyph =
            TTF_RenderGlyph_Blended(pFace->mpFont, static_cast<Uint16>(kiFirstGlyph + i), sWhite);
        if (!pGlyph)
            continue;
        int iX = pFace->miPenX, iY = pFace->miPenY, iRowH = pFace->miRowH;
        if (iX + pGlyph->w > kiAtlasWidth)
        {
            iX = 0;
            iY += iRowH + 1;
            iRowH = 0;
        }
        SDL_Surface* pAtlas = nullptr;
        if (GrowAtlas(pFace, iY + std::max(iRowH, pGlyph->h) + 1))
            pAtlas =
                SDL_CreateRGBSurfaceWithFormatFrom(pFace->maiAtlas.data(), kiAtlasWidth, pFace->miAtlasRows,
                                                   32, kiAtlasWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        if (pAtlas)
        {
            SDL_SetSurfaceBlendMode(pGlyph, SDL_BLENDMODE_NONE);
            SDL_Rect sDst = {iX, iY, 0, 0};
            SDL_BlitSurface(pGlyph, nullptr, pAtlas, &sDst);
            SDL_FreeSurface(pAtlas);
            g.iAtlasX = iX;
            g.iAtlasY = iY;
            g.iW = pGlyph->w;
            g.iH = pGlyph->h;
            pFace->miPenX = iX + g.iW + 1;
            pFace->miPenY = iY;
            pFace->miRowH = std::max(iRowH, g.iH);
            iDirtyTop = std::min(iDirtyTop, iY);
            iDirtyBottom = std::max(iDirtyBottom, std::min(iY + g.iH, pFace->miAtlasRows));
        }
        SDL_FreeSurface(pGlyph);
    }
    // A grown atlas was made from the pixels as they stood; otherwise only the rows written go up.
    if (pFace->mpAtlas && pFace->mpAtlas == pBefore && iDirtyTop < iDirtyBottom)
        pFace->mpDevice->UpdateTexture(pFace->mpAtlas, 0, iDirtyTop, kiAtlasWidth, iDirtyBottom - iDirtyTop,
                                       pFace->maiAtlas.data() + static_cast<size_t>(iDirtyTop) * kiAtlasWidth,
                                       kiAtlasWidth);
    else if (pFace->mpAtlas && iDirtyTop < iDirtyBottom)
        pFace->mpDevice->UpdateTexture(pFace->mpAtlas, 0, 0, kiAtlasWidth, pFace->miAtlasRows,
                                       pFace->maiAtlas.data(), kiAtlasWidth);
}

FontFace* AcquireFontFace(GfxDevice* pDevice, int iHeight)
{
    for (FontFace* pFace : gapFaces)
        if (pFace->miHeight == iHeight)
            return pFace;
    if (!pDevice || gsFontFile.empty() || iHeight <= 0 || iHeight > 1000)
        return nullptr;
    FontFace* pFace = new FontFace();
    pFace->miHeight = iHeight;
    pFace->mpDevice = pDevice;
    gapFaces.push_back(pFace);
    return pFace;
}

bool PrepareText(FontFace* pFace, const char* szText)
{
    if (!RetIsReady(pFace))
        return false;
    if (szText)
        PlaceGlyphs(pFace, szText);
    return true;
}

void FreeAllFontFaces(GfxDevice* pDevice)
{
    for (FontFace* pFace : gapFaces)
    {
        if (pDevice && pFace->mpAtlas)
            pDevice->ReleaseTexture(pFace->mpAtlas);
        if (pFace->mpFont)
            TTF_CloseFont(pFace->mpFont);
        delete pFace;
    }
    gapFaces.clear();
    gapFaces.shrink_to_fit();
    if (gbTTFUp)
    {
        TTF_Quit();
        gbTTFUp = false;
    }
}

int RetCellHeight(const FontFace* pFace)
{
    return pFace ? pFace->miHeight : 0;
}

static const Glyph& GlyphOf(const FontFace* pFace, unsigned char c)
{
    return pFace->masGlyphs[GlyphIndex(c)];
}

static int NextTabStop(const FontFace* pFace, int iX)
{
    return (iX / pFace->miTabWidth + 1) * pFace->miTabWidth;
}

void MeasureText(FontFace* pFace, const char* szText, int& iWidth, int& iHeight)
{
    iWidth = iHeight = 0;
    if (!szText || !RetIsReady(pFace))
        return;
    int iLines = 1, iX = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p; ++p)
    {
        if (*p == '\n')
        {
            ++iLines;
            iX = 0;
            continue;
        }
        if (*p == '\r')
            continue;
        iX = *p == '\t' ? NextTabStop(pFace, iX) : iX + GlyphOf(pFace, *p).iAdvance;
        if (iX > iWidth)
            iWidth = iX;
    }
    iHeight = iLines * pFace->miHeight;
}

void DrawText(GfxDevice* pDevice, FontFace* pFace, const char* szText, int iLeft, int iTop, uint32_t iColour)
{
    if (!pDevice || !szText || !RetIsReady(pFace))
        return;
    // Glyphs go to the device in batches, so that a renderer can draw many in one go.
    const int kiBatch = 64;
    int aaiRegions[kiBatch][6];
    int iRegions = 0;
    int iX = 0, iY = iTop;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p; ++p)
    {
        if (*p == '\n')
        {
            iX = 0;
            iY += pFace->miHeight;
            continue;
        }
        if (*p == '\r')
            continue;
        if (*p == '\t')
        {
            iX = NextTabStop(pFace, iX);
            continue;
        }
        // Drawn without PrepareText first: the rest of the text's glyphs come in here. A grown atlas
        // keeps every glyph where it was, so regions already gathered stay right.
        if (!pFace->mabPlaced[GlyphIndex(*p)])
            PlaceGlyphs(pFace, reinterpret_cast<const char*>(p));
        const Glyph& g = GlyphOf(pFace, *p);
        if (g.iW > 0)
        {
            int* ai = aaiRegions[iRegions++];
            ai[0] = g.iAtlasX;
            ai[1] = g.iAtlasY;
            ai[2] = g.iW;
            ai[3] = g.iH;
            ai[4] = iLeft + iX + g.iOriginX;
            ai[5] = iY;
            if (iRegions == kiBatch)
            {
                pDevice->DrawTextureRegions(pFace->mpAtlas, aaiRegions, iRegions, iColour);
                iRegions = 0;
            }
        }
        iX += g.iAdvance;
    }
    if (iRegions > 0)
        pDevice->DrawTextureRegions(pFace->mpAtlas, aaiRegions, iRegions, iColour);
}
} // namespace kivplat
