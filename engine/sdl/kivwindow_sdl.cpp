// SPDX-License-Identifier: Zlib
// The main window over SDL's video: its size and scale, full screen, the cursor and the relative mouse.
#include "kivplatform.h"
#include "kivplatform_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kivplat
{
static bool gbVideoUp = false;
static SDL_Window* gpWindow = nullptr;
// Closed by the user: hidden and gone for the engine, destroyed only at shutdown, after the renderer.
static bool gbWindowClosed = false;
static int giCursorCount = 0;
// The drawing area, whatever the window's size on screen.
static int giAreaWidth = 0, giAreaHeight = 0;
static int giWindowScale = 1;

static void DestroyMainWindow();
static int RetLargestScale(int iWidth, int iHeight);

// Starts the video and event subsystems once.
static bool InitVideo()
{
    if (gbVideoUp)
        return true;
#ifdef __EMSCRIPTEN__
    // Keys typed elsewhere on the page stay there.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        SetLastError("%s", SDL_GetError());
        return false;
    }
    // With no display to reach, SDL falls back on drivers that show nothing: a game nobody can see
    // would run on forever. Those drivers are for whoever asks for them by name.
    const char* szDriver = SDL_GetCurrentVideoDriver();
    const char* szAsked = SDL_getenv("SDL_VIDEODRIVER");
    bool bInvisible = szDriver && (strcmp(szDriver, "offscreen") == 0 || strcmp(szDriver, "dummy") == 0);
    if (bInvisible && !(szAsked && strstr(szAsked, szDriver)))
    {
        SetLastError("No display: no X11 or Wayland server could be reached (DISPLAY is %s); "
                     "SDL_VIDEODRIVER=%s runs without one",
                     SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "not set", szDriver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    gbVideoUp = true;
    // Pads are a bonus: without them the game plays on the keyboard.
    StartPads();
    return true;
}

void UseHeadlessDrivers()
{
    SetEnvironment("SDL_VIDEODRIVER", "dummy", false);
    SetEnvironment("SDL_AUDIODRIVER", "dummy", false);
}

void Shutdown()
{
#ifdef __EMSCRIPTEN__
    if (gpWindow)
        web::Ended();
#endif
    DestroyMainWindow();
    StopPads();
    if (gbVideoUp)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        gbVideoUp = false;
    }
}

bool CreateMainWindow(const char* szCaption, int iWidth, int iHeight, const WindowOptions& rsOptions)
{
    if (!InitVideo())
        return false;
    int iScale = rsOptions.iScale;
    int iLargest = RetLargestScale(iWidth, iHeight);
    if (iScale <= 0 || (iScale > iLargest && !RetIsHeadlessDisplay()))
        iScale = iLargest;
    giWindowScale = iScale;
    // Any window may be resized and maximised, never below the drawing area.
#ifdef __EMSCRIPTEN__
    uint32_t iFlags = SDL_WINDOW_SHOWN;
#else
    uint32_t iFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
#endif
    gpWindow = SDL_CreateWindow(szCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, iWidth * iScale,
                                iHeight * iScale, iFlags);
    if (!gpWindow)
    {
        SetLastError("%s", SDL_GetError());
        return false;
    }
    giAreaWidth = iWidth;
    giAreaHeight = iHeight;
    SDL_SetWindowMinimumSize(gpWindow, iWidth, iHeight);
    if (rsOptions.szIcon)
    {
        // A bitmap of the game's own; magenta is transparent, as in every bitmap of the game.
        SDL_Surface* pIcon = SDL_LoadBMP(rsOptions.szIcon);
        if (pIcon)
        {
            SDL_SetColorKey(pIcon, SDL_TRUE, SDL_MapRGB(pIcon->format, 255, 0, 255));
            SDL_SetWindowIcon(gpWindow, pIcon);
            SDL_FreeSurface(pIcon);
        }
    }
    if (rsOptions.bFullScreen)
        SetFullScreen(true);
    return true;
}

// The largest whole factor by which the area fits the desktop's usable part, at least 1.
static int RetLargestScale(int iWidth, int iHeight)
{
#ifdef __EMSCRIPTEN__
    // The page scales the canvas to the browser's window.
    (void)iWidth;
    (void)iHeight;
    return 1;
#endif
    SDL_Rect sUsable;
    if (iWidth <= 0 || iHeight <= 0 || SDL_GetDisplayUsableBounds(0, &sUsable) != 0)
        return 1;
    // Room for the window's frame, which the usable area does not leave.
    int iScale = std::min(sUsable.w / iWidth, (sUsable.h - 40) / iHeight);
    return std::max(iScale, 1);
}

bool gbFitToOutput = false;

void SetFitToOutput(bool bFit)
{
    gbFitToOutput = bFit;
}

bool RetIsFitToOutput()
{
    return gbFitToOutput;
}

int RetLargestWindowScale()
{
    return RetLargestScale(giAreaWidth, giAreaHeight);
}

void SetWindowScale(int iScale)
{
    int iLargest = RetLargestScale(giAreaWidth, giAreaHeight);
    if (iScale <= 0 || (iScale > iLargest && !RetIsHeadlessDisplay()))
        iScale = iLargest;
    giWindowScale = iScale;
#ifndef __EMSCRIPTEN__
    if (!gpWindow)
        return;
    if (SDL_GetWindowFlags(gpWindow) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(gpWindow);
    SDL_SetWindowSize(gpWindow, giAreaWidth * iScale, giAreaHeight * iScale);
    SDL_SetWindowPosition(gpWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
#endif
}

void RequestClose()
{
    if (!RetHasMainWindow())
        return;
    SDL_Event sEvent = {};
    sEvent.type = SDL_QUIT;
    SDL_PushEvent(&sEvent);
}

void ShowTouchChoices(const char* szChoices, bool bPaused)
{
#ifdef __EMSCRIPTEN__
    web::ShowTouchChoices(szChoices, bPaused);
#else
    (void)szChoices;
    (void)bPaused;
#endif
}

int RetWindowScale()
{
    return giWindowScale;
}

bool RetIsHeadlessDisplay()
{
    const char* szDriver = SDL_GetCurrentVideoDriver();
    return szDriver && (strcmp(szDriver, "dummy") == 0 || strcmp(szDriver, "offscreen") == 0);
}

void SetFullScreen(bool bFullScreen)
{
#ifdef __EMSCRIPTEN__
    web::SetFullScreen(bFullScreen);
    return;
#endif
    if (gpWindow)
        SDL_SetWindowFullscreen(gpWindow, bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool RetIsFullScreen()
{
#ifdef __EMSCRIPTEN__
    return web::RetIsFullScreen();
#endif
    return gpWindow && (SDL_GetWindowFlags(gpWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool RetFillsScreen()
{
    if (RetIsFullScreen())
        return true;
    return gpWindow && (SDL_GetWindowFlags(gpWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool RetHasMainWindow()
{
    return gpWindow != nullptr && !gbWindowClosed;
}

void* RetMainWindowHandle()
{
    return gbWindowClosed ? nullptr : gpWindow;
}

void CloseMainWindow()
{
    SDL_HideWindow(gpWindow);
    gbWindowClosed = true;
}

static void DestroyMainWindow()
{
    if (gpWindow)
    {
        SDL_DestroyWindow(gpWindow);
        gpWindow = nullptr;
    }
    gbWindowClosed = false;
}

SDL_Window* RetSDLWindow()
{
    return gpWindow;
}

void RetClientSize(int& iWidth, int& iHeight)
{
    iWidth = gpWindow ? giAreaWidth : 0;
    iHeight = gpWindow ? giAreaHeight : 0;
}

void RetAreaOnScreen(int& iX, int& iY, int& iWidth, int& iHeight)
{
    iX = iY = 0;
    iWidth = giAreaWidth;
    iHeight = giAreaHeight;
    if (!gpWindow || giAreaWidth <= 0 || giAreaHeight <= 0)
        return;
    int iW = 0, iH = 0;
    SDL_GetWindowSize(gpWindow, &iW, &iH);
    SDL_Rect sArea = PlaceArea(iW, iH, giAreaWidth, giAreaHeight, RetFillsScreen());
    iX = sArea.x;
    iY = sArea.y;
    iWidth = sArea.w;
    iHeight = sArea.h;
}

bool RetHasInputFocus()
{
    return gpWindow && (SDL_GetWindowFlags(gpWindow) & SDL_WINDOW_INPUT_FOCUS);
}

void ShowCursorCount(int iDelta)
{
    giCursorCount += iDelta;
    if (gbVideoUp)
        SDL_ShowCursor(giCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool EnableRelativeMouse()
{
    return gbVideoUp && SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
}

void DisableRelativeMouse()
{
    if (gbVideoUp)
        SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool ReadRelativeMouse(int& iDeltaX, int& iDeltaY, bool& bLeft, bool& bRight)
{
    if (!RetHasInputFocus())
        return false;
    Uint32 iButtons = SDL_GetRelativeMouseState(&iDeltaX, &iDeltaY);
    bLeft = (iButtons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    bRight = (iButtons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    return true;
}
} // namespace kivplat
