// SPDX-License-Identifier: Zlib
// Bitmaps through SDL's general decoder: every form SDL reads, for what the direct decoder does not.
#include "kivimage.h"
#include "kivplatform_internal.h"

#include <cstdlib>

namespace kivplat
{
// Decodes an in-memory bitmap into a malloc'd array of 32-bit pixels, rows packed without padding,
// which the caller must release with free. SDL loads and converts the image, then each pixel
// passes through KeyedPixel. On failure the outputs stay null and zero.
bool DecodeWithSDL(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight, uint32_t** ppiPixels)
{
    *ppiPixels = nullptr;
    iWidth = iHeight = 0;
    if (!RetIsSaneBitmap(piBytes, iSize))
        return false;
    // The final 1 makes SDL close the memory stream, even when loading fails.
    SDL_Surface* pLoaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(piBytes, static_cast<int>(iSize)), 1);
    if (!pLoaded)
        return false;
    // One fixed format lets the copy loop read each pixel as a single uint32_t, whatever the
    // file's depth.
    SDL_Surface* pSurface = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pLoaded);
    if (!pSurface)
        return false;
    if (pSurface->w <= 0 || pSurface->h <= 0)
    {
        SDL_FreeSurface(pSurface);
        return false;
    }
    size_t iCount = static_cast<size_t>(pSurface->w) * static_cast<size_t>(pSurface->h);
    uint32_t* piPixels = static_cast<uint32_t*>(malloc(iCount * sizeof(uint32_t)));
    if (!piPixels)
    {
        SDL_FreeSurface(pSurface);
        return false;
    }
    SDL_LockSurface(pSurface);
    for (int y = 0; y < pSurface->h; ++y)
    {
        // Pitch counts bytes and may include padding, so the row offset is added before the cast.
        const uint32_t* piRow = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(pSurface->pixels) + y * pSurface->pitch);
        uint32_t* piOut = piPixels + static_cast<size_t>(y) * pSurface->w;
        for (int x = 0; x < pSurface->w; ++x)
            piOut[x] = KeyedPixel(piRow[x]);
    }
    SDL_UnlockSurface(pSurface);
    // The size must be read before the surface is freed.
    iWidth = pSurface->w;
    iHeight = pSurface->h;
    SDL_FreeSurface(pSurface);
    *ppiPixels = piPixels;
    return true;
}

bool DecodeOtherBitmap(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight, uint32_t** ppiPixels)
{
    return DecodeWithSDL(piBytes, iSize, iWidth, iHeight, ppiPixels);
}
} // namespace kivplat
