// SPDX-License-Identifier: Zlib
#include "kivfont.h"
#include "kivgfx.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

namespace kivplat
{
// The atlas covers printable ASCII, space to tilde, 95 glyphs in all. A glyph's index is its
// character code minus 32, so 'A' (65) sits at index 33.
static const int kiFirstGlyph = 32;
static const int kiLastGlyph = 126;
static const int kiNumGlyphs = kiLastGlyph - kiFirstGlyph + 1;

// MakeFace fills one of these per character. A width of 0 means there is nothing to draw, yet
// iAdvance may still move the pen, as it does for a space.
struct Glyph
{
    int iAtlasX, iAtlasY, iW, iH; // region of the atlas
    int iOriginX;                 // where the pen sits inside the region
    int iAdvance;
};

// A face is rasterised when it is first needed, so that one made for a text that stays hidden costs
// nothing until it shows.
class FontFace
{
  public:
    // A face leaves ES_Waiting once, in PrepareFontFace, and then keeps its result: a failed face
    // is not tried again.
    enum EState
    {
        ES_Waiting,
        ES_Ready,
        ES_Failed
    };
    int miHeight;
    EState meState;
    // Kept from AcquireFontFace because the atlas texture is made later, when the face is first
    // needed.
    GfxDevice* mpDevice;
    Texture* mpAtlas;
    Glyph masGlyphs[kiNumGlyphs];
    int miTabWidth;
};

// Owns every face handed out by AcquireFontFace; FreeAllFontFaces deletes them.
static std::vector<FontFace*> gapFaces;
static char gszFontFile[1024] = "";
static bool gbFontResolved = false;
static bool gbFontPreferred = false;
static bool gbTTFUp = false;

// The look-up started early, if any: the results above are read only once it is over.
static std::future<void> gcResolving;

// Writes the shared font results without a lock, on the worker thread or on the caller's, so
// readers must go through ResolveFontFile first. Any early return leaves the file name empty,
// which AcquireFontFace takes as having no font.
static void LookUpFont()
{
    if (!FcInit())
        return;
    FcPattern* pPattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial:bold"));
    if (!pPattern)
        return;
    // Both substitutions have to come before the match: they add the configured aliases and fill
    // in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult eResult;
    FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &eResult);
    if (pMatch)
    {
        FcChar8* szFile = nullptr;
        FcChar8* szFamily = nullptr;
        // The string belongs to the match pattern, so it is copied out before that pattern is
        // destroyed.
        if (FcPatternGetString(pMatch, FC_FILE, 0, &szFile) == FcResultMatch)
            snprintf(gszFontFile, sizeof(gszFontFile), "%s", reinterpret_cast<const char*>(szFile));
        // fontconfig always answers with something: the family tells whether it is a real match.
        if (FcPatternGetString(pMatch, FC_FAMILY, 0, &szFamily) == FcResultMatch)
        {
            const char* sz = reinterpret_cast<const char*>(szFamily);
            gbFontPreferred = strcmp(sz, "Arial") == 0 || strcmp(sz, "Liberation Sans") == 0;
        }
        FcPatternDestroy(pMatch);
    }
    FcPatternDestroy(pPattern);
}

void PrepareFonts()
{
    // The future stays valid from the start of the look-up until ResolveFontFile collects it, so a
    // second call starts no second thread.
    if (gbFontResolved || gcResolving.valid())
        return;
    try
    {
        gcResolving = std::async(std::launch::async, LookUpFont);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the look-up happens on first use instead.
    }
}

static void ResolveFontFile()
{
    if (gbFontResolved)
        return;
    // Once get() has run the future is no longer valid, so this flag alone keeps later calls from
    // looking the font up again. The get() also waits for the worker, which makes its writes
    // visible here.
    gbFontResolved = true;
    if (gcResolving.valid())
        gcResolving.get();
    else
        LookUpFont();
}

const char* RetFontFile()
{
    ResolveFontFile();
    return gszFontFile;
}

bool RetFontIsPreferred()
{
    ResolveFontFile();
    return gbFontPreferred;
}

