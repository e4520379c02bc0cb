// SPDX-License-Identifier: Zlib
// The PNG writer: see pngwrite.h.
#include "pngwrite.h"
#include <kiv/kivfile.h>
#include <kiv/kivplayer.h>

#include <algorithm>
#include <cstdio>

namespace zublevel
{
// Builds a whole PNG in memory and hands it to the file system in one call at the end. WritePng
// lays out the rows, wraps them in a zlib stream of stored blocks, then frames header, image data
// and end mark as chunks. Crc32 gives each chunk its checksum and takes the sum so far, so two
// calls over neighbouring bytes equal one call over both.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t iCrc)
{
    static uint32_t aiTable[256];
    static bool bMade = false;
    if (!bMade)
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            aiTable[i] = c;
        }
        bMade = true;
    }
    // This inversion undoes the one on an earlier call's result, which is what lets calls be
    // chained; a start of 0 becomes all ones.
    iCrc = ~iCrc;
    for (size_t i = 0; i < n; ++i)
        iCrc = aiTable[(iCrc ^ p[i]) & 0xFF] ^ (iCrc >> 8);
    return ~iCrc;
}

bool WritePng(const std::string& sPath, int iWidth, int iHeight, const std::vector<uint8_t>& aiRgb)
{
    std::vector<uint8_t> aiRaw;
    aiRaw.reserve(static_cast<size_t>(iHeight) * (iWidth * 3 + 1));
    for (int y = 0; y < iHeight; ++y)
    {
        // Filter type 0: the row's bytes stand unchanged. The byte belongs to the image data, so
        // the checksum and the block lengths below count it.
        aiRaw.push_back(0);
        aiRaw.insert(aiRaw.end(), aiRgb.begin() + static_cast<long>(y) * iWidth * 3,
                     aiRgb.begin() + static_cast<long>(y + 1) * iWidth * 3);
    }
    std::vector<uint8_t> aiZ = {0x78, 0x01};
    uint32_t iA = 1, iB = 0;
    for (uint8_t c : aiRaw)
    {
        iA = (iA + c) % 65521;
        iB = (iB + iA) % 65521;
    }
    // A stored block's length has 16 bits, so 70000 bytes go out as 65535 and then 4465. The test
    // for i == 0 gives even empty data the one last block a stream must have.
    for (size_t i = 0; i < aiRaw.size() || i == 0; i += 65535)
    {
        size_t n = std::min<size_t>(65535, aiRaw.size() - i);
        bool bLast = i + n >= aiRaw.size();
        aiZ.push_back(bLast ? 1 : 0);
        aiZ.push_back(static_cast<uint8_t>(n & 0xFF));
        aiZ.push_back(static_cast<uint8_t>(n >> 8));
        // The length again with its bits flipped, low byte first like the length itself.
        aiZ.push_back(static_cast<uint8_t>(~n & 0xFF));
        aiZ.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        aiZ.insert(aiZ.end(), aiRaw.begin() + static_cast<long>(i), aiRaw.begin() + static_cast<long>(i + n));
        if (bLast)
            break;
    }
    uint32_t iAdler = (iB << 16) | iA;
    for (int s = 24; s >= 0; s -= 8)
        aiZ.push_back(static_cast<uint8_t>(iAdler >> s));

    std::string sFile;
    auto Append = [&sFile](const void* p, size_t iSize) { sFile.append(static_cast<const char*>(p), iSize); };
    auto Chunk = [&](const char* szType, const std::vector<uint8_t>& aiData)
    {
        uint8_t aiHead[8];
        uint32_t n = static_cast<uint32_t>(aiData.size());
        for (int i = 0; i < 4; ++i)
            aiHead[i] = static_cast<uint8_t>(n >> (24 - 8 * i)),
            aiHead[4 + i] = static_cast<uint8_t>(szType[i]);
        Append(aiHead, 8);
        Append(aiData.data(), aiData.size());
        // The checksum covers the type and the data but not the length, hence the start at aiHead
        // + 4.
        uint32_t iCrc = Crc32(aiData.data(), aiData.size(), Crc32(aiHead + 4, 4));
        uint8_t aiCrc[4] = {static_cast<uint8_t>(iCrc >> 24), static_cast<uint8_t>(iCrc >> 16),
                            static_cast<uint8_t>(iCrc >> 8), static_cast<uint8_t>(iCrc)};
        Append(aiCrc, 4);
    };
    static const uint8_t aiSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Append(aiSignature, 8);
    std::vector<uint8_t> aiHeader(13, 0);
    for (int i = 0; i < 4; ++i)
    {
        aiHeader[i] = static_cast<uint8_t>(static_cast<uint32_t>(iWidth) >> (24 - 8 * i));
        aiHeader[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(iHeight) >> (24 - 8 * i));
    }
    aiHeader[8] = 8; // bits a channel
    aiHeader[9] = 2; // RGB
    Chunk("IHDR", aiHeader);
    Chunk("IDAT", aiZ);
    Chunk("IEND", {});
    return KivWriteFileAtomically(sPath, sFile);
}
} // namespace zublevel
