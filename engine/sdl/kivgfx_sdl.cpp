// SPDX-License-Identifier: Zlib
#include "kivgfx.h"
#include "kivplatform.h"
#include "kivplatform_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kivplat
{
// Rows of a quad that a renderer drawing triangles gets in one piece: whole-pixel rectangles, or runs
// of rows along the same two edges of the quad, given as the trapezoid those edges bound.
struct SpanPiece
{
    int iTop, iBottom;         // rows, the bottom one not included
    int iLeft, iRight;         // a rectangle's columns, the right one not included
    int iLeftEdge, iRightEdge; // a trapezoid's edges of the quad; -1 for a rectangle
};

class Texture
{
  public:
    SDL_Texture* mpTexture;
    int miWidth;
    int miHeight;
    uint32_t miModulation; // colour and alpha modulation set on it, packed ARGB
};

static SDL_Renderer* R(void* p)
{
    return static_cast<SDL_Renderer*>(p);
}

// Whether the renderer is OpenGL placing vertices to 1/256 of a pixel or finer, as Mesa's CPU
// rasteriser and today's graphics cards do: there a trapezoid of a quad's rows fills the same pixels
// as their spans (see FillQuadPieces). The standard allows as coarse as 1/16.
static bool RetPlacesFinely(SDL_Renderer* pRenderer)
{
    SDL_RendererInfo sInfo;
    if (SDL_GetRendererInfo(pRenderer, &sInfo) != 0 || !sInfo.name ||
        (strcmp(sInfo.name, "opengl") != 0 && strcmp(sInfo.name, "opengles2") != 0))
        return false;
    using GetIntegerv = void (*)(unsigned int, int*);
    auto pGetIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    const unsigned int kiSubpixelBits = 0x0D50; // GL_SUBPIXEL_BITS
    int iBits = 0;
    if (pGetIntegerv)
        pGetIntegerv(kiSubpixelBits, &iBits);
    return iBits >= 8;
}

GfxDevice* GfxDevice::Create()
{
    SDL_Window* pWindow = RetSDLWindow();
    if (!pWindow)
    {
        SetLastError("no window to draw into");
        return nullptr;
    }
    // Nearest-neighbour sampling for every texture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const char* szForce = SDL_getenv("KIV_RENDERER");
    bool bSoftwareOnly = szForce && strcmp(szForce, "software") == 0;
    bool bHeadless = RetIsHeadlessDisplay();
    SDL_Renderer* pRenderer = nullptr;
    if (!bSoftwareOnly && !bHeadless)
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!pRenderer)
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!pRenderer)
    {
        SetLastError("%s", SDL_GetError());
        return nullptr;
    }

    // An OpenGL renderer may make the window anew, and the new one has lost its minimum size.
    int iMinW = 0, iMinH = 0;
    SDL_GetWindowMinimumSize(pWindow, &iMinW, &iMinH);
    if (iMinW > 0 && iMinH > 0)
        SDL_SetWindowMinimumSize(pWindow, iMinW, iMinH);

    GfxDevice* pDevice = new GfxDevice();
    pDevice->mpRenderer = pRenderer;
    // The drawing area, whatever the window's size on screen.
    RetClientSize(pDevice->miWidth, pDevice->miHeight);
    pDevice->mbPacing = !bHeadless;
    int iRefresh = 60;
    SDL_DisplayMode sMode;
    if (SDL_GetWindowDisplayMode(pWindow, &sMode) == 0 && sMode.refresh_rate > 0)
        iRefresh = sMode.refresh_rate;
    pDevice->miMinPresentGap = SDL_GetPerformanceFrequency() * 9 / (10 * static_cast<uint64_t>(iRefresh));
    // The software renderer fills rectangles exactly; SDL copies a batch of them to the heap past seven,
    // so batches stay smaller. Elsewhere every batch is a draw of its own, and Mesa's CPU rasteriser
    // behind OpenGL even compiles code anew for each draw of four rectangles or more: there a quad's
    // spans go as the triangles of one draw instead, which cover the same whole pixels.
    SDL_RendererInfo sInfo;
    pDevice->mbSpansAsTriangles =
        !(SDL_GetRendererInfo(pRenderer, &sInfo) == 0 && (sInfo.flags & SDL_RENDERER_SOFTWARE));
    pDevice->mbTrapezoids = pDevice->mbSpansAsTriangles && RetPlacesFinely(pRenderer);
    if (pDevice->mbSpansAsTriangles)
    {
        size_t iRows = static_cast<size_t>(pDevice->miHeight > 0 ? pDevice->miHeight : 1);
        pDevice->mpsSpanVertices = new SDL_Vertex[4 * iRows];
        pDevice->mpiSpanIndices = new int[6 * iRows];
        pDevice->mpsPieces = new SpanPiece[iRows];
        static const int aiQuad[6] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < 6 * iRows; ++i)
            pDevice->mpiSpanIndices[i] = static_cast<int>(4 * (i / 6)) + aiQuad[i % 6];
    }
    pDevice->mpsSpans = new SDL_FRect[static_cast<size_t>(pDevice->miHeight > 0 ? pDevice->miHeight : 1)];
    SDL_SetRenderDrawBlendMode(pRenderer, SDL_BLENDMODE_BLEND);
    MatrixIdentity(pDevice->mmatWorld);
    MatrixIdentity(pDevice->mmatView);
    MatrixIdentity(pDevice->mmatProjection);
    MatrixIdentity(pDevice->mmatViewProjection);
    return pDevice;
}