// Opens the font so that its full line height, not its point size, comes as near as possible to
// iHeight pixels. The caller closes the font; null when the file cannot be opened.
static TTF_Font* OpenAtCellHeight(int iHeight)
{
    TTF_Font* pFont = TTF_OpenFont(gszFontFile, iHeight);
    if (!pFont)
        return nullptr;
    // Whole point sizes miss some cell heights; the resolution is free to choose, so search it.
    int iBestDpi = 72, iBestDiff = 1 << 30;
    // At 72 dpi one point is one pixel. For a height of 16, 63 dpi gives an em of 14 pixels, which
    // suits a face whose lines are taller than its em.
    for (int iDpi = 40; iDpi <= 100; ++iDpi)
    {
        if (TTF_SetFontSizeDPI(pFont, iHeight, iDpi, iDpi) != 0)
            continue;
        int iDiff = TTF_FontHeight(pFont) - iHeight;
        if (iDiff < 0)
            iDiff = -iDiff;
        // The strict comparison keeps the lowest resolution among equally good ones.
        if (iDiff < iBestDiff)
        {
            iBestDiff = iDiff;
            iBestDpi = iDpi;
            if (iDiff == 0)
                break;
        }
    }
    // The loop may have ended on a worse resolution than the best one, so the best is set again.
    TTF_SetFontSizeDPI(pFont, iHeight, iBestDpi, iBestDpi);
    TTF_SetFontHinting(pFont, TTF_HINTING_NORMAL);
    // A fallback whose file name does not mention bold gets its weight synthesised; the preferred
    // faces are left as they are.
    if (!gbFontPreferred && !(strstr(gszFontFile, "Bold") || strstr(gszFontFile, "bold")))
        TTF_SetFontStyle(pFont, TTF_STYLE_BOLD);
    return pFont;
}

// Rasterises every glyph into the face's atlas; false when that cannot be done.
static bool MakeFace(FontFace* pFace)
{
    int iHeight = pFace->miHeight;
    // SDL_ttf is started with the first face that is rasterised and stopped in FreeAllFontFaces.
    if (!gbTTFUp)
    {
        if (TTF_Init() != 0)
            return false;
        gbTTFUp = true;
    }
    TTF_Font* pFont = OpenAtCellHeight(iHeight);
    if (!pFont)
        return false;

    GfxDevice* pDevice = pFace->mpDevice;
    // The work takes two passes: the first renders and places every glyph, the second copies them,
    // because the atlas height is known only after the last placement. The surfaces are held here
    // in between.
    SDL_Surface* apGlyphs[kiNumGlyphs] = {};
    const SDL_Color sWhite = {255, 255, 255, 255};
    const int kiAtlasWidth = 1024;
    int iX = 0, iY = 0, iRowH = 0;
    for (int i = 0; i < kiNumGlyphs; ++i)
    {
        Glyph& g = pFace->masGlyphs[i];
        // Cleared first, so that a glyph skipped below keeps a width of 0 and is not drawn.
        memset(&g, 0, sizeof(g));
        Uint16 iChar = static_cast<Uint16>(kiFirstGlyph + i);
        int iMinX = 0, iMaxX = 0, iMinY = 0, iMaxY = 0, iAdvance = 0;
        if (TTF_GlyphMetrics(pFont, iChar, &iMinX, &iMaxX, &iMinY, &iMaxY, &iAdvance) != 0)
            continue;
        g.iAdvance = iAdvance;
        if (iChar == ' ')
            continue;
        SDL_Surface* pGlyph = TTF_RenderGlyph_Blended(pFont, iChar, sWhite);
        if (!pGlyph)
            continue;
        apGlyphs[i] = pGlyph;
        // The glyph image starts at the leftmost of the pen and the ink.
        g.iOriginX = iMinX < 0 ? iMinX : 0;
        g.iW = pGlyph->w;
        g.iH = pGlyph->h;
        // Glyphs fill rows from left to right. With iX at 1000, a glyph 30 wide would end at 1030,
        // past 1024, so it opens a new row below the tallest glyph of the current one.
        if (iX + g.iW > kiAtlasWidth)
        {
            iX = 0;
            iY += iRowH + 1;
            iRowH = 0;
        }
        g.iAtlasX = iX;
        g.iAtlasY = iY;
        // The extra pixel, here and between rows, keeps neighbouring glyphs from touching.
        iX += g.iW + 1;
        if (g.iH > iRowH)
            iRowH = g.iH;
    }
    int iAtlasHeight = iY + iRowH + 1;
    SDL_Surface* pAtlas =
        SDL_CreateRGBSurfaceWithFormat(0, kiAtlasWidth, iAtlasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pAtlas)
    {
        SDL_FillRect(pAtlas, nullptr, 0);
        for (int i = 0; i < kiNumGlyphs; ++i)
        {
            if (!apGlyphs[i])
                continue;
            // Without blending the pixels are copied with their alpha. Blending them onto the
            // transparent atlas would darken the white of the soft edges.
            SDL_SetSurfaceBlendMode(apGlyphs[i], SDL_BLENDMODE_NONE);
            SDL_Rect sDst = {pFace->masGlyphs[i].iAtlasX, pFace->masGlyphs[i].iAtlasY, 0, 0};
            SDL_BlitSurface(apGlyphs[i], nullptr, pAtlas, &sDst);
        }
        pFace->mpAtlas =
            pDevice->CreateTexture(kiAtlasWidth, iAtlasHeight, static_cast<const uint32_t*>(pAtlas->pixels));
        SDL_FreeSurface(pAtlas);
    }
    for (int i = 0; i < kiNumGlyphs; ++i)
        if (apGlyphs[i])
            SDL_FreeSurface(apGlyphs[i]);
    // A tab is eight 'x' advances wide, so 7 pixels give 56. Half the cell height stands in when
    // 'x' has no advance.
    int iXAdvance = pFace->masGlyphs['x' - kiFirstGlyph].iAdvance;
    pFace->miTabWidth = 8 * (iXAdvance > 0 ? iXAdvance : iHeight / 2);
    TTF_CloseFont(pFont);
    return pFace->mpAtlas != nullptr;
}

