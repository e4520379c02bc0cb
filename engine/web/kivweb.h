// SPDX-License-Identifier: Zlib
// The page around the game in a browser (kivos_web.cpp), for the platform files that meet it.
#ifndef KIVWEB_H
#define KIVWEB_H

#include <cstdint>

namespace kivplat
{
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
// The buttons the page shows on a touch screen for the game's keys, and whether the player paused.
void ShowTouchChoices(const char* szChoices, bool bPaused);
// The game has shut down: the page says so.
void Ended();
} // namespace web
} // namespace kivplat

#endif
