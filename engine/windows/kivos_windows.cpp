// SPDX-License-Identifier: Zlib
// The operating system's services on Windows. Paths are UTF-8 outside and UTF-16 at every call.
#include "kivplatform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace kivplat
{
// Carries out file, path, environment and child process work through the wide Win32 calls,
// converting UTF-8 text with Wide on the way in and Narrow on the way out. Reading a whole file,
// opening a stream and mapping a file go through one gate, OpenRegular, which refuses folders,
// devices and files above a size bound before it hands on an open handle. Saving goes the other
// way: the data is written to a new file beside the target, flushed, and moved over it. A child
// process lives behind an integer that is really a pointer to its handles; StartProcess makes it,
// and PollProcess or KillProcess frees it once the child is over.
static bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The first conversion call only measures, the second fills a string of that size. The byte count
// is passed explicitly, so no terminating null is counted: the two bytes of "é" give a length of
// 1. An empty string returns early because the system call rejects a length of zero.
static std::wstring Wide(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    int iLength = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(iLength > 0 ? iLength : 0), L'\0');
    if (iLength > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], iLength);
    return w;
}

// The reverse of Wide, with the same measure and fill steps. A conversion that fails gives an
// empty string, so callers can't tell it from empty input.
static std::string Narrow(const wchar_t* w, size_t iLength)
{
    if (iLength == 0)
        return std::string();
    int iBytes = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(iLength), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(iBytes > 0 ? iBytes : 0), '\0');
    if (iBytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(iLength), &s[0], iBytes, nullptr, nullptr);
    return s;
}

static std::string Narrow(const std::wstring& w)
{
    return Narrow(w.data(), w.size());
}

// A window program has no console of its own: started from one, it writes its version and its log
// lines there, unless its output already goes somewhere (a file, a pipe).
static void UseParentConsole()
{
    HANDLE hOut = GetStdHandle(STD_OUTPUT_HANDLE), hErr = GetStdHandle(STD_ERROR_HANDLE);
    bool bHasOut = hOut && hOut != INVALID_HANDLE_VALUE, bHasErr = hErr && hErr != INVALID_HANDLE_VALUE;
    // With both outputs already going somewhere, no console is attached at all. AttachConsole also
    // fails when the parent has none, and the streams then stay as they were.
    if ((bHasOut && bHasErr) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!bHasOut)
        freopen("CONOUT$", "w", stdout);
    if (!bHasErr)
        freopen("CONOUT$", "w", stderr);
}

// The console is attached first, so that output written after this call can reach it. The first
// word is the program's own name, as in argv[0].
std::vector<std::string> RetArguments(int argc, char** argv)
{
    UseParentConsole();
    // argv holds the words in the ANSI code page, which cannot spell every name: take them again as
    // UTF-16 from the system.
    std::vector<std::string> as;
    int iCount = 0;
    LPWSTR* pszWords = CommandLineToArgvW(GetCommandLineW(), &iCount);
    if (!pszWords)
        return std::vector<std::string>(argv, argv + argc);
    for (int i = 0; i < iCount; ++i)
        as.push_back(Narrow(pszWords[i], wcslen(pszWords[i])));
    // The words and the array of pointers to them are one block, so a single call frees them all,
    // after they have been copied.
    LocalFree(pszWords);
    return as;
}

void DebugOutput(const char* szText)
{
    // The C library may buffer standard error when it is a file or a pipe: each line goes at once.
    fputs(szText, stderr);
    fflush(stderr);
    // A debugger gets the text too, whatever standard error is connected to.
    OutputDebugStringA(szText);
}

bool RetIsDebuggerAttached()
{
    return IsDebuggerPresent() != 0;
}

// The check matters: with no debugger to catch it, the breakpoint exception would normally end the
// program.
void BreakIfDebugged()
{
    if (RetIsDebuggerAttached())
        DebugBreak();
}

// Null when the variable is not set. The text belongs to the C library, so copy it before changing
// the environment.
const char* RetEnvironment(const char* szName)
{
    return getenv(szName);
}

