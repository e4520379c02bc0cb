// SPDX-License-Identifier: Zlib
// What the platform files share among themselves. Nothing outside this folder includes it.
#ifndef KIVPLATFORM_INTERNAL_H
#define KIVPLATFORM_INTERNAL_H

#include "kivplatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace kivplat
{
// The main window, from the window service; null when there is none.
SDL_Window* RetSDLWindow();

// Every failing platform call records why here, for LastError(), and returns false or null.
void SetLastError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Set by SetFitToOutput: the area fills the output as far as its shape allows, whole factor or not.
extern bool gbFitToOutput;

// Where a drawing area of iAreaW by iAreaH shows in an output of iOutW by iOutH: the largest whole
// factor that fits, centred; fitted to the output, keeping its shape, only when even one does not fit
// (or always, when asked to fit).
inline SDL_Rect PlaceArea(int iOutW, int iOutH, int iAreaW, int iAreaH)
{
    int iScale = std::min(iOutW / iAreaW, iOutH / iAreaH);
    if (iScale >= 1 && !gbFitToOutput)
        return {(iOutW - iAreaW * iScale) / 2, (iOutH - iAreaH * iScale) / 2, iAreaW * iScale,
                iAreaH * iScale};
    float fFit = std::min(static_cast<float>(iOutW) / iAreaW, static_cast<float>(iOutH) / iAreaH);
    int iW = std::max(1, static_cast<int>(iAreaW * fFit)), iH = std::max(1, static_cast<int>(iAreaH * fFit));
    return {(iOutW - iW) / 2, (iOutH - iH) / 2, iW, iH};
}

#ifdef __EMSCRIPTEN__
// The page around the game in a browser (kivos_web.cpp).
namespace web
{
// Keeps the player's folder in the browser's storage, read back before anything reads it.
void KeepPlayerFolder();
// Sends what was written to the player's folder on to the browser's storage, in the background.
void PersistPlayerFolder();
// Hands control back to the page until it draws its next frame.
void WaitForNextFrame();
// Whether the game has the player's keys: the page shown, its window focused, the canvas focused.
bool RetHasFocus();
// Counter ticks spent with the page hidden, which count as no time.
uint64_t RetHiddenTicks();
void SetFullScreen(bool bFullScreen);
bool RetIsFullScreen();
// The game has shut down: the page says so.
void Ended();
} // namespace web
#endif

// A little-endian 32-bit number, as file headers hold them.
inline uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace kivplat

#endif
