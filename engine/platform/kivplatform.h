// SPDX-License-Identifier: Zlib
// The platform services under the engine, the game and the tools: window and its messages, clock,
// sleep, message box, cursor and relative mouse over SDL; files, folders, pages, environment and debug
// output from the operating system. Only files in this folder include SDL or system headers.
#ifndef KIVPLATFORM_H
#define KIVPLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kivplat
{
// Stops everything the platform started. Safe to call more than once.
void Shutdown();
// Before anything starts: drivers that need no screen and no sound card, unless the run chose others
// (SDL's dummy ones; the null backend needs none).
void UseHeadlessDrivers();
// Why the last failing platform call failed.
const char* LastError();

// The window. One main window per process, showing a drawing area of iWidth by iHeight pixels.
struct WindowOptions
{
    int iScale = 1;               // the window is the area times this; 0: the largest that fits the desktop
    bool bFullScreen = false;     // the desktop's full screen, the area scaled up and centred
    const char* szIcon = nullptr; // a bitmap file for the window's icon
};
// A scale too large for the desktop is brought down to the largest that fits (a display of SDL's
// own, dummy or offscreen, has no desktop to fit).
bool CreateMainWindow(const char* szCaption, int iWidth, int iHeight, const WindowOptions& rsOptions);
// The scale the window was opened at.
int RetWindowScale();
// SDL's dummy or offscreen display: no screen anybody sees.
bool RetIsHeadlessDisplay();
void SetFullScreen(bool bFullScreen);
// Full screen and a resized window show the area as large as fits, by a factor whole or not (smoothly
// filtered), instead of the largest whole factor.
void SetFitToOutput(bool bFit);
bool RetIsFitToOutput();
// The largest whole factor by which the area fits the desktop, at least 1.
int RetLargestWindowScale();
// The window resized to the area times iScale (0, or more than fits: the largest that fits), centred on
// the desktop; a window in full screen or maximised takes the size when it comes back.
void SetWindowScale(int iScale);
// Asks for the main window to close, as its close box does: the next messages end it.
void RequestClose();
// The buttons a touch screen shows for the game's keys ("Y:Yes N:No"), and whether the player has
// paused; only the page in a browser has them.
void ShowTouchChoices(const char* szChoices, bool bPaused);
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
    EM_VolumeKey,     // minus (iParam 0) or plus (iParam 1) pressed: the player asks for less or more sound
};
typedef void (*MessageProc)(EMessage eMessage, uint32_t iParam);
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

// ---- Services of the operating system. What differs by system is in kivos_posix.cpp and
// kivos_windows.cpp. Paths are UTF-8 everywhere; on Windows they go through the wide calls, and
// either slash separates folders.

// The program's arguments as UTF-8 words, the program's name first; called once by each entry point.
// On Windows a window program started from a console also writes to that console from then on.
std::vector<std::string> RetArguments(int argc, char** argv);

// Debug output: the text as it is, no decoration, to standard error and, on Windows, to the debugger.
void DebugOutput(const char* szText);
bool RetIsDebuggerAttached();
// Stops in the debugger when one is attached; nothing otherwise.
void BreakIfDebugged();

// Environment variables: null when unset. SetEnvironment keeps a value already set unless bReplace.
const char* RetEnvironment(const char* szName);
bool SetEnvironment(const char* szName, const char* szValue, bool bReplace);

