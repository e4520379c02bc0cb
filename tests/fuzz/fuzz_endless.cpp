// SPDX-License-Identifier: Zlib
// The endless file: any bytes give seeds and levels within their bounds, and what the game writes of
// them, its reader takes whole and equal.
#include "fuzzsupport.h"

#include "endless.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    std::vector<SEndlessRecord> asRead, asBack;
    Endless_ParseRecords(std::string(reinterpret_cast<const char*>(piData), iSize), asRead, "endless.txt");
    for (const SEndlessRecord& s : asRead)
        if (s.iSeed < 0 || s.iSeed > kiEndlessMaxSeed || s.iLevel < 1)
            abort();
    if (!Endless_ParseRecords(Endless_FormatRecords(asRead), asBack) || asBack.size() != asRead.size())
        abort();
    for (size_t i = 0; i < asRead.size(); ++i)
        if (asBack[i].iSeed != asRead[i].iSeed || asBack[i].iLevel != asRead[i].iLevel)
            abort();
    return 0;
}
