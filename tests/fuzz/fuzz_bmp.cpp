// SPDX-License-Identifier: Zlib
// The bitmap loader on any bytes: a failed load is fine, a crash or a huge allocation is not, and the
// direct decoder of plain 24-bit bitmaps must give what SDL's general decoder gives.
#include "fuzzsupport.h"

#include "platform/kivimage.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    int iWidth = 0, iHeight = 0, iRefWidth = 0, iRefHeight = 0;
    uint32_t *piPixels = nullptr, *piRef = nullptr;
    bool bLoaded = kivplat::LoadImageARGBFromMemory(piData, iSize, iWidth, iHeight, &piPixels);
    bool bRef = kivplat::DecodeWithSDL(piData, iSize, iRefWidth, iRefHeight, &piRef);
    if (bLoaded != bRef || iWidth != iRefWidth || iHeight != iRefHeight ||
        (bLoaded && memcmp(piPixels, piRef, static_cast<size_t>(iWidth) * iHeight * 4) != 0))
        abort();
    kivplat::FreeImage(piPixels);
    kivplat::FreeImage(piRef);
    return 0;
}
