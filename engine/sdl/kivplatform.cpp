// SPDX-License-Identifier: Zlib
#include "kivplatform.h"
#include "kivplatform_internal.h"
#include "kivkeycodes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kivplat
{
static bool gbVideoUp = false;
static bool gbPadsUp = false;
static SDL_Window* gpWindow = nullptr;
// Closed by the user: hidden and gone for the engine, destroyed only at shutdown, after the renderer.
static bool gbWindowClosed = false;
static int giCursorCount = 0;
// The drawing area, whatever the window's size on screen.
static int giAreaWidth = 0, giAreaHeight = 0;
static int giWindowScale = 1;
static char gszError[512] = "";

static void DestroyMainWindow();
static int RetLargestScale(int iWidth, int iHeight);
static void CloseAllPads();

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
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        gbPadsUp = true;
    return true;
}

void Shutdown()
{
#ifdef __EMSCRIPTEN__
    if (gpWindow)
        web::Ended();
#endif
    DestroyMainWindow();
    CloseAllPads();
    if (gbPadsUp)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        gbPadsUp = false;
    }
    if (gbVideoUp)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        gbVideoUp = false;
    }
}

const char* LastError()
{
    return gszError;
}

void SetLastError(const char* szFormat, ...)
{
    va_list pArgs;
    va_start(pArgs, szFormat);
    vsnprintf(gszError, sizeof(gszError), szFormat, pArgs);
    va_end(pArgs);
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
    // Scaled windows may be resized, never below the drawing area; the default one is fixed, as ever.
    uint32_t iFlags = SDL_WINDOW_SHOWN | (iScale > 1 ? SDL_WINDOW_RESIZABLE : 0);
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

void RequestClose()
{
    if (!RetHasMainWindow())
        return;
    SDL_Event sEvent = {};
    sEvent.type = SDL_QUIT;
    SDL_PushEvent(&sEvent);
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

bool RetHasMainWindow()
{
    return gpWindow != nullptr && !gbWindowClosed;
}

void* RetMainWindowHandle()
{
    return gbWindowClosed ? nullptr : gpWindow;
}

static void CloseMainWindow()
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
    SDL_Rect sArea = PlaceArea(iW, iH, giAreaWidth, giAreaHeight);
    iX = sArea.x;
    iY = sArea.y;
    iWidth = sArea.w;
    iHeight = sArea.h;
}

static bool RetHasInputFocus()
{
    return gpWindow && (SDL_GetWindowFlags(gpWindow) & SDL_WINDOW_INPUT_FOCUS);
}

// Virtual-key code of an SDL key code, 0 when it has none.
static int VirtualKeyFromKeycode(int32_t iKeycode)
{
    if (iKeycode >= SDLK_a && iKeycode <= SDLK_z)
        return 'A' + (iKeycode - SDLK_a);
    if (iKeycode >= SDLK_0 && iKeycode <= SDLK_9)
        return '0' + (iKeycode - SDLK_0);
    if (iKeycode >= SDLK_F1 && iKeycode <= SDLK_F12)
        return kivkey::F1 + (iKeycode - SDLK_F1);
    switch (iKeycode)
    {
    case SDLK_ESCAPE:
        return kivkey::Escape;
    case SDLK_TAB:
        return kivkey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return kivkey::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return kivkey::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return kivkey::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return kivkey::Alt;
    case SDLK_SPACE:
        return kivkey::Space;
    case SDLK_LEFT:
        return kivkey::Left;
    case SDLK_UP:
        return kivkey::Up;
    case SDLK_RIGHT:
        return kivkey::Right;
    case SDLK_DOWN:
        return kivkey::Down;
    case SDLK_BACKSPACE:
        return kivkey::Backspace;
    case SDLK_PAUSE:
        return kivkey::Pause;
    case SDLK_PAGEUP:
        return kivkey::PageUp;
    case SDLK_PAGEDOWN:
        return kivkey::PageDown;
    case SDLK_END:
        return kivkey::End;
    case SDLK_HOME:
        return kivkey::Home;
    case SDLK_INSERT:
        return kivkey::Insert;
    case SDLK_DELETE:
        return kivkey::Delete;
    default:
        return 0;
    }
}

// Game controllers stand in for keys: the D-pad and the left stick for the arrows, A and Start for
// Return, and on a yes-or-no question A for Y and B for N. Each pad's keys are held apart, so that
// pads pressed together, and a pad unplugged while it holds a key, behave.
static const int kaiPadKeys[] = {kivkey::Left, kivkey::Up, kivkey::Right, kivkey::Down, kivkey::Return, 'Y', 'N'};
enum
{
    PK_Left = 1 << 0,
    PK_Up = 1 << 1,
    PK_Right = 1 << 2,
    PK_Down = 1 << 3,
    PK_Return = 1 << 4,
    PK_Yes = 1 << 5,
    PK_No = 1 << 6,
};
static const int kiStickDeadZone = 10000; // of 32767: a stick at rest never steers

struct SPad
{
    SDL_GameController* pController;
    SDL_JoystickID iId;
    unsigned iButtons;
    unsigned iStick;
};
static SPad gasPads[8];
static int giNumPads = 0;
static unsigned giPadKeysHeld = 0;

// Sends the key changes that the pads' combined state makes.
static void UpdatePadKeys(MessageProc pfnProc)
{
    unsigned iHeld = 0;
    for (int i = 0; i < giNumPads; ++i)
        iHeld |= gasPads[i].iButtons | gasPads[i].iStick;
    unsigned iChanged = iHeld ^ giPadKeysHeld;
    giPadKeysHeld = iHeld;
    for (int i = 0; i < 7; ++i)
        if (iChanged & (1u << i))
            pfnProc((iHeld & (1u << i)) ? EM_KeyDown : EM_KeyUp, static_cast<uint32_t>(kaiPadKeys[i]));
}

static SPad* FindPad(SDL_JoystickID iId)
{
    for (int i = 0; i < giNumPads; ++i)
        if (gasPads[i].iId == iId)
            return &gasPads[i];
    return nullptr;
}

static unsigned PadButtonKeys(uint8_t iButton)
{
    switch (iButton)
    {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PK_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PK_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PK_Right;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PK_Down;
    case SDL_CONTROLLER_BUTTON_A:
        return PK_Return | PK_Yes;
    case SDL_CONTROLLER_BUTTON_START:
        return PK_Return;
    case SDL_CONTROLLER_BUTTON_B:
        return PK_No;
    default:
        return 0;
    }
}

static void HandlePadEvent(const SDL_Event& sEvent, MessageProc pfnProc)
{
    switch (sEvent.type)
    {
    case SDL_CONTROLLERDEVICEADDED:
    {
        if (giNumPads == static_cast<int>(sizeof(gasPads) / sizeof(gasPads[0])))
            return;
        SDL_GameController* pController = SDL_GameControllerOpen(sEvent.cdevice.which);
        if (!pController)
            return;
        SDL_JoystickID iId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pController));
        if (FindPad(iId))
            return; // already open: SDL counts opens, so this one is given back
        gasPads[giNumPads++] = SPad{pController, iId, 0, 0};
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
    {
        SPad* psPad = FindPad(sEvent.cdevice.which);
        if (!psPad)
            return;
        SDL_GameControllerClose(psPad->pController);
        *psPad = gasPads[--giNumPads];
        break; // its keys go up below
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        SPad* psPad = FindPad(sEvent.cbutton.which);
        if (!psPad)
            return;
        unsigned iKeys = PadButtonKeys(sEvent.cbutton.button);
        if (sEvent.type == SDL_CONTROLLERBUTTONDOWN)
            psPad->iButtons |= iKeys;
        else
            psPad->iButtons &= ~iKeys;
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        SPad* psPad = FindPad(sEvent.caxis.which);
        if (!psPad)
            return;
        int iValue = sEvent.caxis.value;
        if (sEvent.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            psPad->iStick = (psPad->iStick & ~(PK_Left | PK_Right)) |
                            (iValue < -kiStickDeadZone ? PK_Left : 0) |
                            (iValue > kiStickDeadZone ? PK_Right : 0);
        else if (sEvent.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            psPad->iStick = (psPad->iStick & ~(PK_Up | PK_Down)) | (iValue < -kiStickDeadZone ? PK_Up : 0) |
                            (iValue > kiStickDeadZone ? PK_Down : 0);
        else
            return;
        break;
    }
    default:
        return;
    }
    UpdatePadKeys(pfnProc);
}

static void CloseAllPads()
{
    for (int i = 0; i < giNumPads; ++i)
        SDL_GameControllerClose(gasPads[i].pController);
    giNumPads = 0;
    giPadKeysHeld = 0;
}

static void HandleKey(const SDL_KeyboardEvent& sKey, bool bDown, MessageProc pfnProc)
{
    // F11 and Alt+Enter ask for the other screen mode, once per press.
    if (bDown && !sKey.repeat &&
        (sKey.keysym.sym == SDLK_F11 || ((sKey.keysym.mod & KMOD_ALT) && (sKey.keysym.sym == SDLK_RETURN ||
                                                                          sKey.keysym.sym == SDLK_KP_ENTER))))
        pfnProc(EM_ScreenModeKey, 0);
    // Minus and plus (or equals, plus's key without Shift), on the main keys or the keypad.
    if (bDown && !sKey.repeat && !(sKey.keysym.mod & KMOD_ALT))
    {
        switch (sKey.keysym.sym)
        {
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            pfnProc(EM_VolumeKey, 0);
            break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            pfnProc(EM_VolumeKey, 1);
            break;
        default:
            break;
        }
    }
    // Keys with Alt held, Alt itself and F10 are system keys: they never reach key-down or key-up.
    if ((sKey.keysym.mod & KMOD_ALT) || sKey.keysym.sym == SDLK_F10 || sKey.keysym.sym == SDLK_LALT ||
        sKey.keysym.sym == SDLK_RALT)
        return;
    int iVirtualKey = VirtualKeyFromKeycode(sKey.keysym.sym);
    if (iVirtualKey == 0)
        return;
    pfnProc(bDown ? EM_KeyDown : EM_KeyUp, static_cast<uint32_t>(iVirtualKey));
}

void PumpMessages(MessageProc pfnProc)
{
#ifdef __EMSCRIPTEN__
    // The page's focus is the canvas's: keys typed elsewhere on the page are not the game's.
    static bool s_bFocused = true;
    bool bFocused = web::RetHasFocus();
    if (bFocused != s_bFocused)
        pfnProc(bFocused ? EM_SetFocus : EM_KillFocus, 0);
    s_bFocused = bFocused;
#endif
    SDL_Event sEvent;
    while (SDL_PollEvent(&sEvent))
    {
        switch (sEvent.type)
        {
        case SDL_QUIT:
            if (RetHasMainWindow())
            {
                CloseMainWindow();
                pfnProc(EM_Destroy, 0);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (sEvent.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                // The close box ends the window; its end is what tells the engine to quit.
                if (RetHasMainWindow())
                {
                    CloseMainWindow();
                    pfnProc(EM_Destroy, 0);
                }
                break;
#ifndef __EMSCRIPTEN__
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                pfnProc(EM_SetFocus, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                pfnProc(EM_KillFocus, 0);
                break;
#endif
            default:
                break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandlePadEvent(sEvent, pfnProc);
            break;
        case SDL_KEYDOWN:
            HandleKey(sEvent.key, true, pfnProc);
            break;
        case SDL_KEYUP:
            HandleKey(sEvent.key, false, pfnProc);
            break;
        case SDL_MOUSEMOTION:
        {
            int iW = 0, iH = 0, iLeft = 0, iTop = 0, iShownW = 1, iShownH = 1;
            RetClientSize(iW, iH);
            RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
            if (sEvent.motion.x < iLeft || sEvent.motion.y < iTop || iShownW <= 0 || iShownH <= 0)
                break;
            // Back to the area's own pixels, however it is scaled on screen.
            int iX = (sEvent.motion.x - iLeft) * iW / iShownW, iY = (sEvent.motion.y - iTop) * iH / iShownH;
            // Only movement over the client area is reported.
            if (iX >= 0 && iY >= 0 && iX < iW && iY < iH)
                pfnProc(EM_MouseMove, (static_cast<uint32_t>(iX) & 0xFFFFu) |
                                          ((static_cast<uint32_t>(iY) & 0xFFFFu) << 16));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            bool bDown = sEvent.type == SDL_MOUSEBUTTONDOWN;
            if (sEvent.button.button == SDL_BUTTON_LEFT)
                pfnProc(bDown ? EM_LButtonDown : EM_LButtonUp, 0);
            else if (sEvent.button.button == SDL_BUTTON_RIGHT)
                pfnProc(bDown ? EM_RButtonDown : EM_RButtonUp, 0);
            break;
        }
        default:
            break;
        }
    }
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

static ClockHooks gsClockHooks = {nullptr, nullptr};

void SetClockHooks(const ClockHooks& rsHooks)
{
    gsClockHooks = rsHooks;
}

uint64_t RetCounter()
{
    if (gsClockHooks.pfnCounter)
        return gsClockHooks.pfnCounter();
#ifdef __EMSCRIPTEN__
    // Time with the page hidden is no time: the game picks up where it was.
    return SDL_GetPerformanceCounter() - web::RetHiddenTicks();
#else
    return SDL_GetPerformanceCounter();
#endif
}

uint64_t RetCounterFrequency()
{
    return SDL_GetPerformanceFrequency();
}

void SleepMilliseconds(unsigned int iMs)
{
    if (gsClockHooks.pfnSleep)
        gsClockHooks.pfnSleep(iMs);
    else
        SDL_Delay(iMs);
}

int ShowAssertBox(const char* szCaption, const char* szText)
{
    const SDL_MessageBoxButtonData asButtons[] = {
        {0, 0, "Abort"},
        {0, 1, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Ignore"},
    };
    SDL_MessageBoxData sData = {SDL_MESSAGEBOX_WARNING, nullptr, szCaption, szText, 3, asButtons, nullptr};
    int iButton = -1;
    if (SDL_ShowMessageBox(&sData, &iButton) != 0 || iButton < 0 || iButton > 2)
        return 3;
    return iButton;
}

std::string ExecutableFolder()
{
    char* szBase = SDL_GetBasePath();
    if (!szBase)
        return std::string();
    std::string sFolder(szBase);
    SDL_free(szBase);
    return sFolder;
}
std::string AbsolutePath(const std::string& sPath)
{
    if (sPath.empty() || RetIsAbsolutePath(sPath))
        return sPath;
    std::string sFolder = CurrentFolder();
    return sFolder.empty() ? sPath : sFolder + sPath;
}

MappedFile::~MappedFile()
{
    Close();
}

void MappedFile::Close()
{
    if (mpMapping)
        Unmap();
    mpiBytes = nullptr;
    miSize = 0;
    mpMapping = nullptr;
    maiRead.clear();
}

bool MappedFile::Open(const char* szFile, long iMaxBytes)
{
    Close();
    // What an empty file's bytes point at.
    static const uint8_t kiNothing = 0;
    EMap eMap = Map(szFile, iMaxBytes);
    if (eMap == EM_Failed)
        return false;
    if (eMap == EM_CannotMap)
    {
        if (ReadRegularFile(szFile, maiRead, iMaxBytes) != EFR_Read)
            return false;
        mpiBytes = maiRead.data();
        miSize = maiRead.size();
    }
    if (miSize == 0)
        mpiBytes = &kiNothing;
    return true;
}

bool PushKeyEvent(int iVirtualKey, bool bDown)
{
    // The SDL key that the window maps to this virtual key: letters, digits and F-keys by range, the
    // rest from the few keys the table knows.
    static const int32_t aiOthers[] = {SDLK_ESCAPE, SDLK_TAB,       SDLK_RETURN, SDLK_LSHIFT, SDLK_LCTRL,
                                       SDLK_LALT,   SDLK_SPACE,     SDLK_LEFT,   SDLK_UP,     SDLK_RIGHT,
                                       SDLK_DOWN,   SDLK_BACKSPACE, SDLK_PAUSE,  SDLK_PAGEUP, SDLK_PAGEDOWN,
                                       SDLK_END,    SDLK_HOME,      SDLK_INSERT, SDLK_DELETE};
    int32_t iKeycode = 0;
    if (iVirtualKey >= 'A' && iVirtualKey <= 'Z')
        iKeycode = SDLK_a + (iVirtualKey - 'A');
    else if (iVirtualKey >= '0' && iVirtualKey <= '9')
        iKeycode = SDLK_0 + (iVirtualKey - '0');
    else if (iVirtualKey >= kivkey::F1 && iVirtualKey <= kivkey::F12)
        iKeycode = SDLK_F1 + (iVirtualKey - kivkey::F1);
    else
        for (int32_t i : aiOthers)
            if (VirtualKeyFromKeycode(i) == iVirtualKey)
                iKeycode = i;
    if (iKeycode == 0)
        return false;
    SDL_Event sEvent = {};
    sEvent.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    sEvent.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    sEvent.key.keysym.sym = iKeycode;
    return SDL_PushEvent(&sEvent) == 1;
}

bool PushMouseMoveEvent(int iX, int iY)
{
    int iW = 0, iH = 0, iLeft = 0, iTop = 0, iShownW = 1, iShownH = 1;
    RetClientSize(iW, iH);
    RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
    if (iX < 0 || iY < 0 || iX >= iW || iY >= iH || iW <= 0 || iH <= 0)
        return false;
    // From the area's pixels to the window's, rounding up so that the way back lands on the same pixel.
    SDL_Event sEvent = {};
    sEvent.type = SDL_MOUSEMOTION;
    sEvent.motion.x = iLeft + (iX * iShownW + iW - 1) / iW;
    sEvent.motion.y = iTop + (iY * iShownH + iH - 1) / iH;
    return SDL_PushEvent(&sEvent) == 1;
}

bool PushMouseButtonEvent(bool bLeft, bool bDown)
{
    SDL_Event sEvent = {};
    sEvent.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sEvent.button.button = bLeft ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    sEvent.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    return SDL_PushEvent(&sEvent) == 1;
}
} // namespace kivplat