// Faces are found by height alone. A new one is only recorded, with no file opened, so a non-null
// result does not yet mean that the face can draw. The list keeps ownership.
FontFace* AcquireFontFace(GfxDevice* pDevice, int iHeight)
{
    for (FontFace* pFace : gapFaces)
        if (pFace->miHeight == iHeight)
            return pFace;
    ResolveFontFile();
    if (!pDevice || !gszFontFile[0] || iHeight <= 0 || iHeight > 1000)
        return nullptr;
    FontFace* pFace = new FontFace();
    pFace->miHeight = iHeight;
    pFace->meState = FontFace::ES_Waiting;
    pFace->mpDevice = pDevice;
    pFace->mpAtlas = nullptr;
    gapFaces.push_back(pFace);
    return pFace;
}

// The gate in front of all glyph data: MeasureText and DrawText both pass through it, and the
// first call for a face does the slow rasterising.
bool PrepareFontFace(FontFace* pFace)
{
    if (!pFace)
        return false;
    if (pFace->meState == FontFace::ES_Waiting)
        pFace->meState = MakeFace(pFace) ? FontFace::ES_Ready : FontFace::ES_Failed;
    return pFace->meState == FontFace::ES_Ready;
}

// Every face pointer handed out earlier is dangling after this. The resolved font file is kept, so
// faces acquired later need no new look-up.
void FreeAllFontFaces(GfxDevice* pDevice)
{
    for (FontFace* pFace : gapFaces)
    {
        if (pDevice && pFace->mpAtlas)
            pDevice->ReleaseTexture(pFace->mpAtlas);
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

// Works on single bytes: anything outside the atlas range shows as '?', so a two-byte UTF-8
// character appears as two of them.
static const Glyph& GlyphOf(const FontFace* pFace, unsigned char c)
{
    if (c < kiFirstGlyph || c > kiLastGlyph)
        c = '?';
    return pFace->masGlyphs[c - kiFirstGlyph];
}

// Always moves forward: with a tab width of 56, 0 goes to 56, and both 56 and 60 go to 112.
static int NextTabStop(const FontFace* pFace, int iX)
{
    return (iX / pFace->miTabWidth + 1) * pFace->miTabWidth;
}

// Walks the pen as DrawText does, and the two must stay in step for the size to fit the drawing.
// An empty string measures 0 wide and one line high; a null text or an unusable face gives 0 by 0.
void MeasureText(FontFace* pFace, const char* szText, int& iWidth, int& iHeight)
{
    iWidth = iHeight = 0;
    if (!szText || !PrepareFontFace(pFace))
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
        // Skipped so that a CR LF pair counts as one line break.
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
    if (!pDevice || !szText || !PrepareFontFace(pFace))
        return;
    // Glyphs go to the device in batches, so that a renderer can draw many in one go.
    const int kiBatch = 64;
    // Each region is the atlas x, y, width and height, followed by the screen x and y.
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
        const Glyph& g = GlyphOf(pFace, *p);
        if (g.iW > 0)
        {
            int* ai = aaiRegions[iRegions++];
            ai[0] = g.iAtlasX;
            ai[1] = g.iAtlasY;
            ai[2] = g.iW;
            ai[3] = g.iH;
            // iOriginX is 0 or negative and pulls the image left for ink that starts before the
            // pen: with iLeft 10, iX 20 and origin -2 it lands at 28.
            ai[4] = iLeft + iX + g.iOriginX;
            ai[5] = iY;
            // A full batch is sent at once, so the array cannot overflow; 150 visible glyphs go
            // out as 64, 64 and 22.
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
