// SPDX-License-Identifier: Zlib
// What the platform files share whatever the backend. Nothing outside the engine's platform and
// backend folders includes it.
#ifndef KIVPLATFORM_COMMON_H
#define KIVPLATFORM_COMMON_H

#include "kivplatform.h"

#include <cstdint>

namespace kivplat
{
// Every failing platform call records why here, for LastError(), and returns false or null.
void SetLastError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// The backend's own clock and sleep, under the hooks tests may set (SetClockHooks).
uint64_t BackendCounter();
uint64_t BackendCounterFrequency();
void BackendSleep(unsigned int iMs);

// A little-endian 32-bit number, as file headers hold them.
inline uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace kivplat

#endif
