// SPDX-License-Identifier: Zlib
// What the platform files share among themselves. Nothing outside this folder includes it.
#ifndef KIVPLATFORM_INTERNAL_H
#define KIVPLATFORM_INTERNAL_H

#include "kivplatform.h"

#include <SDL.h>

#include <cstdint>

namespace kivplat
{
// The main window, from the window service; null when there is none.
SDL_Window* RetSDLWindow();

// Every failing platform call records why here, for LastError(), and returns false or null.
void SetLastError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// A little-endian 32-bit number, as file headers hold them.
inline uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace kivplat

#endif
