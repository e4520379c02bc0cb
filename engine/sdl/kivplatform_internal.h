// SPDX-License-Identifier: Zlib
// What the platform files share among themselves. Nothing outside this folder includes it.
#ifndef KIVPLATFORM_INTERNAL_H
#define KIVPLATFORM_INTERNAL_H

#include "kivplatform.h"
#include "kivplatform_common.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include "kivweb.h"
#endif

#include <algorithm>
#include <cstdint>

namespace kivplat
{
// The main window, from the window service; null when there is none.
SDL_Window* RetSDLWindow();
// The close box was used: the window is hidden and gone for the engine until shutdown.
void CloseMainWindow();
bool RetHasInputFocus();
// Game controllers (kivpads_sdl.cpp): started with the video, stopped with it; their events become
// key messages.
void StartPads();
void StopPads();
void HandlePadEvent(const SDL_Event& sEvent, MessageProc pfnProc);

// Set by SetFitToOutput: the area fills the output as far as its shape allows, whole factor or not.
extern bool gbFitToOutput;

// The window fills the screen: full screen, or maximised.
bool RetFillsScreen();

// Where a drawing area of iAreaW by iAreaH shows in an output of iOutW by iOutH: the largest whole
// factor that fits, centred; fitted to the output, keeping its shape, when even one does not fit, when
// asked to fit, and when the window fills the screen (bFillsScreen) and no factor of 2 does: a field at
// its own size in a sea of black is no full screen.
inline SDL_Rect PlaceArea(int iOutW, int iOutH, int iAreaW, int iAreaH, bool bFillsScreen = false)
{
    int iScale = std::min(iOutW / iAreaW, iOutH / iAreaH);
    if (iScale >= (bFillsScreen ? 2 : 1) && !gbFitToOutput)
        return {(iOutW - iAreaW * iScale) / 2, (iOutH - iAreaH * iScale) / 2, iAreaW * iScale,
                iAreaH * iScale};
    float fFit = std::min(static_cast<float>(iOutW) / iAreaW, static_cast<float>(iOutH) / iAreaH);
    int iW = std::max(1, static_cast<int>(iAreaW * fFit)), iH = std::max(1, static_cast<int>(iAreaH * fFit));
    return {(iOutW - iW) / 2, (iOutH - iH) / 2, iW, iH};
}

} // namespace kivplat

#endif
