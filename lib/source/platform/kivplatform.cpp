/*
 * Wraps SDL's window, events, mouse, clock and message box behind plain functions.
 * CreateMainWindow starts video on demand; PumpMessages then turns SDL events into engine messages
 * and hands them to the caller's procedure. File-level variables hold the single window, the
 * cursor count and the last error text. Closing the window only hides it, and Shutdown destroys it
 * before stopping video.
 */
#include "kivplatform.h"
#include "kivplatform_internal.h"

#include <cstdarg>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace kivplat
{
static bool gbVideoUp = false;
static SDL_Window* gpWindow = nullptr;
// Closed by the user: hidden and gone for the engine, destroyed only at shutdown, after the renderer.
static bool gbWindowClosed = false;
// Kept even while video is down; ShowCursorCount applies it.
static int giCursorCount = 0;
static char gszError[512] = "";

static void DestroyMainWindow();

// Starts the video and event subsystems once.
static bool InitVideo()
{
    if (gbVideoUp)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        // SDL's text goes in as an argument, not as the format, so a percent sign in it does no
        // harm.
        SetLastError("%s", SDL_GetError());
        return false;
    }
    // With no display to reach, SDL falls back on drivers that show nothing: a game nobody can see
    // would run on forever. Those drivers are for whoever asks for them by name.
    const char* szDriver = SDL_GetCurrentVideoDriver();
    const char* szAsked = SDL_getenv("SDL_VIDEODRIVER");
    bool bInvisible = szDriver && (strcmp(szDriver, "offscreen") == 0 || strcmp(szDriver, "dummy") == 0);
    // The variable is searched rather than compared, so a list such as "x11,dummy" also counts as
    // asking for dummy.
    if (bInvisible && !(szAsked && strstr(szAsked, szDriver)))
    {
        SetLastError("No display: no X11 or Wayland server could be reached (DISPLAY is %s); "
                     "SDL_VIDEODRIVER=%s runs without one",
                     SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "not set", szDriver);
        // Undoes the start above, so that gbVideoUp stays false and a later call begins afresh.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    gbVideoUp = true;
    return true;
}

// The window has to go while video is still up. The flag and the null window pointer make a
// repeated call do nothing.
void Shutdown()
{
    DestroyMainWindow();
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

// Replaces the previous message; text beyond 511 characters is cut off.
void SetLastError(const char* szFormat, ...)
{
    va_list pArgs;
    va_start(pArgs, szFormat);
    vsnprintf(gszError, sizeof(gszError), szFormat, pArgs);
    va_end(pArgs);
}

void SetLastErrorFromSDL(const char* szWhat)
{
    SetLastError("%s: %s", szWhat, SDL_GetError());
}

void DebugOutput(const char* szText)
{
    fputs(szText, stderr);
}

bool CreateMainWindow(const char* szCaption, int iWidth, int iHeight)
{
    if (!InitVideo())
        return false;
    gpWindow = SDL_CreateWindow(szCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, iWidth, iHeight,
                                SDL_WINDOW_SHOWN);
    if (!gpWindow)
    {
        SetLastError("%s", SDL_GetError());
        return false;
    }
    return true;
}

// A closed window counts as none here, although the SDL window behind it still exists.
bool RetHasMainWindow()
{
    return gpWindow != nullptr && !gbWindowClosed;
}

void* RetMainWindowHandle()
{
    return gbWindowClosed ? nullptr : gpWindow;
}

// gpWindow is left set on purpose: RetSDLWindow goes on returning it, so a renderer made on the
// window can still be taken down before DestroyMainWindow.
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
    // Reset so that a window created later does not start out as closed.
    gbWindowClosed = false;
}

SDL_Window* RetSDLWindow()
{
    return gpWindow;
}

// Gives 0 by 0 without a window; one that is closed but not yet destroyed is still measured.
void RetClientSize(int& iWidth, int& iHeight)
{
    iWidth = iHeight = 0;
    if (gpWindow)
        SDL_GetWindowSize(gpWindow, &iWidth, &iHeight);
}

static bool RetHasInputFocus()
{
    return gpWindow && (SDL_GetWindowFlags(gpWindow) & SDL_WINDOW_INPUT_FOCUS);
}

// Virtual-key code of an SDL key code, 0 when it has none.
static int VirtualKeyFromKeycode(int32_t iKeycode)
{
    // SDL's codes for letters are the lower-case ASCII values, while virtual keys use the
    // capitals: 'd' is 3 past 'a' and gives 'D'.
    if (iKeycode >= SDLK_a && iKeycode <= SDLK_z)
        return 'A' + (iKeycode - SDLK_a);
    if (iKeycode >= SDLK_0 && iKeycode <= SDLK_9)
        return '0' + (iKeycode - SDLK_0);
    // F1 is 112 and the rest follow in order, so F5 gives 116.
    if (iKeycode >= SDLK_F1 && iKeycode <= SDLK_F12)
        return 112 + (iKeycode - SDLK_F1);
    switch (iKeycode)
    {
    case SDLK_ESCAPE:
        return 27;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    // Left and right modifiers share one code, so the engine cannot tell them apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
    case SDLK_SPACE:
        return 32;
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_PAUSE:
        return 19;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return 36;
    case SDLK_INSERT:
        return 45;
    case SDLK_DELETE:
        return 46;
    default:
        return 0;
    }
}

// Keys without a virtual-key code are dropped. The repeat field is not looked at, so a key held
// down arrives as a series of EM_KeyDown messages.
static void HandleKey(const SDL_KeyboardEvent& sKey, bool bDown, MessageProc pfnProc)
{
    // Keys with Alt held, Alt itself and F10 are system keys: they never reach key-down or key-up.
    if ((sKey.keysym.mod & KMOD_ALT) || sKey.keysym.sym == SDLK_F10 || sKey.keysym.sym == SDLK_LALT ||
        sKey.keysym.sym == SDLK_RALT)
        return;
    int iVirtualKey = VirtualKeyFromKeycode(sKey.keysym.sym);
    if (iVirtualKey == 0)
        return;
    pfnProc(bDown ? EM_KeyDown : EM_KeyUp, static_cast<uint32_t>(iVirtualKey));
}

// Runs until SDL's queue is empty and calls pfnProc directly for each message, so the procedure
// must not be null.
void PumpMessages(MessageProc pfnProc)
{
    SDL_Event sEvent;
    while (SDL_PollEvent(&sEvent))
    {
        switch (sEvent.type)
        {
        case SDL_QUIT:
            // SDL normally follows the closing of the last window with a quit event. Whichever
            // comes first closes the window, and this test then stops a second EM_Destroy.
            if (RetHasMainWindow())
            {
                // Closed before the message goes out, so the procedure already finds no main
                // window.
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
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                pfnProc(EM_SetFocus, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                pfnProc(EM_KillFocus, 0);
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            HandleKey(sEvent.key, true, pfnProc);
            break;
        case SDL_KEYUP:
            HandleKey(sEvent.key, false, pfnProc);
            break;
        case SDL_MOUSEMOTION:
        {
            // The size is needed because a drag can report positions outside the window. A
            // position of x 300, y 200 is packed as 200 * 65536 + 300 = 13107500.
            int iW = 0, iH = 0;
            RetClientSize(iW, iH);
            int iX = sEvent.motion.x, iY = sEvent.motion.y;
            // Only movement over the client area is reported.
            if (iX >= 0 && iY >= 0 && iX < iW && iY < iH)
                pfnProc(EM_MouseMove, (static_cast<uint32_t>(iX) & 0xFFFFu) |
                                          ((static_cast<uint32_t>(iY) & 0xFFFFu) << 16));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            // Buttons other than left and right produce no message.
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

// Calls nest: from 0, two calls with -1 leave -2, and the cursor returns only after two calls with
// +1. While video is down only the count changes.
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

// SDL measures movement since the previous read, so each call uses up what it returns. Without
// focus the output arguments are left untouched.
bool ReadRelativeMouse(int& iDeltaX, int& iDeltaY, bool& bLeft, bool& bRight)
{
    if (!RetHasInputFocus())
        return false;
    Uint32 iButtons = SDL_GetRelativeMouseState(&iDeltaX, &iDeltaY);
    bLeft = (iButtons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    bRight = (iButtons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    return true;
}

// Each hook is tested on its own, so one may be set while the other stays null.
static ClockHooks gsClockHooks = {nullptr, nullptr};

void SetClockHooks(const ClockHooks& rsHooks)
{
    gsClockHooks = rsHooks;
}

uint64_t RetCounter()
{
    return gsClockHooks.pfnCounter ? gsClockHooks.pfnCounter() : SDL_GetPerformanceCounter();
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
    // The second number is the button's id, which is returned unchanged as the result. Return and
    // Escape both choose Ignore.
    const SDL_MessageBoxButtonData asButtons[] = {
        {0, 0, "Abort"},
        {0, 1, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Ignore"},
    };
    SDL_MessageBoxData sData = {SDL_MESSAGEBOX_WARNING, nullptr, szCaption, szText, 3, asButtons, nullptr};
    int iButton = -1;
    // iButton stays -1 when the box is closed without a choice, and that also gives 3.
    if (SDL_ShowMessageBox(&sData, &iButton) != 0 || iButton < 0 || iButton > 2)
        return 3;
    return iButton;
}

// Linux reports the process id of an attached tracer in the TracerPid line, 0 when there is none.
// The test matters because SIGTRAP would end a process that no debugger is watching. Without /proc
// nothing happens.
void BreakIfDebugged()
{
    FILE* pFile = fopen("/proc/self/status", "r");
    if (!pFile)
        return;
    char szLine[256];
    int iTracer = 0;
    while (fgets(szLine, sizeof(szLine), pFile))
        if (sscanf(szLine, "TracerPid: %d", &iTracer) == 1)
            break;
    fclose(pFile);
    if (iTracer != 0)
        raise(SIGTRAP);
}

std::string ExecutableFolder()
{
    char* szBase = SDL_GetBasePath();
    if (!szBase)
        return std::string();
    // SDL hands over ownership of the string, so it is copied before being freed.
    std::string sFolder(szBase);
    SDL_free(szBase);
    return sFolder;
}
} // namespace kivplat
