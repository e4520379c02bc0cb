// Bitmap files as 32-bit ARGB pixels, opaque magenta turned into transparent black.
#ifndef KIVIMAGE_H
#define KIVIMAGE_H

#include <cstdint>

namespace kivplat
{
// On success *ppiPixels holds width x height pixels, row after row, to be freed with FreeImage.
bool LoadImageARGB(const char* szFileName, int& iWidth, int& iHeight, uint32_t** ppiPixels);
void FreeImage(uint32_t* piPixels);
} // namespace kivplat

#endif