// Without bReplace a value that is already set wins, and that counts as success. This lets
// UseHeadlessDrivers offer defaults that the player's own settings override.
bool SetEnvironment(const char* szName, const char* szValue, bool bReplace)
{
    if (!bReplace && getenv(szName))
        return true;
    return _putenv_s(szName, szValue) == 0;
}

// The attributes of a path, or INVALID_FILE_ATTRIBUTES when they can't be read, which every caller
// has to test before looking at single bits: that value has all bits set.
static DWORD Attributes(const char* szPath)
{
    return GetFileAttributesW(Wide(szPath).c_str());
}

// An open handle of a regular file of at most iMaxBytes, with its size; INVALID_HANDLE_VALUE otherwise.
static HANDLE OpenRegular(const char* szFile, long iMaxBytes, size_t& iSize, EFileResult& reResult)
{
    DWORD iAttributes = Attributes(szFile);
    if (iAttributes == INVALID_FILE_ATTRIBUTES)
    {
        // A name that leads nowhere, or that Windows can't accept as a name, counts as missing;
        // other errors, such as denied access, are reported as a failure.
        DWORD iError = GetLastError();
        reResult =
            iError == ERROR_FILE_NOT_FOUND || iError == ERROR_PATH_NOT_FOUND || iError == ERROR_INVALID_NAME
                ? EFR_Missing
                : EFR_Failed;
        return INVALID_HANDLE_VALUE;
    }
    // Set ahead of the test so that the early return carries it. The attributes are checked before
    // opening, so a folder or device found here is never opened.
    reResult = EFR_NotRegular;
    if (iAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return INVALID_HANDLE_VALUE;
    // Full sharing lets other programs write, rename or delete the file while it is open here, so
    // the size taken below may be out of date by the time the bytes are read.
    HANDLE hFile = CreateFileW(Wide(szFile).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    reResult = EFR_Failed;
    if (hFile == INVALID_HANDLE_VALUE)
        return hFile;
    LARGE_INTEGER iBytes;
    // The type is asked again of the open handle, since the path may have come to name something
    // else after the first check. The bound is inclusive: with iMaxBytes 100, a file of 100 bytes
    // passes and one of 101 is too large.
    if (GetFileType(hFile) != FILE_TYPE_DISK || !GetFileSizeEx(hFile, &iBytes) || iBytes.QuadPart > iMaxBytes)
    {
        reResult = GetFileType(hFile) != FILE_TYPE_DISK ? EFR_NotRegular : EFR_TooLarge;
        CloseHandle(hFile);
        return INVALID_HANDLE_VALUE;
    }
    iSize = static_cast<size_t>(iBytes.QuadPart);
    reResult = EFR_Read;
    // The caller now owns the handle and has to close it or pass it on.
    return hFile;
}

// Replaces whatever aiBytes held. It is left empty on any failure, while an empty file also gives
// no bytes but returns EFR_Read, so go by the result and not by the size.
EFileResult ReadRegularFile(const char* szFile, std::vector<uint8_t>& aiBytes, long iMaxBytes)
{
    aiBytes.clear();
    size_t iSize = 0;
    EFileResult eResult;
    HANDLE hFile = OpenRegular(szFile, iMaxBytes, iSize, eResult);
    if (hFile == INVALID_HANDLE_VALUE)
        return eResult;
    aiBytes.resize(iSize);
    size_t iDone = 0;
    while (iDone < aiBytes.size())
    {
        DWORD iRead = 0;
        if (!ReadFile(hFile, aiBytes.data() + iDone, static_cast<DWORD>(aiBytes.size() - iDone), &iRead,
                      nullptr))
        {
            CloseHandle(hFile);
            aiBytes.clear();
            return EFR_Failed;
        }
        // The end came early because the file shrank after it was measured. The resize below then
        // cuts the buffer to what was really read: 100 bytes expected and 60 read leaves 60. Bytes
        // added after the measuring are not read.
        if (iRead == 0)
            break;
        iDone += iRead;
    }
    aiBytes.resize(iDone);
    CloseHandle(hFile);
    return EFR_Read;
}

FILE* OpenRegularFile(const char* szFile, long iMaxBytes, EFileResult& reResult)
{
    size_t iSize = 0;
    HANDLE hFile = OpenRegular(szFile, iMaxBytes, iSize, reResult);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    // Ownership climbs with each step: the descriptor takes over the handle, and the stream takes
    // over the descriptor. On success the caller's fclose therefore closes all three.
    int iFd = _open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_RDONLY | _O_BINARY);
    FILE* fh = iFd >= 0 ? _fdopen(iFd, "rb") : nullptr;
    if (!fh)
    {
        // Only the topmost owner is closed. Once the descriptor exists, _close also closes the
        // handle, and a CloseHandle on top of it would close it twice.
        if (iFd >= 0)
            _close(iFd);
        else
            CloseHandle(hFile);
        reResult = EFR_Failed;
    }
    return fh;
}

// EM_Failed means OpenRegular refused the file; EM_CannotMap means the file opened but its bytes
// could not be mapped, so a caller may still try to read it another way. The fields are written on
// success only.
MappedFile::EMap MappedFile::Map(const char* szFile, long iMaxBytes)
{
    size_t iSize = 0;
    EFileResult eResult;
    HANDLE hFile = OpenRegular(szFile, iMaxBytes, iSize, eResult);
    if (hFile == INVALID_HANDLE_VALUE)
        return EM_Failed;
    // Windows can't map a file of zero bytes, so none is attempted. An empty file ends as
    // EM_Mapped with a null pointer, a null mapping and size 0.
    HANDLE hMapping = iSize > 0 ? CreateFileMappingW(hFile, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
    const void* p = hMapping ? MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, iSize) : nullptr;
    // The mapping keeps the file open by itself, so the file handle is not needed any longer,
    // whether mapping worked or not.
    CloseHandle(hFile);
    if (iSize > 0 && !p)
    {
        if (hMapping)
            CloseHandle(hMapping);
        return EM_CannotMap;
    }
    mpiBytes = static_cast<const uint8_t*>(p);
    miSize = iSize;
    mpMapping = hMapping;
    return EM_Mapped;
}

// Gives back the view and then the mapping that Map stored. The fields keep their old values, so
// the bytes must not be touched afterwards.
void MappedFile::Unmap()
{
    UnmapViewOfFile(mpiBytes);
    CloseHandle(static_cast<HANDLE>(mpMapping));
}

FILE* OpenFile(const char* szPath, const char* szMode)
{
    std::wstring wMode = Wide(szMode);
    // Binary mode is forced, "r" becoming "rb" and "r+" becoming "r+b". In text mode the C library
    // would translate line ends, and the bytes in memory would differ from those on disk.
    if (wMode.find(L'b') == std::wstring::npos)
        wMode += L'b';
    return _wfopen(Wide(szPath).c_str(), wMode.c_str());
}

bool RetPathExists(const char* szPath)
{
    return Attributes(szPath) != INVALID_FILE_ATTRIBUTES;
}

bool RetIsFolder(const char* szPath)
{
    DWORD iAttributes = Attributes(szPath);
    return iAttributes != INVALID_FILE_ATTRIBUTES && (iAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RetIsRegularFile(const char* szPath)
{
    DWORD iAttributes = Attributes(szPath);
    return iAttributes != INVALID_FILE_ATTRIBUTES &&
           !(iAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// Returns only when the move has reached the disk. Copying is not allowed for, so a file can't be
// moved to another volume this way.
bool MoveFileReplacing(const char* szFrom, const char* szTo)
{
    return MoveFileExW(Wide(szFrom).c_str(), Wide(szTo).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Without the replace flag the move fails when szTo already exists, and both files stay as they
// are.
bool MoveFileKeeping(const char* szFrom, const char* szTo)
{
    return MoveFileExW(Wide(szFrom).c_str(), Wide(szTo).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// Asks about the path itself, not what it points to. Any reparse point counts, so a junction is a
// link here as well as a symbolic link.
bool RetIsLink(const char* szPath)
{
    DWORD iAttributes = GetFileAttributesW(Wide(szPath).c_str());
    return iAttributes != INVALID_FILE_ATTRIBUTES && (iAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Until the final move szPath keeps its old content, so a failure at any earlier step costs only
// the temporary file.
bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t iSize)
{
    std::wstring wPath = Wide(szPath);
    // A new file under a name of this process and moment; CREATE_NEW fails on anything already
    // there, a link included, so nothing else is ever written through.
    std::wstring wTemp;
    HANDLE hFile = INVALID_HANDLE_VALUE;
    for (int iTry = 0; iTry < 100 && hFile == INVALID_HANDLE_VALUE; ++iTry)
    {
        wchar_t wszTail[64];
        // For "save.dat", process 1234 and tick 5678 the first try is "save.dat.1234-5678-0.new".
        // It lies in the target's own folder, hence normally on the same volume, which the move
        // needs.
        swprintf(wszTail, 64, L".%lu-%llu-%d.new", GetCurrentProcessId(),
                 static_cast<unsigned long long>(GetTickCount64()), iTry);
        wTemp = wPath + wszTail;
        hFile =
            CreateFileW(wTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken is worth another try with the next number. Any other error,
        // such as a missing folder, would come back each time.
        if (hFile == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const char* p = static_cast<const char*>(pData);
    size_t iLeft = iSize;
    bool bOk = true;
    while (iLeft > 0 && bOk)
    {
        DWORD iWritten = 0;
        // A write may take only part of the data, so the loop goes on from where it stopped. A
        // write of no bytes counts as a failure, or the loop would never end.
        bOk = WriteFile(hFile, p, static_cast<DWORD>(iLeft), &iWritten, nullptr) && iWritten > 0;
        p += iWritten;
        iLeft -= iWritten;
    }
    // On disk before the move, so that the move never points at an empty file.
    bOk = bOk && FlushFileBuffers(hFile);
    // CloseHandle stands first so that it runs even after a failed write. The file was opened
    // without sharing, so it has to be closed before it can be moved or deleted.
    bOk = CloseHandle(hFile) && bOk;
    if (bOk && MoveFileExW(wTemp.c_str(), wPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(wTemp.c_str());
    return false;
}

// The result ends in a separator, so a file name can be added directly: "D:\Data" and "Game" give
// "D:\Data\Game\". An empty string means there is no usable folder.
std::string UserDataFolder(const char* szApp, bool bMake)
{
    // %APPDATA%, the roaming application data folder, as the environment gives it; the shell's own
    // answer where the environment has none.
    std::string sFolder;
    if (const wchar_t* wszAppData = _wgetenv(L"APPDATA"))
        sFolder = Narrow(wszAppData, wcslen(wszAppData));
    if (sFolder.empty())
    {
        wchar_t wszPath[MAX_PATH];
        if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, wszPath) != S_OK)
            return std::string();
        sFolder = Narrow(wszPath, wcslen(wszPath));
    }
    if (!IsSeparator(sFolder.back()))
        sFolder += '\\';
    sFolder += szApp;
    sFolder += '\\';
    std::wstring w = Wide(sFolder);
    DWORD iAttributes = GetFileAttributesW(w.c_str());
    // Something with this name exists already: a folder will do, but a plain file in its place
    // can't hold anything, so the answer is empty.
    if (iAttributes != INVALID_FILE_ATTRIBUTES)
        return (iAttributes & FILE_ATTRIBUTE_DIRECTORY) ? sFolder : std::string();
    if (!bMake)
        return sFolder; // made when first written to
    // Only the last folder is made; the one above it has to exist. Finding it already there is
    // fine, as another process may have made it since the check.
    if (!CreateDirectoryW(w.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return std::string();
    return sFolder;
}

std::string ExecutableFolder()
{
    std::wstring w(MAX_PATH, L'\0');
    for (;;)
    {
        // When the path doesn't fit, the call fills the buffer and returns its full size, so only
        // a smaller result is complete. The buffer then doubles, from 260 to 520 and so on.
        DWORD iLength = GetModuleFileNameW(nullptr, &w[0], static_cast<DWORD>(w.size()));
        if (iLength == 0)
            return std::string();
        if (iLength < w.size())
        {
            w.resize(iLength);
            break;
        }
        w.resize(w.size() * 2);
    }
    std::string s = Narrow(w);
    // Cuts off the program's name and keeps the separator before it.
    return s.substr(0, RetFileNameStart(s));
}

std::string CurrentFolder()
{
    // The measuring call counts the terminating null, the second one does not: for "C:\game" they
    // return 8 and 7. The resize after the second call drops the spare character.
    DWORD iLength = GetCurrentDirectoryW(0, nullptr);
    if (iLength == 0)
        return std::string();
    std::wstring w(iLength, L'\0');
    iLength = GetCurrentDirectoryW(iLength, &w[0]);
    w.resize(iLength);
    std::string s = Narrow(w);
    // A drive's root already ends in a separator and gets no second one.
    return s.empty() || IsSeparator(s.back()) ? s : s + "\\";
}

bool RetIsAbsolutePath(const std::string& sPath)
{
    // "C:\x" or "C:/x", "\\server\share" and "\x" (the current drive's root); "C:x" is relative.
    if (sPath.size() >= 3 && sPath[1] == ':' && IsSeparator(sPath[2]))
        return true;
    return !sPath.empty() && IsSeparator(sPath[0]);
}

// Empty when nothing exists at the path. Otherwise it is made absolute against the current folder
// and its "." and ".." parts are worked out, by text alone: links are not followed. "C:\a\..\b\"
// becomes "C:\b".
std::string CanonicalPath(const std::string& sPath)
{
    if (!RetPathExists(sPath.c_str()))
        return std::string();
    std::wstring w = Wide(sPath);
    DWORD iLength = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (iLength == 0)
        return std::string();
    std::wstring wFull(iLength, L'\0');
    iLength = GetFullPathNameW(w.c_str(), iLength, &wFull[0], nullptr);
    wFull.resize(iLength);
    // No separator at the end, but for a drive's root ("C:\\").
    while (wFull.size() > 3 && (wFull.back() == L'\\' || wFull.back() == L'/'))
        wFull.pop_back();
    return Narrow(wFull);
}

static bool FileId(const std::string& sPath, BY_HANDLE_FILE_INFORMATION& rsInfo)
{
    // No access rights are asked for, since only information about the file is read. Folders can't
    // be opened without FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE hFile = CreateFileW(Wide(sPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    bool bOk = GetFileInformationByHandle(hFile, &rsInfo) != 0;
    CloseHandle(hFile);
    return bOk;
}

// Compares volume and file index instead of the text of the paths, so different spellings or hard
// links of one file match. If either can't be opened the answer is false, even for two equal
// strings.
bool RetIsSameFile(const std::string& sA, const std::string& sB)
{
    BY_HANDLE_FILE_INFORMATION sInfoA, sInfoB;
    return FileId(sA, sInfoA) && FileId(sB, sInfoB) &&
           sInfoA.dwVolumeSerialNumber == sInfoB.dwVolumeSerialNumber &&
           sInfoA.nFileIndexHigh == sInfoB.nFileIndexHigh && sInfoA.nFileIndexLow == sInfoB.nFileIndexLow;
}

// The index where the last part begins: 5 for "C:\a\b.txt", 2 for "C:b.txt", 0 for "b.txt". A path
// ending in a separator gives its full length, an empty name.
size_t RetFileNameStart(const std::string& sPath)
{
    size_t i = sPath.find_last_of("/\\");
    if (i == std::string::npos)
        return sPath.size() >= 2 && sPath[1] == ':' ? 2 : 0;
    return i + 1;
}

bool MakeFolders(const char* szPath)
{
    std::string sPath = szPath;
    // Each turn that ends at a separator or at the end of the path handles a longer front part:
    // "C:\a\b" gives "C:", "C:\a" and "C:\a\b". Starting at 1 keeps a leading separator from
    // giving an empty part.
    for (size_t i = 1; i <= sPath.size(); ++i)
        if (i == sPath.size() || IsSeparator(sPath[i]))
        {
            std::string sPart = sPath.substr(0, i);
            // A drive ("C:") or a share's root needs no making.
            if (sPart.empty() || sPart.back() == ':' || RetIsFolder(sPart.c_str()))
                continue;
            if (!CreateDirectoryW(Wide(sPart).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                continue; // the next part fails if this one is missing
        }
    // Errors on the way are not reported one by one; what counts is whether the whole folder
    // stands at the end.
    return RetIsFolder(szPath);
}

std::string ProgramFileName(const char* szName)
{
    return std::string(szName) + ".exe";
}

// One word as the child's CommandLineToArgvW reads it back: quoted when it holds a blank or a quote,
// backslashes doubled where a quote follows them.
static void AppendQuoted(std::wstring& w, const std::wstring& wWord)
{
    // An empty word must be quoted too, as "", or it would vanish from the command line and shift
    // the arguments after it.
    if (!wWord.empty() && wWord.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    {
        w += wWord;
        return;
    }
    w += L'"';
    size_t iSlashes = 0;
    for (wchar_t c : wWord)
    {
        if (c == L'\\')
        {
            ++iSlashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. Before a quote
        // they double, plus one to escape the quote itself: one backslash and a quote become three
        // and the quote. Before anything else they stay as they were.
        w.append(c == L'"' ? iSlashes * 2 + 1 : iSlashes, L'\\');
        iSlashes = 0;
        w += c;
    }
    // The closing quote follows here, so trailing backslashes are doubled, or the last would
    // escape it: "C:\My Dir\" ends in two backslashes before the quote.
    w.append(iSlashes * 2, L'\\');
    w += L'"';
}

// A child: its process, the job that holds it and all it starts (closed with the game, which ends
// them all), and its output, whose size is watched.
struct SChild
{
    HANDLE hProcess;
    HANDLE hJob;
    // The parent's own handle to the output, kept open so that PollProcess can ask for its size.
    HANDLE hOut;
    // Zero or less means no bound.
    long iMaxOutputBytes;
};

// Returns 0 with the reason in sError when the child could not be started. Any other value must be
// given to PollProcess until it returns true, or to KillProcess, as these free it.
intptr_t StartProcess(const char* szProgram, const std::vector<std::string>& asArguments,
                      const char* szOutput, long iMaxOutputBytes, std::string& sError)
{
    if (!RetIsRegularFile(szProgram))
    {
        sError = std::string("no program ") + szProgram;
        return 0;
    }
    std::wstring wProgram = Wide(szProgram), wLine;
    AppendQuoted(wLine, wProgram);
    for (const std::string& s : asArguments)
    {
        wLine += L' ';
        AppendQuoted(wLine, Wide(s));
    }
    // Marks the input and output handles as inheritable; without this the child could not use them
    // as its standard streams.
    SECURITY_ATTRIBUTES sInherit = {sizeof(sInherit), nullptr, TRUE};
    HANDLE hIn = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sInherit, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    // Made afresh here: whatever had the name (a link included) is deleted, not followed, and
    // CREATE_NEW takes nothing that stands there.
    HANDLE hOut = INVALID_HANDLE_VALUE;
    if (szOutput)
    {
        std::wstring wOutput = Wide(szOutput);
        DeleteFileW(wOutput.c_str());
        hOut = CreateFileW(wOutput.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sInherit,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    else
        hOut = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sInherit,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE hJob = CreateJobObjectW(nullptr, nullptr);
    if (hJob)
    {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION sLimits = {};
        // The game holds the job's handle, so even if the game dies without cleaning up, the
        // system closes the handle and ends the children.
        sLimits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(hJob, JobObjectExtendedLimitInformation, &sLimits, sizeof(sLimits));
    }
    if (hIn == INVALID_HANDLE_VALUE || hOut == INVALID_HANDLE_VALUE || !hJob)
    {
        if (hIn != INVALID_HANDLE_VALUE)
            CloseHandle(hIn);
        if (hOut != INVALID_HANDLE_VALUE)
            CloseHandle(hOut);
        if (hJob)
            CloseHandle(hJob);
        sError = std::string("cannot open ") + (szOutput ? szOutput : "NUL");
        return 0;
    }
    STARTUPINFOW sStart = {};
    sStart.cb = sizeof(sStart);
    sStart.dwFlags = STARTF_USESTDHANDLES;
    sStart.hStdInput = hIn;
    sStart.hStdOutput = hOut;
    // Errors and normal output share one handle, so they land in one file in the order they are
    // written.
    sStart.hStdError = hOut;
    PROCESS_INFORMATION sInfo = {};
    // A console program opens no console window of its own; it starts held, and runs once in its job.
    BOOL bStarted = CreateProcessW(wProgram.c_str(), &wLine[0], nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &sStart, &sInfo);
    // Kept at once, because the calls that follow may overwrite the last error.
    DWORD iError = GetLastError();
    CloseHandle(hIn);
    // The child is still suspended here, so it can't have started anything outside the job. One
    // that can't be put in the job is ended before it runs any code of its own.
    if (bStarted && !AssignProcessToJobObject(hJob, sInfo.hProcess))
    {
        iError = GetLastError();
        TerminateProcess(sInfo.hProcess, 1);
        WaitForSingleObject(sInfo.hProcess, 5000);
        CloseHandle(sInfo.hThread);
        CloseHandle(sInfo.hProcess);
        bStarted = FALSE;
    }
    if (!bStarted)
    {
        CloseHandle(hOut);
        CloseHandle(hJob);
        char szError[64];
        snprintf(szError, sizeof(szError), ": cannot start (error %lu)", static_cast<unsigned long>(iError));
        sError = szProgram + std::string(szError);
        return 0;
    }
    ResumeThread(sInfo.hThread);
    CloseHandle(sInfo.hThread);
    SChild* ps = new SChild{sInfo.hProcess, hJob, hOut, iMaxOutputBytes};
    return reinterpret_cast<intptr_t>(ps);
}

// Also used after a child has ended by itself: processes it left behind are still in the job and
// end here. The pointer is dead afterwards.
static void EndChild(SChild* ps)
{
    // Closing the job ends all it holds.
    TerminateJobObject(ps->hJob, 1);
    CloseHandle(ps->hJob);
    CloseHandle(ps->hOut);
    CloseHandle(ps->hProcess);
    delete ps;
}

// Never waits for a running child: false means it goes on and has to be asked again. True means it
// is over and iProcess has been freed, so it must not be used again. iSignal is 0 throughout on
// this system.
bool PollProcess(intptr_t iProcess, int& iExitCode, int& iSignal)
{
    SChild* ps = reinterpret_cast<SChild*>(iProcess);
    iSignal = 0;
    iExitCode = -1;
    if (WaitForSingleObject(ps->hProcess, 0) == WAIT_TIMEOUT)
    {
        // No file size limit for a process here: an output grown past the bound ends the child.
        LARGE_INTEGER iSize;
        // With a bound of 1000, a size of 1000 lets the child run and 1001 ends it, leaving
        // iExitCode at -1. The size is looked at only during a poll, so the file may pass the
        // bound between two polls. A size that can't be read doesn't stop the child.
        if (ps->iMaxOutputBytes <= 0 || !GetFileSizeEx(ps->hOut, &iSize) ||
            iSize.QuadPart <= ps->iMaxOutputBytes)
            return false;
        TerminateJobObject(ps->hJob, 1);
        WaitForSingleObject(ps->hProcess, 5000);
        EndChild(ps);
        return true;
    }
    DWORD iCode = 0;
    iExitCode = GetExitCodeProcess(ps->hProcess, &iCode) ? static_cast<int>(iCode) : -1;
    EndChild(ps);
    return true;
}

// Ends the child with everything in its job and waits up to five seconds for it to be gone. It
// frees iProcess like a finished poll, so neither function may be called with it again.
void KillProcess(intptr_t iProcess)
{
    SChild* ps = reinterpret_cast<SChild*>(iProcess);
    TerminateJobObject(ps->hJob, 1);
    WaitForSingleObject(ps->hProcess, 5000);
    EndChild(ps);
}

} // namespace kivplat
