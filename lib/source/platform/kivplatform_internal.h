// SPDX-License-Identifier: Zlib
// What the platform files share among themselves. Nothing outside this folder includes it.
#ifndef KIVPLATFORM_INTERNAL_H
#define KIVPLATFORM_INTERNAL_H

#include <SDL.h>

namespace kivplat
{
// The main window, from the window service; null when there is none.
SDL_Window* RetSDLWindow();

// Every failing platform call records why here, for LastError(), and returns false or null.
void SetLastError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
} // namespace kivplat

#endif
