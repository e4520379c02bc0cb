// SPDX-License-Identifier: Zlib
// Bitmap files as 32-bit ARGB pixels, opaque magenta turned into transparent black.
#ifndef KIVIMAGE_H
#define KIVIMAGE_H

#include <cstddef>
#include <cstdint>

namespace kivplat
{
// On success *ppiPixels holds width x height pixels, row after row, to be freed with FreeImage.
// Only a regular file is read, never blocking on a FIFO; its headers are checked before the decoder
// trusts them (sizes the file can hold, a cap on pixels), and a failed load allocates nothing big.
bool LoadImageARGB(const char* szFileName, int& iWidth, int& iHeight, uint32_t** ppiPixels);
// The same from a whole file's bytes.
bool LoadImageARGBFromMemory(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight,
                             uint32_t** ppiPixels);
// Always through SDL's general decoder, even where the direct one would serve: the reference the
// direct decoder is held to. The SDL backend's only.
bool DecodeWithSDL(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight, uint32_t** ppiPixels);
// What the direct decoder does not read (any form but plain 24-bit rows), by the backend's general
// decoder: SDL's, or none at all in the null backend.
bool DecodeOtherBitmap(const uint8_t* piBytes, size_t iSize, int& iWidth, int& iHeight, uint32_t** ppiPixels);
// Opaque magenta as transparent black; any other pixel as it is.
uint32_t KeyedPixel(uint32_t iPixel);
// The header check alone.
bool RetIsSaneBitmap(const uint8_t* piBytes, size_t iSize);
void FreeImage(uint32_t* piPixels);
} // namespace kivplat

#endif
