// SPDX-License-Identifier: Zlib
// The null backend reads bitmaps with the direct decoder alone: plain 24-bit rows, the form of every
// bitmap the game ships. Any other form is reported and left out, as a corrupt file is.
#include "kivimage.h"
#include "kivplatform_common.h"

namespace kivplat
{
bool DecodeOtherBitmap(const uint8_t*, size_t, int& iWidth, int& iHeight, uint32_t** ppiPixels)
{
    iWidth = iHeight = 0;
    *ppiPixels = nullptr;
    SetLastError("Only plain 24-bit bitmaps are read without SDL");
    return false;
}
} // namespace kivplat
