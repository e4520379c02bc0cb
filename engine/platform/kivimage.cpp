// SPDX-License-Identifier: Zlib
#include "kivimage.h"
#include "kivplatform_common.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kivplat
{
// The largest side a bitmap may have, and the most pixels: anything bigger is a corrupt or hostile
// header, not a texture (the game's largest bitmap fills the window, 307200 pixels).
static const int32_t kiMaxSide = 16384;
static const int64_t kiMaxPixels = 4 * 1024 * 1024;
// Run-length data makes at most this many pixels of each byte of the file (255 from a two-byte run).
static const int64_t kiMaxPixelsPerRunByte = 128;
static const long kiMaxImageFileBytes = 64L * 1024L * 1024L;

bool RetIsSaneBitmap(const uint8_t* piBytes, size_t iFileSize)
{
    if (iFileSize < 26)
        return false;
    uint8_t aHeader[54] = {};
    size_t iRead = iFileSize < sizeof(aHeader) ? iFileSize : sizeof(aHeader);
    memcpy(aHeader, piBytes, iRead);
    if (aHeader[0] != 'B' || aHeader[1] != 'M')
        return false;
    uint32_t iOffset = Read32(aHeader + 10);
    uint32_t iInfoSize = Read32(aHeader + 14);
    int32_t iWidth, iHeight;
    int iBits;
    uint32_t iCompression = 0;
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
    if (iHeight < 0)
        iHeight = iHeight == INT32_MIN ? 0 : -iHeight;
    if (iWidth <= 0 || iHeight <= 0 || iWidth > kiMaxSide || iHeight > kiMaxSide)
        return false;
    int64_t iPixels = static_cast<int64_t>(iWidth) * iHeight;
    if (iPixels > kiMaxPixels)
        return false;
    if (iBits != 1 && iBits != 4 && iBits != 8 && iBits != 16 && iBits != 24 && iBits != 32)
        return false;
    if (iOffset > iFileSize)
        return false;
    int64_t iDataBytes = static_cast<int64_t>(iFileSize) - iOffset;
    if (iCompression == 0 || iCompression == 3)
    {
        // Plain rows must all be in the file.
        int64_t iRowBytes = ((static_cast<int64_t>(iWidth) * iBits + 31) / 32) * 4;
        if (iRowBytes * iHeight > iDataBytes)
            return false;
    }
    else if (iCompression == 1 || iCompression == 2)
    {
        // Run-length data has no fixed size, but the file must hold enough of it for the pixels.
        if (iPixels > iDataBytes * kiMaxPixelsPerRunByte)
            return false;
    }
    else
        return false;
    return true;
}

bool LoadImageARGB(const char* szFileName, int& iWidth, int& iHeight, uint32_t** ppiPixels)
{
    *ppiPixels = nullptr;
    iWidth = iHeight = 0;
    MappedFile cFile;
    if (!cFile.Open(szFileName, kiMaxImageFileBytes))
    {
        SetLastError("'%s' is missing, not a regular file or too large", szFileName);
        return false;
    }
    if (LoadImageARGBFromMemory(cFile.RetBytes(), cFile.RetSize(), iWidth, iHeight, ppiPixels))
        return true;
    SetLastError("'%s' is not a bitmap the game can use", szFileName);
    return false;
}

uint32_t KeyedPixel(uint32_t iPixel)
{
    return iPixel == 0xFFFF00FFu ? 0x00000000u : iPixel;
}

// Plain 24-bit rows under the common 40-byte header, the form of every bitmap the game ships, go
// straight from the file to the pixels in one pass: the general decoder makes two more copies of a
// picture, and fresh memory is what a large one costs most. The result is the same, pixel for pixel.
static bool DecodePlain24(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight,
                          uint32_t** ppiPixels)
{
    if (iSize < 54 || Read32(piBytes + 14) != 40 || (piBytes[28] | (piBytes[29] << 8)) != 24 ||
        Read32(piBytes + 30) != 0)
        return false;
    // The header check has bounded both sides and made sure every row is in the file.
    int32_t iW = static_cast<int32_t>(Read32(piBytes + 18));
    int32_t iH = static_cast<int32_t>(Read32(piBytes + 22));
    bool bTopDown = iH < 0;
    if (bTopDown)
        iH = -iH;
    size_t iRowBytes = ((static_cast<size_t>(iW) * 24 + 31) / 32) * 4;
    const uint8_t* piData = piBytes + Read32(piBytes + 10);
    uint32_t* piPixels = static_cast<uint32_t*>(malloc(static_cast<size_t>(iW) * iH * sizeof(uint32_t)));
    if (!piPixels)
        return false;
    for (int32_t y = 0; y < iH; ++y)
    {
        const uint8_t* pi = piData + static_cast<size_t>(bTopDown ? y : iH - 1 - y) * iRowBytes;
        uint32_t* piOut = piPixels + static_cast<size_t>(y) * iW;
        for (int32_t x = 0; x < iW; ++x, pi += 3)
            piOut[x] = KeyedPixel(0xFF000000u | (static_cast<uint32_t>(pi[2]) << 16) |
                                  (static_cast<uint32_t>(pi[1]) << 8) | pi[0]);
    }
    iWidth = iW;
    iHeight = iH;
    *ppiPixels = piPixels;
    return true;
}

bool LoadImageARGBFromMemory(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight,
                             uint32_t** ppiPixels)
{
    *ppiPixels = nullptr;
    iWidth = iHeight = 0;
    if (!RetIsSaneBitmap(piBytes, iSize))
        return false;
    if (DecodePlain24(piBytes, iSize, iWidth, iHeight, ppiPixels))
        return true;
    return DecodeOtherBitmap(piBytes, iSize, iWidth, iHeight, ppiPixels);
}

void FreeImage(uint32_t* piPixels)
{
    free(piPixels);
}
} // namespace kivplat
