// SPDX-License-Identifier: Zlib
// The bitmap loader on any bytes: a failed load is fine, a crash or a huge allocation is not.
#include "fuzzsupport.h"

#include "platform/kivimage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    int iWidth = 0, iHeight = 0;
    uint32_t* piPixels = nullptr;
    if (kivplat::LoadImageARGBFromMemory(piData, iSize, iWidth, iHeight, &piPixels))
        kivplat::FreeImage(piPixels);
    return 0;
}
