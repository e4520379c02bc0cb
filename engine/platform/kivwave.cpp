// SPDX-License-Identifier: Zlib
// The check every backend makes of a WAV file's headers before any decoder trusts them.
#include "kivaudio.h"
#include "kivplatform_common.h"

#include <cstring>

namespace kivplat::audio
{
// What one sound may grow to once converted to the output format.
static const uint64_t kiMaxSoundBytes = 256ull * 1024ull * 1024ull;

// A RIFF WAVE file whose chunks, up to and with the data, lie within the file, with a format chunk
// before the data, and whose sound stays within kiMaxSoundBytes once converted.
bool RetIsSaneWave(const uint8_t* piBytes, size_t iSize)
{
    if (iSize < 12 || memcmp(piBytes, "RIFF", 4) != 0 || memcmp(piBytes + 8, "WAVE", 4) != 0)
        return false;
    uint64_t iEnd = static_cast<uint64_t>(Read32(piBytes + 4)) + 8;
    if (iEnd > iSize)
        return false;
    uint32_t iRate = 0;
    uint64_t iOffset = 12;
    while (iOffset + 8 <= iEnd)
    {
        const uint8_t* piChunk = piBytes + iOffset;
        uint64_t iChunkSize = Read32(piChunk + 4);
        if (iOffset + 8 + iChunkSize > iEnd)
            return false;
        if (memcmp(piChunk, "fmt ", 4) == 0)
        {
            if (iChunkSize < 16)
                return false;
            iRate = Read32(piChunk + 12);
            if (iRate == 0)
                return false;
        }
        else if (memcmp(piChunk, "data", 4) == 0)
        {
            if (iRate == 0)
                return false;
            // Decoding makes at most 4 bytes of every byte (4-bit to 16-bit samples), mono becomes
            // stereo, and a low rate is raised to the output's.
            uint64_t iFactor = 8 * (44100 / iRate + 1);
            return iChunkSize * iFactor <= kiMaxSoundBytes;
        }
        // Chunks are padded to an even size.
        iOffset += 8 + iChunkSize + (iChunkSize & 1);
    }
    return false;
}
} // namespace kivplat::audio