void GfxDevice::Release()
{
    delete[] mpiCapture;
    delete[] mpsSpans;
    if (mpTarget)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(mpTarget));
    delete[] mpsSpanVertices;
    delete[] mpiSpanIndices;
    delete[] mpsPieces;
    if (mpRenderer)
        SDL_DestroyRenderer(R(mpRenderer));
    delete this;
}

Texture* GfxDevice::CreateTexture(int iWidth, int iHeight, const uint32_t* piPixels)
{
    SDL_Texture* pTex =
        SDL_CreateTexture(R(mpRenderer), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, iWidth, iHeight);
    if (!pTex)
        return nullptr;
    SDL_UpdateTexture(pTex, nullptr, piPixels, iWidth * 4);
    SDL_SetTextureBlendMode(pTex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(pTex, SDL_ScaleModeNearest);
    Texture* pTexture = new Texture();
    pTexture->mpTexture = pTex;
    pTexture->miWidth = iWidth;
    pTexture->miHeight = iHeight;
    pTexture->miModulation = 0xFFFFFFFFu; // what a new texture starts with
    return pTexture;
}

void GfxDevice::UpdateTexture(Texture* pTexture, int iX, int iY, int iW, int iH, const uint32_t* piPixels,
                              int iStride)
{
    if (!pTexture)
        return;
    SDL_Rect sRect = {iX, iY, iW, iH};
    SDL_UpdateTexture(pTexture->mpTexture, &sRect, piPixels, iStride * 4);
}

void GfxDevice::ReleaseTexture(Texture* pTexture)
{
    if (!pTexture)
        return;
    if (mpTexture == pTexture)
        mpTexture = nullptr;
    SDL_DestroyTexture(pTexture->mpTexture);
    delete pTexture;
}

// A window larger than the drawing area (scaled, full screen) gets the frame drawn at the area's own
// size into a texture, which the present then scales up as one picture: every pixel stays where it is.
void GfxDevice::ChooseTarget()
{
    SDL_Renderer* pRenderer = R(mpRenderer);
    int iW = 0, iH = 0;
    SDL_GetRendererOutputSize(pRenderer, &iW, &iH);
    bool bScaled = iW != miWidth || iH != miHeight;
    if (bScaled && !mpTarget)
    {
        mpTarget = SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, miWidth,
                                     miHeight);
        if (!mpTarget)
            bScaled = false; // drawn straight to the window then, unscaled
    }
    // The present took the target away; an unscaled window keeps drawing where it did.
    if (bScaled || mbScaled)
        SDL_SetRenderTarget(pRenderer, bScaled ? static_cast<SDL_Texture*>(mpTarget) : nullptr);
    mbScaled = bScaled;
}

