// SPDX-License-Identifier: Zlib
// The null backend's graphics device and fonts: every operation is taken and counted as the real
// device counts it, and nothing is drawn. A captured frame reads black. Texts measure by a fixed
// advance, a little over half the cell per character, near enough to the shipped face for layouts.
#include "kivfont.h"
#include "kivgfx.h"
#include "kivplatform.h"
#include "kivplatform_common.h"

#include <cstring>
#include <string>

namespace kivplat
{
// Keeps the records a caller can ask about and draws nothing: a texture is just its size, a font
// face just its cell height. Create() needs the main window to exist, since the device takes its
// size from it. Faces sit in one global list that AcquireFontFace() fills and FreeAllFontFaces()
// empties, whichever device is passed, so face pointers are good only until then.
class Texture
{
  public:
    int miWidth;
    int miHeight;
};

GfxDevice* GfxDevice::Create()
{
    if (!RetHasMainWindow())
    {
        SetLastError("No window to draw into");
        return nullptr;
    }
    GfxDevice* pDevice = new GfxDevice();
    RetClientSize(pDevice->miWidth, pDevice->miHeight);
    // The constructor leaves the matrices unset, so they start as identity; the combined one is
    // then already the product of view and projection.
    MatrixIdentity(pDevice->mmatWorld);
    MatrixIdentity(pDevice->mmatView);
    MatrixIdentity(pDevice->mmatProjection);
    MatrixIdentity(pDevice->mmatViewProjection);
    return pDevice;
}

void GfxDevice::Release()
{
    // Only the capture buffer goes with the device; textures and vertex buffers must be released
    // before, through the device itself.
    delete[] mpiCapture;
    delete this;
}

Texture* GfxDevice::CreateTexture(int iWidth, int iHeight, const uint32_t*)
{
    if (iWidth <= 0 || iHeight <= 0)
        return nullptr;
    return new Texture{iWidth, iHeight};
}

void GfxDevice::UpdateTexture(Texture*, int, int, int, int, const uint32_t*, int) {}

void GfxDevice::ReleaseTexture(Texture* pTexture)
{
    // Unbinds the texture first, so the device is not left pointing at freed memory.
    if (mpTexture == pTexture)
        mpTexture = nullptr;
    delete pTexture;
}

void GfxDevice::Clear(uint32_t) {}

void GfxDevice::BeginScene() {}

void GfxDevice::EndScene() {}

void GfxDevice::Present()
{
    ++msStats.iFrames;
    msStats.iPresentedAt = RetCounter();
}

void GfxDevice::DrawTriangleFan()
{
    ++msStats.iDrawCalls;
}

void GfxDevice::DrawTextureRegion(Texture*, int, int, int, int, int, int, uint32_t) {}

void GfxDevice::DrawTextureRegions(Texture*, const int (*)[6], int, uint32_t) {}

uint32_t GfxDevice::RetCapturedWindowPixel(int iX, int iY) const
{
    return RetCapturedPixel(iX, iY);
}

bool GfxDevice::SaveCapturedFrame(const char*) const
{
    SetLastError("The null backend keeps no pictures");
    return false;
}

// ---- Fonts: one face per cell height, never more than a record of it.

class FontFace
{
  public:
    int miHeight;
    FontFace* mpNext;
};

static std::string gsFontFile;
static FontFace* gpFaces = nullptr;

void SetFontFile(const char* szFile)
{
    gsFontFile = szFile ? szFile : "";
}

const char* RetFontFile()
{
    return gsFontFile.c_str();
}

FontFace* AcquireFontFace(GfxDevice* pDevice, int iHeight)
{
    if (!pDevice || iHeight <= 0)
        return nullptr;
    for (FontFace* p = gpFaces; p; p = p->mpNext)
        if (p->miHeight == iHeight)
            return p;
    gpFaces = new FontFace{iHeight, gpFaces};
    return gpFaces;
}

bool PrepareText(FontFace* pFace, const char*)
{
    return pFace != nullptr;
}

void FreeAllFontFaces(GfxDevice*)
{
    while (gpFaces)
    {
        FontFace* pNext = gpFaces->mpNext;
        delete gpFaces;
        gpFaces = pNext;
    }
}

int RetCellHeight(const FontFace* pFace)
{
    return pFace ? pFace->miHeight : 0;
}

void MeasureText(FontFace* pFace, const char* szText, int& iWidth, int& iHeight)
{
    iWidth = iHeight = 0;
    if (!pFace || !szText)
        return;
    // Nine sixteenths of the height, rounded up: 20 gives 12 and a tab stop of 96. Even height 1
    // gives 1, so the division by iTab below is never by zero.
    int iAdvance = (pFace->miHeight * 9 + 15) / 16, iTab = 8 * iAdvance;
    int iLines = 1, iX = 0;
    for (const char* p = szText; *p; ++p)
    {
        if (*p == '\n')
        {
            ++iLines;
            iX = 0;
            continue;
        }
        if (*p == '\r')
            continue;
        // A tab goes to the next stop, a full one on when already at a stop: with stops of 96, 12
        // goes to 96 and 96 to 192.
        iX = *p == '\t' ? (iX / iTab + 1) * iTab : iX + iAdvance;
        if (iX > iWidth)
            iWidth = iX;
    }
    // An empty text is still one line high, and a final newline adds another.
    iHeight = iLines * pFace->miHeight;
}

void DrawText(GfxDevice*, FontFace*, const char*, int, int, uint32_t) {}
} // namespace kivplat
