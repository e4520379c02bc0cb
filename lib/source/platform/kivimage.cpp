#include "kivimage.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace kivplat
{
bool LoadImageARGB(const char* szFileName, int& iWidth, int& iHeight, uint32_t** ppiPixels)
{
    *ppiPixels = nullptr;
    iWidth = iHeight = 0;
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
        const uint32_t* piRow =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pSurface->pixels) + y * pSurface->pitch);
        uint32_t* piOut = piPixels + static_cast<size_t>(y) * pSurface->w;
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