enum EFileResult
{
    EFR_Read,       // the whole file
    EFR_Missing,    // nothing of that name
    EFR_NotRegular, // a folder, FIFO or device: never opened, so never blocks
    EFR_TooLarge,   // over the limit asked for
    EFR_Failed,     // there, but it could not be opened or read
};
// A whole file of at most iMaxBytes, when it is a regular file.
EFileResult ReadRegularFile(const char* szFile, std::vector<uint8_t>& aiBytes, long iMaxBytes);
// A regular file of at most iMaxBytes opened for reading in binary mode, without ever blocking; null
// unless reResult is EFR_Read.
FILE* OpenRegularFile(const char* szFile, long iMaxBytes, EFileResult& reResult);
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
    // The system's part: maps a regular file of at most iMaxBytes (an empty one maps to nothing), and
    // undoes that.
    enum EMap
    {
        EM_Mapped,
        EM_CannotMap, // a file system that cannot map: the file is to be read instead
        EM_Failed,
    };
    EMap Map(const char* szFile, long iMaxBytes);
    void Unmap();

    const uint8_t* mpiBytes = nullptr;
    size_t miSize = 0;
    void* mpMapping = nullptr;    // the system's handle of the mapping
    std::vector<uint8_t> maiRead; // the bytes, where the file could not be mapped
};
// fopen with a UTF-8 path, in binary mode whatever szMode says ("r", "w", "a"): the same bytes on
// every system.
FILE* OpenFile(const char* szPath, const char* szMode);
// Anything of that name: file, folder or other.
bool RetPathExists(const char* szPath);
bool RetIsFolder(const char* szPath);
bool RetIsRegularFile(const char* szPath);
// Renames a file, replacing whatever has the new name.
bool MoveFileReplacing(const char* szFrom, const char* szTo);
// Renames a file or folder unless something already has the new name (then false, nothing moved).
bool MoveFileKeeping(const char* szFrom, const char* szTo);
// Whether the path is itself a symbolic link (not followed).
bool RetIsLink(const char* szPath);
// Replaces a small file whole: the bytes go to a new file of a unique name beside it, made
// exclusively and never through a link, flushed to the disk and then moved over the old one, so that
// the path holds the old file or the new one, never half of one.
bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t iSize);

// Folders and paths. Folders end in a separator.
// The folder of the running executable; empty when the system cannot tell.
std::string ExecutableFolder();
// The user's own data folder for the application: $XDG_DATA_HOME/APP/ (or ~/.local/share/APP/) here,
// %APPDATA%\\APP\\ on Windows. Made when missing only with bMake, so that a game that saves nothing
// leaves nothing behind; empty when there is none to be had (something in the way is no folder).
std::string UserDataFolder(const char* szApp, bool bMake);
// The working folder; empty when it cannot be told.
std::string CurrentFolder();
// Rooted: "/x" here; "C:\x", "C:/x" and "\\server\x" on Windows.
bool RetIsAbsolutePath(const std::string& sPath);
// The path as it is when rooted, else from the working folder; names are not resolved.
std::string AbsolutePath(const std::string& sPath);
// The absolute path of an existing file or folder with links, "." and ".." resolved; empty when
// there is none.
std::string CanonicalPath(const std::string& sPath);
// Both paths name the same existing file.
bool RetIsSameFile(const std::string& sA, const std::string& sB);
// Where a path's file name starts: after its last separator.
size_t RetFileNameStart(const std::string& sPath);

// ---- Folders made, and child processes: a program run beside this one, never through a shell.

// Makes the folder and every missing folder on the way to it; true when it stands as a folder.
bool MakeFolders(const char* szPath);
// Makes one folder, only when nothing has its name yet: 1 made, 0 something there already, -1 failed.
int MakeFolderExclusively(const std::string& sPath);
// A folder's entries: the name, what it is (a link is not followed) and the seconds since it was last
// written. Empty when the folder cannot be read.
struct FolderEntry
{
    std::string sName;
    bool bFolder, bRegularFile, bLink;
    double dAgeSeconds;
};
std::vector<FolderEntry> ListFolder(const std::string& sFolder);
// Removes a file, or a folder and everything in it; links are removed, never followed.
void RemoveTree(const std::string& sPath);
// Removes one file (or empty folder); true when it went.
bool RemovePath(const std::string& sPath);
// The name of an executable program file: ".exe" added on Windows.
std::string ProgramFileName(const char* szName);
// Starts the program at szProgram with asArguments as its words after its own name, passed as they
// are: no shell reads them. Standard input reads nothing; standard output and error go together to
// szOutput, or nowhere when it is null. The output file is made afresh by this process (whatever had
// the name is removed, never followed) and handed to the child open. The child runs in a group of its
// own (on Windows a job) that ends with this process, and no file it writes may grow past
// iMaxOutputBytes (0: no bound). The child's handle, or 0 with the reason in sError when it did not
// start (no such program, no processes on this system).
intptr_t StartProcess(const char* szProgram, const std::vector<std::string>& asArguments,
                      const char* szOutput, long iMaxOutputBytes, std::string& sError);
// Whether the child has ended, never waiting for it. Once it has, whatever it started is ended too,
// its handle is released and iExitCode holds its exit status, or -1 when it was ended from outside;
// iSignal is then the signal that ended it, when one did (0 otherwise).
bool PollProcess(intptr_t iProcess, int& iExitCode, int& iSignal);
// Ends the child and whatever it started at once, waits for it to be gone and releases its handle.
void KillProcess(intptr_t iProcess);

} // namespace kivplat

#endif