void GfxDevice::PresentScaled()
{
    SDL_Renderer* pRenderer = R(mpRenderer);
    SDL_Texture* pTarget = static_cast<SDL_Texture*>(mpTarget);
    SDL_SetRenderTarget(pRenderer, nullptr);
    int iW = 0, iH = 0;
    SDL_GetRendererOutputSize(pRenderer, &iW, &iH);
    // Centred on black; smooth scaling only when no whole factor is used.
    SDL_Rect sDst = PlaceArea(iW, iH, miWidth, miHeight, RetFillsScreen());
    bool bWhole = sDst.w % miWidth == 0 && sDst.h % miHeight == 0;
    SDL_SetTextureScaleMode(pTarget, bWhole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(pRenderer);
    SDL_SetTextureBlendMode(pTarget, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(pRenderer, pTarget, nullptr, &sDst);
    if (mpiCapture)
    {
        // Tests read the window as the player sees it, too.
        mvWindowCapture.resize(static_cast<size_t>(iW) * static_cast<size_t>(iH));
        miWindowCaptureW = iW;
        miWindowCaptureH = iH;
        SDL_RenderReadPixels(pRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, mvWindowCapture.data(), iW * 4);
    }
}

uint32_t GfxDevice::RetCapturedWindowPixel(int iX, int iY) const
{
    if (!mbScaled)
        return RetCapturedPixel(iX, iY);
    if (iX < 0 || iY < 0 || iX >= miWindowCaptureW || iY >= miWindowCaptureH)
        return 0;
    return mvWindowCapture[static_cast<size_t>(iY) * miWindowCaptureW + iX];
}

void GfxDevice::Clear(uint32_t iColour)
{
    ChooseTarget();
    SDL_Renderer* pRenderer = R(mpRenderer);
    SDL_SetRenderDrawColor(pRenderer, (iColour >> 16) & 0xFF, (iColour >> 8) & 0xFF, iColour & 0xFF,
                           (iColour >> 24) & 0xFF);
    SDL_RenderClear(pRenderer);
}

void GfxDevice::BeginScene() {}

void GfxDevice::EndScene() {}

void GfxDevice::Present()
{
    SDL_Renderer* pRenderer = R(mpRenderer);
    if (mpiCapture)
        SDL_RenderReadPixels(pRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, mpiCapture, miWidth * 4);
    if (mbScaled)
        PresentScaled();
    SDL_RenderPresent(pRenderer);
    ++msStats.iFrames;
    msStats.iPresentedAt = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    // The page shows the frame once control is back with it; it comes back at the next one.
    if (mbPacing)
        web::WaitForNextFrame();
    return;
#endif
    if (!mbPacing)
        return;
    // Presents never come closer together than nine tenths of a refresh: a renderer that waits for
    // the display is untouched, one that does not (or only says it does) sleeps instead of spinning.
    uint64_t iFrequency = SDL_GetPerformanceFrequency();
    uint64_t iNow = SDL_GetPerformanceCounter();
    if (miLastPresent != 0 && iNow - miLastPresent < miMinPresentGap)
    {
        uint64_t iWaitMs = (miMinPresentGap - (iNow - miLastPresent)) * 1000 / iFrequency;
        if (iWaitMs > 0)
            SDL_Delay(static_cast<Uint32>(iWaitMs));
        iNow = SDL_GetPerformanceCounter();
    }
    miLastPresent = iNow;
}

// Device pixel centres sit on whole coordinates; SDL's sit on halves.
static const float kfPixelCentre = 0.5f;

// First whole pixel at or after an edge given in SDL coordinates (pixel centres on halves).
// Edges far outside any target saturate, so that their sums and differences still fit an int.
static int SnapEdge(float fEdge)
{
    const float kfFar = 536870912.0f; // 2^29
    if (!(fEdge > -kfFar))            // NaN too
        return -(1 << 29);
    if (fEdge > kfFar)
        return 1 << 29;
    // Ceiling by truncation: exact here, where every value fits an int, and no call into the maths
    // library on every row of every span.
    float fShifted = fEdge - 0.5f - 1e-3f;
    int iTruncated = static_cast<int>(fShifted);
    return static_cast<float>(iTruncated) < fShifted ? iTruncated + 1 : iTruncated;
}

enum EPlanKind : uint8_t
{
    EPK_Nothing,
    EPK_Copy,
    EPK_TurnedCopy,
    EPK_Spans,
    EPK_Triangles,
};

// Colour and alpha modulation are set on a texture only when they change: a run of sprites of one
// texture and tint sets them once.
static void ModulateTexture(Texture* pTexture, uint32_t iColour)
{
    if (pTexture->miModulation == iColour)
        return;
    pTexture->miModulation = iColour;
    SDL_SetTextureColorMod(pTexture->mpTexture, (iColour >> 16) & 0xFF, (iColour >> 8) & 0xFF,
                           iColour & 0xFF);
    SDL_SetTextureAlphaMod(pTexture->mpTexture, (iColour >> 24) & 0xFF);
}

void GfxDevice::MakePlan(VertexBuffer* pBuffer)
{
    DrawPlan& rPlan = pBuffer->sPlan;
    rPlan.iWorld = miWorld;
    rPlan.iViewProjection = miViewProjection;
    rPlan.bTextured = mpTexture != nullptr;
    rPlan.iKind = EPK_Nothing;
    pBuffer->bPlanned = true;

    Matrix matFull;
    MatrixMultiply(matFull, *mpmatWorld, mmatViewProjection);
    float* afX = rPlan.afX;
    float* afY = rPlan.afY;
    for (int i = 0; i < 4; ++i)
    {
        const Vertex& v = pBuffer->asVertices[i];
        float fX = v.x * matFull.m[0][0] + v.y * matFull.m[1][0] + v.z * matFull.m[2][0] + matFull.m[3][0];
        float fY = v.x * matFull.m[0][1] + v.y * matFull.m[1][1] + v.z * matFull.m[2][1] + matFull.m[3][1];
        float fW = v.x * matFull.m[0][3] + v.y * matFull.m[1][3] + v.z * matFull.m[2][3] + matFull.m[3][3];
        if (!std::isfinite(fX) || !std::isfinite(fY) || !std::isfinite(fW) || fW == 0.0f)
            return; // nothing meaningful to draw
        fX /= fW;
        fY /= fW;
        afX[i] = (fX + 1.0f) * 0.5f * static_cast<float>(miWidth) + kfPixelCentre;
        afY[i] = (1.0f - fY) * 0.5f * static_cast<float>(miHeight) + kfPixelCentre;
    }

    const Vertex* asV = pBuffer->asVertices;
    uint32_t iColour = asV[0].iColour;
    rPlan.iColour = iColour;
    bool bOneColour = asV[1].iColour == iColour && asV[2].iColour == iColour && asV[3].iColour == iColour;

    // A textured rectangle (every sprite) is a rotated, flipped copy of the texture: that path samples
    // exactly on every backend, where the triangle rasteriser of the software renderer does not.
    if (rPlan.bTextured && bOneColour && asV[0].u == 0.0f && asV[0].v == 0.0f && asV[1].u == 1.0f &&
        asV[1].v == 0.0f && asV[2].u == 1.0f && asV[2].v == 1.0f && asV[3].u == 0.0f && asV[3].v == 1.0f)
    {
        float fUX = afX[1] - afX[0], fUY = afY[1] - afY[0];
        float fVX = afX[3] - afX[0], fVY = afY[3] - afY[0];
        float fW = std::sqrt(fUX * fUX + fUY * fUY);
        float fH = std::sqrt(fVX * fVX + fVY * fVY);
        float fDot = fUX * fVX + fUY * fVY;
        bool bParallelogram =
            std::fabs((afX[2] - afX[1]) - fVX) < 0.01f && std::fabs((afY[2] - afY[1]) - fVY) < 0.01f;
        if (fW < 1e-6f || fH < 1e-6f)
            return;
        if (bParallelogram && std::fabs(fDot) <= 1e-3f * fW * fH)
        {
            float fCross = fUX * fVY - fUY * fVX;
            double dAngle = std::atan2(static_cast<double>(fUY), static_cast<double>(fUX)) * 180.0 /
                            3.14159265358979323846;
            SDL_RendererFlip eFlip = fCross < 0.0f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
            float fCX = (afX[0] + afX[2]) * 0.5f, fCY = (afY[0] + afY[2]) * 0.5f;
            if (std::fabs(dAngle) < 1e-4 && eFlip == SDL_FLIP_NONE)
            {
                // Whole pixels whose centres the rectangle covers (left and top edges included); the
                // tolerance absorbs the rounding of the matrices.
                int iX = SnapEdge(fCX - fW * 0.5f);
                int iY = SnapEdge(fCY - fH * 0.5f);
                int iW = SnapEdge(fCX + fW * 0.5f) - iX;
                int iH = SnapEdge(fCY + fH * 0.5f) - iY;
                if (iW > 0 && iH > 0)
                {
                    rPlan.iKind = EPK_Copy;
                    rPlan.aiRect[0] = iX;
                    rPlan.aiRect[1] = iY;
                    rPlan.aiRect[2] = iW;
                    rPlan.aiRect[3] = iH;
                }
            }
            else
            {
                float fSnapW = std::round(fW), fSnapH = std::round(fH);
                if (std::fabs(fSnapW - fW) > 1e-3f)
                    fSnapW = fW;
                if (std::fabs(fSnapH - fH) > 1e-3f)
                    fSnapH = fH;
                rPlan.iKind = EPK_TurnedCopy;
                rPlan.afRect[0] = fCX - fSnapW * 0.5f;
                rPlan.afRect[1] = fCY - fSnapH * 0.5f;
                rPlan.afRect[2] = fSnapW;
                rPlan.afRect[3] = fSnapH;
                rPlan.dAngle = dAngle;
                rPlan.iFlip = eFlip;
            }
            return;
        }
    }

    // An untextured quad of one colour (every line) is filled as whole-pixel spans, row by row: exact
    // coverage on every backend, and no per-draw allocation inside the software rasteriser.
    rPlan.iKind = !rPlan.bTextured && bOneColour ? EPK_Spans : EPK_Triangles;
}

void GfxDevice::DrawTriangleFan()
{
    ++msStats.iDrawCalls;
    VertexBuffer* pBuffer = mpStream;
    if (!pBuffer)
        return;
    // Sprites and lines that did not move are drawn from what the device worked out before.
    const DrawPlan& rPlan = pBuffer->sPlan;
    if (!pBuffer->bPlanned || rPlan.iWorld != miWorld || rPlan.iViewProjection != miViewProjection ||
        rPlan.bTextured != (mpTexture != nullptr))
        MakePlan(pBuffer);

    SDL_Renderer* pRenderer = R(mpRenderer);
    switch (rPlan.iKind)
    {
    case EPK_Copy:
    {
        ModulateTexture(mpTexture, rPlan.iColour);
        SDL_Rect sDst = {rPlan.aiRect[0], rPlan.aiRect[1], rPlan.aiRect[2], rPlan.aiRect[3]};
        SDL_RenderCopy(pRenderer, mpTexture->mpTexture, nullptr, &sDst);
        return;
    }
    case EPK_TurnedCopy:
    {
        ModulateTexture(mpTexture, rPlan.iColour);
        SDL_FRect sDst = {rPlan.afRect[0], rPlan.afRect[1], rPlan.afRect[2], rPlan.afRect[3]};
        SDL_RenderCopyExF(pRenderer, mpTexture->mpTexture, nullptr, &sDst, rPlan.dAngle, nullptr,
                          static_cast<SDL_RendererFlip>(rPlan.iFlip));
        return;
    }
    case EPK_Spans:
        FillQuadSpans(rPlan.afX, rPlan.afY, rPlan.iColour);
        return;
    case EPK_Triangles:
        break;
    default:
        return;
    }

    const Vertex* asV = pBuffer->asVertices;
    SDL_Vertex asOut[4];
    for (int i = 0; i < 4; ++i)
    {
        uint32_t c = asV[i].iColour;
        asOut[i].position.x = rPlan.afX[i];
        asOut[i].position.y = rPlan.afY[i];
        asOut[i].color.r = static_cast<Uint8>((c >> 16) & 0xFF);
        asOut[i].color.g = static_cast<Uint8>((c >> 8) & 0xFF);
        asOut[i].color.b = static_cast<Uint8>(c & 0xFF);
        asOut[i].color.a = static_cast<Uint8>((c >> 24) & 0xFF);
        asOut[i].tex_coord.x = asV[i].u;
        asOut[i].tex_coord.y = asV[i].v;
    }
    static const int aiIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_Texture* pTex = nullptr;
    if (mpTexture)
    {
        ModulateTexture(mpTexture, 0xFFFFFFFFu);
        pTex = mpTexture->mpTexture;
    }
    else
        SetFillOpaque(false);
    SDL_RenderGeometry(pRenderer, pTex, asOut, 4, aiIndices, 6);
}

void GfxDevice::SetFillOpaque(bool bOpaque)
{
    if (mbFillOpaque == bOpaque)
        return;
    mbFillOpaque = bOpaque;
    SDL_SetRenderDrawBlendMode(R(mpRenderer), bOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A convex quad's edges, worked out once, and where they cross each row's centre line.
struct QuadRows
{
    const float* afX;
    const float* afY;
    float afLow[4], afHigh[4], afRun[4], afRise[4];
    int iFirstRow, iEndRow; // rows whose centres the quad may cover, within the target

    QuadRows(const float* afQuadX, const float* afQuadY, int iHeight) : afX(afQuadX), afY(afQuadY)
    {
        float fTop = afY[0], fBottom = afY[0];
        for (int i = 1; i < 4; ++i)
        {
            fTop = std::min(fTop, afY[i]);
            fBottom = std::max(fBottom, afY[i]);
        }
        iFirstRow = std::max(SnapEdge(fTop), 0);
        iEndRow = std::min(SnapEdge(fBottom), iHeight);
        for (int i = 0; i < 4; ++i)
        {
            int j = (i + 1) & 3;
            afLow[i] = std::min(afY[i], afY[j]);
            afHigh[i] = std::max(afY[i], afY[j]);
            afRun[i] = afX[j] - afX[i];
            afRise[i] = afY[j] - afY[i];
        }
    }
    // Where slanting edge i crosses the line y.
    float EdgeX(int i, float fY) const { return afX[i] + afRun[i] * ((fY - afY[i]) / afRise[i]); }
    // The interval the edges cut from row y's centre line, and the slanting edges that bound it (-1
    // where none does, and always when not asked for); true when a level edge lies on the line.
    template <bool kbEdges>
    bool Cross(int y, float& rfLeft, float& rfRight, int& riLeftEdge, int& riRightEdge) const
    {
        float fCentre = static_cast<float>(y) + 0.5f;
        rfLeft = 1e30f, rfRight = -1e30f;
        riLeftEdge = riRightEdge = -1;
        bool bLevel = false;
        for (int i = 0; i < 4; ++i)
        {
            if (fCentre < afLow[i] || fCentre > afHigh[i])
                continue;
            if (afRise[i] == 0.0f)
            {
                int j = (i + 1) & 3;
                rfLeft = std::min(rfLeft, std::min(afX[i], afX[j]));
                rfRight = std::max(rfRight, std::max(afX[i], afX[j]));
                bLevel = true;
                continue;
            }
            float fX = EdgeX(i, fCentre);
            if constexpr (kbEdges)
            {
                if (fX < rfLeft)
                    rfLeft = fX, riLeftEdge = i;
                if (fX > rfRight)
                    rfRight = fX, riRightEdge = i;
            }
            else
            {
                rfLeft = std::min(rfLeft, fX);
                rfRight = std::max(rfRight, fX);
            }
        }
        return bLevel;
    }
};

void GfxDevice::FillQuadSpans(const float* afX, const float* afY, uint32_t iColour)
{
    if (mbSpansAsTriangles)
    {
        FillQuadPieces(afX, afY, iColour);
        return;
    }
    QuadRows cRows(afX, afY, miHeight);
    int iSpans = 0;
    for (int y = cRows.iFirstRow; y < cRows.iEndRow; ++y)
    {
        float fLeft, fRight;
        int iLeftEdge, iRightEdge;
        cRows.Cross<false>(y, fLeft, fRight, iLeftEdge, iRightEdge);
        int iLeft = std::max(SnapEdge(fLeft), 0);
        int iRight = std::min(SnapEdge(fRight), miWidth);
        if (iRight <= iLeft)
            continue;
        // A row that spans what the row above it spans lengthens that rectangle.
        SDL_FRect* psLast = iSpans > 0 ? &mpsSpans[iSpans - 1] : nullptr;
        if (psLast && psLast->x == static_cast<float>(iLeft) &&
            psLast->w == static_cast<float>(iRight - iLeft) && psLast->y + psLast->h == static_cast<float>(y))
            psLast->h += 1.0f;
        else
            mpsSpans[iSpans++] = SDL_FRect{static_cast<float>(iLeft), static_cast<float>(y),
                                           static_cast<float>(iRight - iLeft), 1.0f};
    }
    if (iSpans == 0)
        return;
    SDL_Renderer* pRenderer = R(mpRenderer);
    // An opaque colour replaces what is there, as blending it would: the software renderer then skips
    // the blend.
    SetFillOpaque((iColour >> 24) == 0xFF);
    SDL_SetRenderDrawColor(pRenderer, (iColour >> 16) & 0xFF, (iColour >> 8) & 0xFF, iColour & 0xFF,
                           (iColour >> 24) & 0xFF);
    const int kiBatch = 7;
    for (int i = 0; i < iSpans; i += kiBatch)
        SDL_RenderFillRectsF(pRenderer, mpsSpans + i, std::min(kiBatch, iSpans - i));
}

// How far from a pixel's turn an edge must cross a row's centre for a trapezoid to give that row the
// same pixels as its span. The renderer places the trapezoid's corners to 1/512 of a pixel (half its
// 1/256 steps), and a float edge over the field strays far less than that; the margin here is four
// times as much, widened for a nearly level edge, whose sideways error is its run per row times any
// error across. A row within the margin goes as its own rectangle.
static const float kfTurnClearance = 1.0f / 128.0f;
static const float kfSubpixel = 1.0f / 256.0f;
// Coordinates beyond this go as rectangles only: float edges far out are too coarse.
static const float kfTrapezoidReach = 8192.0f;

// Whether an edge crossing a row's centre at fEdge is further than fClearance from the point where
// SnapEdge turns to the next pixel. Only for edges within the trapezoid reach.
static bool RetClearOfTurn(float fEdge, float fClearance)
{
    float fShifted = fEdge - 0.5f - 1e-3f;
    float fFraction = fShifted - static_cast<float>(static_cast<int>(fShifted));
    if (fFraction < 0.0f)
        fFraction += 1.0f;
    return fFraction > fClearance && fFraction < 1.0f - fClearance;
}

// The same whole pixels as the spans, for a renderer that draws triangles. Where the renderer places
// vertices finely enough, a row whose edges cross its centre clear of a pixel's turn joins the
// trapezoid of the rows above it along the same two edges, which the renderer fills pixel for pixel as
// the spans would be: two triangles where a slanting line has a span a row. Any other row is its
// span's rectangle.
void GfxDevice::FillQuadPieces(const float* afX, const float* afY, uint32_t iColour)
{
    QuadRows cRows(afX, afY, miHeight);
    bool bNear = mbTrapezoids;
    float afClearance[4];
    for (int i = 0; i < 4; ++i)
    {
        bNear = bNear && std::fabs(afX[i]) < kfTrapezoidReach && std::fabs(afY[i]) < kfTrapezoidReach;
        afClearance[i] = cRows.afRise[i] == 0.0f
                             ? 1.0f
                             : kfTurnClearance + kfSubpixel * std::fabs(cRows.afRun[i] / cRows.afRise[i]);
    }
    int iPieces = 0;
    for (int y = cRows.iFirstRow; y < cRows.iEndRow; ++y)
    {
        float fLeft, fRight;
        int iLeftEdge, iRightEdge;
        bool bLevel = cRows.Cross<true>(y, fLeft, fRight, iLeftEdge, iRightEdge);
        int iLeftPixel = SnapEdge(fLeft), iRightPixel = SnapEdge(fRight);
        int iLeft = std::max(iLeftPixel, 0);
        int iRight = std::min(iRightPixel, miWidth);
        if (iRight <= iLeft)
            continue;
        SpanPiece* psLast = iPieces > 0 ? &mpsPieces[iPieces - 1] : nullptr;
        bool bJoins = psLast && psLast->iBottom == y;
        // A trapezoid's corners are where its edges cross its top and bottom lines: they must not have
        // crossed each other there (near a corner of the quad, within the row's upper or lower half).
        float fTop = static_cast<float>(y), fBottom = static_cast<float>(y + 1);
        if (bNear && !bLevel && iLeftEdge >= 0 && iRightEdge >= 0 && iLeftEdge != iRightEdge &&
            iLeft == iLeftPixel && iRight == iRightPixel && RetClearOfTurn(fLeft, afClearance[iLeftEdge]) &&
            RetClearOfTurn(fRight, afClearance[iRightEdge]) &&
            cRows.EdgeX(iLeftEdge, fBottom) <= cRows.EdgeX(iRightEdge, fBottom))
        {
            if (bJoins && psLast->iLeftEdge == iLeftEdge && psLast->iRightEdge == iRightEdge)
            {
                psLast->iBottom = y + 1;
                continue;
            }
            if (cRows.EdgeX(iLeftEdge, fTop) <= cRows.EdgeX(iRightEdge, fTop))
            {
                mpsPieces[iPieces++] = SpanPiece{y, y + 1, 0, 0, iLeftEdge, iRightEdge};
                continue;
            }
        }
        if (bJoins && psLast->iLeftEdge < 0 && psLast->iLeft == iLeft && psLast->iRight == iRight)
            psLast->iBottom = y + 1;
        else
            mpsPieces[iPieces++] = SpanPiece{y, y + 1, iLeft, iRight, -1, -1};
    }
    if (iPieces == 0)
        return;
    // Blending stays on whatever the colour: a renderer of triangles gains nothing from turning it off,
    // and it would be one more state to compile code for at the first frame.
    SetFillOpaque(false);
    SDL_Color sColour = {static_cast<Uint8>((iColour >> 16) & 0xFF),
                         static_cast<Uint8>((iColour >> 8) & 0xFF), static_cast<Uint8>(iColour & 0xFF),
                         static_cast<Uint8>((iColour >> 24) & 0xFF)};
    for (int i = 0; i < iPieces; ++i)
    {
        const SpanPiece& r = mpsPieces[i];
        float fT = static_cast<float>(r.iTop), fB = static_cast<float>(r.iBottom);
        float afCorner[4]; // top left, top right, bottom right, bottom left
        if (r.iLeftEdge < 0)
        {
            afCorner[0] = afCorner[3] = static_cast<float>(r.iLeft);
            afCorner[1] = afCorner[2] = static_cast<float>(r.iRight);
        }
        else
        {
            afCorner[0] = cRows.EdgeX(r.iLeftEdge, fT);
            afCorner[1] = cRows.EdgeX(r.iRightEdge, fT);
            afCorner[2] = cRows.EdgeX(r.iRightEdge, fB);
            afCorner[3] = cRows.EdgeX(r.iLeftEdge, fB);
        }
        SDL_Vertex* ps = mpsSpanVertices + 4 * i;
        ps[0] = SDL_Vertex{SDL_FPoint{afCorner[0], fT}, sColour, SDL_FPoint{0.0f, 0.0f}};
        ps[1] = SDL_Vertex{SDL_FPoint{afCorner[1], fT}, sColour, SDL_FPoint{0.0f, 0.0f}};
        ps[2] = SDL_Vertex{SDL_FPoint{afCorner[2], fB}, sColour, SDL_FPoint{0.0f, 0.0f}};
        ps[3] = SDL_Vertex{SDL_FPoint{afCorner[3], fB}, sColour, SDL_FPoint{0.0f, 0.0f}};
    }
    SDL_RenderGeometry(R(mpRenderer), nullptr, mpsSpanVertices, 4 * iPieces, mpiSpanIndices, 6 * iPieces);
}

void GfxDevice::DrawTextureRegion(Texture* pTexture, int iSrcX, int iSrcY, int iW, int iH, int iDstX,
                                  int iDstY, uint32_t iColour)
{
    if (!pTexture)
        return;
    ModulateTexture(pTexture, iColour);
    SDL_Texture* pTex = pTexture->mpTexture;
    SDL_Rect sSrc = {iSrcX, iSrcY, iW, iH};
    SDL_Rect sDst = {iDstX, iDstY, iW, iH};
    SDL_RenderCopy(R(mpRenderer), pTex, &sSrc, &sDst);
}

void GfxDevice::DrawTextureRegions(Texture* pTexture, const int (*aaiRegions)[6], int iCount,
                                   uint32_t iColour)
{
    if (!pTexture)
        return;
    if (!mbSpansAsTriangles)
    {
        for (int i = 0; i < iCount; ++i)
            DrawTextureRegion(pTexture, aaiRegions[i][0], aaiRegions[i][1], aaiRegions[i][2],
                              aaiRegions[i][3], aaiRegions[i][4], aaiRegions[i][5], iColour);
        return;
    }
    // One draw for them all where each copy would be a draw of its own. The corners and texture
    // coordinates are the ones the renderer gives a copy, and its two triangles meet on the same
    // diagonal (top right to bottom left).
    ModulateTexture(pTexture, 0xFFFFFFFFu);
    SDL_Color sColour = {static_cast<Uint8>((iColour >> 16) & 0xFF),
                         static_cast<Uint8>((iColour >> 8) & 0xFF), static_cast<Uint8>(iColour & 0xFF),
                         static_cast<Uint8>((iColour >> 24) & 0xFF)};
    float fTexW = static_cast<float>(pTexture->miWidth), fTexH = static_cast<float>(pTexture->miHeight);
    int iMost = miHeight > 0 ? miHeight : 1;
    for (int iFirst = 0; iFirst < iCount; iFirst += iMost)
    {
        int n = std::min(iMost, iCount - iFirst);
        for (int i = 0; i < n; ++i)
        {
            const int* ai = aaiRegions[iFirst + i];
            float fMinU = static_cast<float>(ai[0]) / fTexW,
                  fMaxU = static_cast<float>(ai[0] + ai[2]) / fTexW;
            float fMinV = static_cast<float>(ai[1]) / fTexH,
                  fMaxV = static_cast<float>(ai[1] + ai[3]) / fTexH;
            float fMinX = static_cast<float>(ai[4]), fMaxX = static_cast<float>(ai[4] + ai[2]);
            float fMinY = static_cast<float>(ai[5]), fMaxY = static_cast<float>(ai[5] + ai[3]);
            SDL_Vertex* ps = mpsSpanVertices + 4 * i;
            ps[0] = SDL_Vertex{SDL_FPoint{fMaxX, fMinY}, sColour, SDL_FPoint{fMaxU, fMinV}};
            ps[1] = SDL_Vertex{SDL_FPoint{fMinX, fMinY}, sColour, SDL_FPoint{fMinU, fMinV}};
            ps[2] = SDL_Vertex{SDL_FPoint{fMinX, fMaxY}, sColour, SDL_FPoint{fMinU, fMaxV}};
            ps[3] = SDL_Vertex{SDL_FPoint{fMaxX, fMaxY}, sColour, SDL_FPoint{fMaxU, fMaxV}};
        }
        SDL_RenderGeometry(R(mpRenderer), pTexture->mpTexture, mpsSpanVertices, 4 * n, mpiSpanIndices, 6 * n);
    }
}

bool GfxDevice::SaveCapturedFrame(const char* szFileName) const
{
    if (!mpiCapture)
        return false;
    SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(mpiCapture, miWidth, miHeight, 32, miWidth * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
    if (!pSurface)
        return false;
    bool bOk = SDL_SaveBMP(pSurface, szFileName) == 0;
    SDL_FreeSurface(pSurface);
    return bOk;
}
} // namespace kivplat
