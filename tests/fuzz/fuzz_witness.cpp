// SPDX-License-Identifier: Zlib
// The level tool's witness reader: any bytes give arrows within the step bound, or an error.
#include "fuzzsupport.h"

#include "levelrun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    std::vector<uint8_t> aiArrows;
    std::string sError;
    if (zublevel::ReadWitness(zubfuzz::WriteInput(piData, iSize), aiArrows, sError) &&
        aiArrows.size() > static_cast<size_t>(zublevel::kiMaxSteps))
        abort();
    return 0;
}
