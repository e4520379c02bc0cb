/*
 * Loads a bitmap file into a malloc'd block of ARGB pixels that the caller releases with
 * FreeImage. The headers are read and checked first; only a file that passes is opened again by
 * SDL's loader, converted to ARGB and copied row by row, with opaque magenta becoming transparent.
 * On failure the outputs stay null and zero.
 */
#include "kivimage.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kivplat
{
// The largest side a bitmap may have: anything bigger is a corrupt header, not a texture.
static const int32_t kiMaxSide = 16384;

// Assembles a little-endian value byte by byte, so neither the host's byte order nor the alignment
// matters: 36 00 00 00 in hex gives 54.
static uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A look at the headers before the loader trusts them: sizes that fit, pixel data that the file holds.
static bool RetHeaderIsSane(const char* szFileName)
{
    SDL_RWops* pFile = SDL_RWFromFile(szFileName, "rb");
    if (!pFile)
        return false;
    Sint64 iFileSize = SDL_RWsize(pFile);
    uint8_t aHeader[54] = {};
    size_t iRead = SDL_RWread(pFile, aHeader, 1, sizeof(aHeader));
    SDL_RWclose(pFile);
    // 26 bytes are the 14-byte file header plus the smallest info header, 12 bytes.
    if (iRead < 26 || aHeader[0] != 'B' || aHeader[1] != 'M')
        return false;
    uint32_t iOffset = Read32(aHeader + 10);
    uint32_t iInfoSize = Read32(aHeader + 14);
    int32_t iWidth, iHeight;
    int iBits;
    uint32_t iCompression = 0;
    // This short header stores its sizes in 16 bits and has no compression field.
    if (iInfoSize == 12)
    {
        iWidth = aHeader[18] | (aHeader[19] << 8);
        iHeight = aHeader[20] | (aHeader[21] << 8);
        iBits = aHeader[24] | (aHeader[25] << 8);
    }
    else
    {
        if (iRead < 54)
            return false;
        iWidth = static_cast<int32_t>(Read32(aHeader + 18));
        iHeight = static_cast<int32_t>(Read32(aHeader + 22));
        iBits = aHeader[28] | (aHeader[29] << 8);
        iCompression = Read32(aHeader + 30);
    }
    // A negative height marks rows stored top to bottom. INT32_MIN has no positive counterpart, so
    // it becomes 0 and is refused below.
    if (iHeight < 0)
        iHeight = iHeight == INT32_MIN ? 0 : -iHeight;
    if (iWidth <= 0 || iHeight <= 0 || iWidth > kiMaxSide || iHeight > kiMaxSide)
        return false;
    if (iBits != 1 && iBits != 4 && iBits != 8 && iBits != 16 && iBits != 24 && iBits != 32)
        return false;
    // Run-length data has no fixed size; plain rows must all be in the file.
    if (iCompression == 0 || iCompression == 3)
    {
        // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
        // words, 12 bytes. The 64-bit arithmetic keeps large sizes from overflowing.
        int64_t iRowBytes = ((static_cast<int64_t>(iWidth) * iBits + 31) / 32) * 4;
        if (static_cast<int64_t>(iOffset) + iRowBytes * iHeight > iFileSize)
            return false;
    }
    return true;
}

bool LoadImageARGB(const char* szFileName, int& iWidth, int& iHeight, uint32_t** ppiPixels)
{
    *ppiPixels = nullptr;
    iWidth = iHeight = 0;
    if (!RetHeaderIsSane(szFileName))
        return false;
    SDL_Surface* pLoaded = SDL_LoadBMP(szFileName);
    if (!pLoaded)
        return false;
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
        // Surface rows are pitch bytes apart, which may exceed the width, whereas the output is
        // packed.
        const uint32_t* piRow = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(pSurface->pixels) + y * pSurface->pitch);
        uint32_t* piOut = piPixels + static_cast<size_t>(y) * pSurface->w;
        // The comparison includes alpha, so magenta that is not fully opaque stays as it is.
        for (int x = 0; x < pSurface->w; ++x)
            piOut[x] = piRow[x] == 0xFFFF00FFu ? 0x00000000u : piRow[x];
    }
    SDL_UnlockSurface(pSurface);
    iWidth = pSurface->w;
    iHeight = pSurface->h;
    SDL_FreeSurface(pSurface);
    *ppiPixels = piPixels;
    return true;
}

void FreeImage(uint32_t* piPixels)
{
    free(piPixels);
}
} // namespace kivplat
