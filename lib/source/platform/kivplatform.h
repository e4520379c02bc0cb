// SPDX-License-Identifier: Zlib
// The platform services under the engine: window and its messages, clock, sleep, debug output,
// message box, cursor and relative mouse. Only files in this folder include SDL headers.
#ifndef KIVPLATFORM_H
#define KIVPLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

namespace kivplat
{
// Stops everything the platform started. Safe to call more than once.
void Shutdown();
// Why the last failing platform call failed.
const char* LastError();

// Debug output: the text as it is, no decoration.
void DebugOutput(const char* szText);

// The window. One main window per process, showing a drawing area of iWidth by iHeight pixels.
struct WindowOptions
{
    int iScale = 1;               // the window is the area times this; 0: the largest that fits the desktop
    bool bFullScreen = false;     // the desktop's full screen, the area scaled up and centred
    const char* szIcon = nullptr; // a bitmap file for the window's icon
};
bool CreateMainWindow(const char* szCaption, int iWidth, int iHeight, const WindowOptions& rsOptions);
void SetFullScreen(bool bFullScreen);
bool RetIsFullScreen();
// Where the drawing area shows in the window: its top left corner and its size on screen.
void RetAreaOnScreen(int& iX, int& iY, int& iWidth, int& iHeight);
bool RetHasMainWindow();
// Opaque handle of the main window, null when there is none.
void* RetMainWindowHandle();
// The drawing area's size, whatever the window's size on screen.
void RetClientSize(int& iWidth, int& iHeight);

// The window's messages, translated from the platform's events.
enum EMessage
{
    EM_Destroy,
    EM_SetFocus,
    EM_KillFocus,
    EM_KeyDown, // iParam: virtual-key code
    EM_KeyUp,
    EM_MouseMove, // iParam: low 16 bits x, high 16 bits y (client pixels)
    EM_LButtonDown,
    EM_LButtonUp,
    EM_RButtonDown,
    EM_RButtonUp,
    EM_ScreenModeKey, // F11 or Alt+Enter pressed: the player asks for the other screen mode
};
typedef void (*MessageProc)(EMessage eMessage, uint32_t iParam);
// Queues a key event as the keyboard would make it, for headless runs; false for a key the window
// does not map.
bool PushKeyEvent(int iVirtualKey, bool bDown);
// Removes every pending event and hands each resulting message to the procedure.
void PumpMessages(MessageProc pfnProc);

// Cursor display count: shown while the count is 0 or more.
void ShowCursorCount(int iDelta);

// Relative mouse (the platform's relative mode).
bool EnableRelativeMouse();
void DisableRelativeMouse();
// Movement since the last read and the two buttons; false when the mouse cannot be read (no focus).
bool ReadRelativeMouse(int& iDeltaX, int& iDeltaY, bool& bLeft, bool& bRight);

// Clock.
uint64_t RetCounter();
uint64_t RetCounterFrequency();
void SleepMilliseconds(unsigned int iMs);
// Tests drive time by hand: while set, these stand in for the counter and the sleep (null: the real
// one). The counter keeps the real frequency.
struct ClockHooks
{
    uint64_t (*pfnCounter)();
    void (*pfnSleep)(unsigned int iMs);
};
void SetClockHooks(const ClockHooks& rsHooks);

// The assertion box: caption, text, Abort / Retry / Ignore with a warning icon. Returns 0 Abort,
// 1 Retry, 2 Ignore, 3 when no box could be shown.
int ShowAssertBox(const char* szCaption, const char* szText);
void BreakIfDebugged();

// A whole file of at most iMaxBytes, when it is a regular file: never blocks on a FIFO or a device.
bool ReadRegularFile(const char* szFile, std::vector<uint8_t>& aiBytes, long iMaxBytes);
// The same file mapped read-only in place of copied: a large file costs no fresh memory, its pages
// are the ones the system already holds (a file system that cannot map gets it read). Empty after a
// failed Open.
class MappedFile
{
  public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
    bool Open(const char* szFile, long iMaxBytes);
    void Close();
    const uint8_t* RetBytes() const { return mpiBytes; }
    size_t RetSize() const { return miSize; }

  private:
    const uint8_t* mpiBytes = nullptr;
    size_t miSize = 0;
    bool mbMapped = false;
    std::vector<uint8_t> maiRead; // the bytes, where the file could not be mapped
};

// The folder of the running executable, ending in '/'; empty when the platform cannot tell.
std::string ExecutableFolder();
// The user's own data folder for the application, made when missing, ending in '/'; empty when there is
// none to be had.
std::string UserDataFolder(const char* szApp);
} // namespace kivplat

#endif
