// SPDX-License-Identifier: Zlib
// The null backend's window, messages, cursor, mouse, clock and message box: no screen, no device and
// no SDL. The window is the drawing area alone, never shown; its only messages are its own end; the
// clock is the standard library's steady one. For the tools, the tests of the field and the fuzzers,
// which step the game themselves and put keys straight into its key state.
#include "kivplatform.h"
#include "kivplatform_common.h"

#include <chrono>
#include <thread>

namespace kivplat
{
static bool gbWindow = false;
static bool gbCloseAsked = false;
static bool gbFullScreen = false;
static int giAreaWidth = 0, giAreaHeight = 0;
static int giCursorCount = 0;

void UseHeadlessDrivers() {}

void Shutdown()
{
    gbWindow = gbCloseAsked = gbFullScreen = false;
    giAreaWidth = giAreaHeight = 0;
}

bool CreateMainWindow(const char*, int iWidth, int iHeight, const WindowOptions& rsOptions)
{
    if (gbWindow)
    {
        SetLastError("There is a main window already");
        return false;
    }
    gbWindow = true;
    gbCloseAsked = false;
    gbFullScreen = rsOptions.bFullScreen;
    giAreaWidth = iWidth;
    giAreaHeight = iHeight;
    return true;
}

int RetWindowScale()
{
    return 1;
}

bool RetIsHeadlessDisplay()
{
    return true;
}

void SetFullScreen(bool bFullScreen)
{
    gbFullScreen = bFullScreen;
}

void SetFitToOutput(bool) {}

bool RetIsFitToOutput()
{
    return false;
}

int RetLargestWindowScale()
{
    return 1;
}

void SetWindowScale(int) {}

void RequestClose()
{
    gbCloseAsked = gbWindow;
}

void ShowTouchChoices(const char*, bool) {}

bool RetIsFullScreen()
{
    return gbWindow && gbFullScreen;
}

void RetAreaOnScreen(int& iX, int& iY, int& iWidth, int& iHeight)
{
    iX = iY = 0;
    iWidth = giAreaWidth;
    iHeight = giAreaHeight;
}

bool RetHasMainWindow()
{
    return gbWindow;
}

void* RetMainWindowHandle()
{
    // Something to tell "a window" from "none"; nobody reaches through it.
    return gbWindow ? &gbWindow : nullptr;
}

void RetClientSize(int& iWidth, int& iHeight)
{
    iWidth = giAreaWidth;
    iHeight = giAreaHeight;
}

void PumpMessages(MessageProc pfnProc)
{
    if (gbCloseAsked && gbWindow)
    {
        gbCloseAsked = false;
        gbWindow = false;
        pfnProc(EM_Destroy, 0);
    }
}

void ShowCursorCount(int iDelta)
{
    giCursorCount += iDelta;
}

bool EnableRelativeMouse()
{
    SetLastError("No mouse without a screen");
    return false;
}

void DisableRelativeMouse() {}

bool ReadRelativeMouse(int& iDeltaX, int& iDeltaY, bool& bLeft, bool& bRight)
{
    iDeltaX = iDeltaY = 0;
    bLeft = bRight = false;
    return false;
}

uint64_t BackendCounter()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

uint64_t BackendCounterFrequency()
{
    return 1000000000u;
}

void BackendSleep(unsigned int iMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
}

int ShowAssertBox(const char*, const char*)
{
    return 3; // no box can be shown
}
} // namespace kivplat
