// SPDX-License-Identifier: Zlib
// A PNG writer small enough to carry: 8-bit RGB, one filter byte per row, the image data in stored
// (uncompressed) deflate blocks. Pictures of a level are a few hundred kilobytes; no library needed.
#ifndef PNGWRITE_H
#define PNGWRITE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zublevel
{
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t iCrc = 0);

// aiRgb: iWidth * iHeight pixels, three bytes each, rows top to bottom.
bool WritePng(const std::string& sPath, int iWidth, int iHeight, const std::vector<uint8_t>& aiRgb);
} // namespace zublevel

#endif
