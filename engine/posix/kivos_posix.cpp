// SPDX-License-Identifier: Zlib
// The operating system's services on POSIX systems (Linux and the like).
#include "kivplatform_common.h"
#ifdef __EMSCRIPTEN__
#include "kivweb.h"
#endif

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The environment a child inherits.
extern char** environ;

namespace kivplat
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Every process forked from this one dies with it: SDL's helper for a message box as well as the
// children the game starts.
static void DieWithParent()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}
#endif

std::vector<std::string> RetArguments(int argc, char** argv)
{
#ifdef __EMSCRIPTEN__
    web::KeepPlayerFolder();
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    static bool bForksDie = pthread_atfork(nullptr, nullptr, DieWithParent) == 0;
    (void)bForksDie;
#endif
    // Arguments arrive as the bytes the shell passed: UTF-8 on any current system.
    return std::vector<std::string>(argv, argv + argc);
}

void DebugOutput(const char* szText)
{
    fputs(szText, stderr);
}

bool RetIsDebuggerAttached()
{
    FILE* pFile = fopen("/proc/self/status", "r");
    if (!pFile)
        return false;
    char szLine[256];
    int iTracer = 0;
    while (fgets(szLine, sizeof(szLine), pFile))
        if (sscanf(szLine, "TracerPid: %d", &iTracer) == 1)
            break;
    fclose(pFile);
    return iTracer != 0;
}

void BreakIfDebugged()
{
    if (RetIsDebuggerAttached())
        raise(SIGTRAP);
}

const char* RetEnvironment(const char* szName)
{
    return getenv(szName);
}

bool SetEnvironment(const char* szName, const char* szValue, bool bReplace)
{
    return setenv(szName, szValue, bReplace ? 1 : 0) == 0;
}

// An open descriptor of a regular file of at most iMaxBytes, with its size; -1 otherwise. The mode is
// checked before the open, so that a FIFO is never opened for reading, and again on what was opened.
static int OpenRegular(const char* szFile, long iMaxBytes, size_t& iSize, EFileResult& reResult)
{
    struct stat sStat;
    if (stat(szFile, &sStat) != 0)
    {
        reResult = errno == ENOENT || errno == ENOTDIR ? EFR_Missing : EFR_Failed;
        return -1;
    }
    reResult = EFR_NotRegular;
    if (!S_ISREG(sStat.st_mode))
        return -1;
    int iFd = open(szFile, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    reResult = EFR_Failed;
    if (iFd < 0)
        return -1;
    if (fstat(iFd, &sStat) != 0 || !S_ISREG(sStat.st_mode) || sStat.st_size > iMaxBytes)
    {
        // Swapped for something else after the look, or too large.
        reResult = S_ISREG(sStat.st_mode) ? EFR_TooLarge : EFR_NotRegular;
        close(iFd);
        return -1;
    }
    // A file of the kernel's (/proc, /sys) says 0 bytes and reads more, or fails: no file of ours.
    char c;
    if (sStat.st_size == 0 && read(iFd, &c, 1) != 0)
    {
        reResult = EFR_NotRegular;
        close(iFd);
        return -1;
    }
    iSize = static_cast<size_t>(sStat.st_size);
    reResult = EFR_Read;
    return iFd;
}

EFileResult ReadRegularFile(const char* szFile, std::vector<uint8_t>& aiBytes, long iMaxBytes)
{
    aiBytes.clear();
    size_t iSize = 0;
    EFileResult eResult;
    int iFd = OpenRegular(szFile, iMaxBytes, iSize, eResult);
    if (iFd < 0)
        return eResult;
    aiBytes.resize(iSize);
    size_t iDone = 0;
    while (iDone < aiBytes.size())
    {
        ssize_t iRead = read(iFd, aiBytes.data() + iDone, aiBytes.size() - iDone);
        if (iRead < 0 && errno == EINTR)
            continue;
        if (iRead < 0)
        {
            close(iFd);
            aiBytes.clear();
            return EFR_Failed;
        }
        if (iRead == 0)
            break;
        iDone += static_cast<size_t>(iRead);
    }
    aiBytes.resize(iDone);
    close(iFd);
    return EFR_Read;
}

FILE* OpenRegularFile(const char* szFile, long iMaxBytes, EFileResult& reResult)
{
    size_t iSize = 0;
    int iFd = OpenRegular(szFile, iMaxBytes, iSize, reResult);
    if (iFd < 0)
        return nullptr;
    FILE* fh = fdopen(iFd, "rb");
    if (!fh)
    {
        close(iFd);
        reResult = EFR_Failed;
    }
    return fh;
}

MappedFile::EMap MappedFile::Map(const char* szFile, long iMaxBytes)
{
    size_t iSize = 0;
    EFileResult eResult;
    int iFd = OpenRegular(szFile, iMaxBytes, iSize, eResult);
    if (iFd < 0)
        return EM_Failed;
    void* p = iSize > 0 ? mmap(nullptr, iSize, PROT_READ, MAP_PRIVATE, iFd, 0) : nullptr;
    close(iFd);
    if (p == MAP_FAILED)
        return EM_CannotMap;
    mpiBytes = static_cast<const uint8_t*>(p);
    miSize = iSize;
    mpMapping = p;
    return EM_Mapped;
}

void MappedFile::Unmap()
{
    munmap(mpMapping, miSize);
}

FILE* OpenFile(const char* szPath, const char* szMode)
{
    return fopen(szPath, szMode);
}

bool RetPathExists(const char* szPath)
{
    struct stat sStat;
    return lstat(szPath, &sStat) == 0;
}

bool RetIsFolder(const char* szPath)
{
    struct stat sStat;
    return stat(szPath, &sStat) == 0 && S_ISDIR(sStat.st_mode);
}

bool RetIsRegularFile(const char* szPath)
{
    struct stat sStat;
    return stat(szPath, &sStat) == 0 && S_ISREG(sStat.st_mode);
}

bool MoveFileReplacing(const char* szFrom, const char* szTo)
{
    if (rename(szFrom, szTo) != 0)
        return false;
#ifdef __EMSCRIPTEN__
    web::PersistPlayerFolder();
#endif
    return true;
}

bool MoveFileKeeping(const char* szFrom, const char* szTo)
{
    // A hard link is made only where nothing stands: no check and move with a gap between.
    if (link(szFrom, szTo) == 0)
    {
        if (unlink(szFrom) == 0)
            return true;
        unlink(szTo);
        return false;
    }
    if (errno == EEXIST)
        return false;
    // A folder, or a file system without links.
    struct stat sStat;
    return lstat(szTo, &sStat) != 0 && errno == ENOENT && MoveFileReplacing(szFrom, szTo);
}

bool RetIsLink(const char* szPath)
{
    struct stat sStat;
    return lstat(szPath, &sStat) == 0 && S_ISLNK(sStat.st_mode);
}

bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t iSize)
{
    // mkstemp makes the file exclusively, under a name nobody else holds, and follows no link.
    std::string sTemp = std::string(szPath) + ".XXXXXX";
    int iFile = mkstemp(&sTemp[0]);
    if (iFile < 0)
        return false;
    fcntl(iFile, F_SETFD, FD_CLOEXEC);
    bool bOk = fchmod(iFile, 0644) == 0;
    const char* p = static_cast<const char*>(pData);
    size_t iLeft = iSize;
    while (iLeft > 0 && bOk)
    {
        ssize_t iWritten = write(iFile, p, iLeft);
        if (iWritten < 0 && errno == EINTR)
            continue;
        bOk = iWritten > 0;
        if (bOk)
        {
            p += iWritten;
            iLeft -= static_cast<size_t>(iWritten);
        }
    }
    // On disk before the rename, so that the rename never points at an empty file.
    bOk = bOk && fsync(iFile) == 0;
    bOk = close(iFile) == 0 && bOk;
    if (bOk && rename(sTemp.c_str(), szPath) == 0)
    {
#ifdef __EMSCRIPTEN__
        web::PersistPlayerFolder();
#endif
        return true;
    }
    unlink(sTemp.c_str());
    return false;
}

std::string UserDataFolder(const char* szApp, bool bMake)
{
    const char* szBase = getenv("XDG_DATA_HOME");
    std::string sFolder;
    if (szBase && *szBase)
        sFolder = szBase;
    else if (const char* szHome = getenv("HOME"))
        sFolder = std::string(szHome) + "/.local/share";
    else
        return std::string();
    if (sFolder.back() != '/')
        sFolder += '/';
    sFolder += szApp;
    sFolder += '/';
    // Each missing folder on the way, for the user alone.
    for (size_t i = 1; i < sFolder.size(); ++i)
        if (sFolder[i] == '/')
        {
            std::string sPart = sFolder.substr(0, i);
            struct stat sStat;
            if (stat(sPart.c_str(), &sStat) == 0)
            {
                if (!S_ISDIR(sStat.st_mode))
                    return std::string();
                continue;
            }
            if (!bMake)
                return sFolder; // made when first written to
            if (mkdir(sPart.c_str(), 0700) != 0 && errno != EEXIST)
                return std::string();
        }
    return RetIsFolder(sFolder.c_str()) ? sFolder : std::string();
}

std::string ExecutableFolder()
{
#ifdef __EMSCRIPTEN__
    // The page's files are packed at the root.
    return "/";
#else
    char szPath[PATH_MAX];
    ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (iLength <= 0)
        return std::string();
    std::string s(szPath, static_cast<size_t>(iLength));
    return s.substr(0, s.rfind('/') + 1);
#endif
}

std::string CurrentFolder()
{
    char szFolder[PATH_MAX];
    if (!getcwd(szFolder, sizeof(szFolder)))
        return std::string();
    std::string s = szFolder;
    return s.back() == '/' ? s : s + "/";
}

bool RetIsAbsolutePath(const std::string& sPath)
{
    return !sPath.empty() && sPath[0] == '/';
}

std::string CanonicalPath(const std::string& sPath)
{
    char szPath[PATH_MAX];
    return realpath(sPath.c_str(), szPath) ? std::string(szPath) : std::string();
}

bool RetIsSameFile(const std::string& sA, const std::string& sB)
{
    struct stat sStatA, sStatB;
    return stat(sA.c_str(), &sStatA) == 0 && stat(sB.c_str(), &sStatB) == 0 &&
           sStatA.st_dev == sStatB.st_dev && sStatA.st_ino == sStatB.st_ino;
}

size_t RetFileNameStart(const std::string& sPath)
{
    size_t i = sPath.find_last_of('/');
    return i == std::string::npos ? 0 : i + 1;
}

bool MakeFolders(const char* szPath)
{
    std::string sPath = szPath;
    for (size_t i = 1; i <= sPath.size(); ++i)
        if (i == sPath.size() || sPath[i] == '/')
        {
            std::string sPart = sPath.substr(0, i);
            if (!RetIsFolder(sPart.c_str()) && mkdir(sPart.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    return RetIsFolder(szPath);
}

std::string ProgramFileName(const char* szName)
{
    return szName;
}

#ifndef __EMSCRIPTEN__
// A fresh file for the child's output, opened here by the game: whatever had the name before (a
// link, a FIFO, a file) is unlinked, never opened or followed, and the new one is made exclusively.
static int OpenChildOutput(const char* szOutput)
{
    if (!szOutput)
        return open("/dev/null", O_WRONLY | O_CLOEXEC);
    struct stat sStat;
    if (lstat(szOutput, &sStat) == 0 && (S_ISDIR(sStat.st_mode) || unlink(szOutput) != 0))
        return -1;
    return open(szOutput, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
}
#endif

intptr_t StartProcess(const char* szProgram, const std::vector<std::string>& asArguments,
                      const char* szOutput, long iMaxOutputBytes, std::string& sError)
{
#ifdef __EMSCRIPTEN__
    (void)szProgram, (void)asArguments, (void)szOutput, (void)iMaxOutputBytes;
    sError = "a browser runs no programs";
    return 0;
#else
    // Said here, where the reason is plain, rather than by a child that fails to start.
    if (!RetIsRegularFile(szProgram) || access(szProgram, X_OK) != 0)
    {
        sError = std::string("no program ") + szProgram;
        return 0;
    }
    std::vector<char*> apszWords;
    std::string sProgram = szProgram;
    std::vector<std::string> asWords = asArguments;
    apszWords.push_back(&sProgram[0]);
    for (std::string& s : asWords)
        apszWords.push_back(&s[0]);
    apszWords.push_back(nullptr);

    int iIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int iOut = OpenChildOutput(szOutput);
    if (iIn < 0 || iOut < 0)
    {
        sError = std::string("cannot open ") + (szOutput ? szOutput : "/dev/null") + ": " + strerror(errno);
        if (iIn >= 0)
            close(iIn);
        if (iOut >= 0)
            close(iOut);
        return 0;
    }
    const pid_t iParent = getpid();
    pid_t iPid = fork();
    if (iPid == 0)
    {
        // Only calls safe after a fork from here to the exec. A group of its own, so that a kill
        // reaches whatever it starts; killed with the game; its files bounded.
        setpgid(0, 0);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (getppid() != iParent)
            _exit(127);
        signal(SIGXFSZ, SIG_DFL);
        if (iMaxOutputBytes > 0)
        {
            struct rlimit sLimit;
            sLimit.rlim_cur = sLimit.rlim_max = static_cast<rlim_t>(iMaxOutputBytes);
            setrlimit(RLIMIT_FSIZE, &sLimit);
        }
        if (dup2(iIn, 0) < 0 || dup2(iOut, 1) < 0 || dup2(iOut, 2) < 0)
            _exit(127);
        execve(szProgram, apszWords.data(), environ);
        _exit(127);
    }
    int iError = errno;
    close(iIn);
    close(iOut);
    if (iPid < 0)
    {
        sError = std::string(szProgram) + ": " + strerror(iError);
        return 0;
    }
    // Also here, so that a kill at once still finds the group.
    setpgid(iPid, iPid);
    return static_cast<intptr_t>(iPid);
#endif
}

bool PollProcess(intptr_t iProcess, int& iExitCode, int& iSignal)
{
    iExitCode = -1;
    iSignal = 0;
#ifdef __EMSCRIPTEN__
    (void)iProcess;
    return true;
#else
    const pid_t iPid = static_cast<pid_t>(iProcess);
    // Looked at without reaping, so that its group keeps its number until what it started is ended.
    siginfo_t sInfo;
    memset(&sInfo, 0, sizeof(sInfo));
    if (waitid(P_PID, static_cast<id_t>(iPid), &sInfo, WEXITED | WNOHANG | WNOWAIT) != 0)
    {
        if (errno == EINTR)
            return false;
    }
    else if (sInfo.si_pid == 0)
        return false;
    kill(-iPid, SIGKILL);
    int iStatus = 0;
    pid_t iDone;
    while ((iDone = waitpid(iPid, &iStatus, 0)) < 0 && errno == EINTR)
    {
    }
    // Gone without a status to tell (reaped elsewhere): it ended, how is not known.
    if (iDone > 0 && WIFEXITED(iStatus))
        iExitCode = WEXITSTATUS(iStatus);
    else if (iDone > 0 && WIFSIGNALED(iStatus))
        iSignal = WTERMSIG(iStatus);
    return true;
#endif
}

void KillProcess(intptr_t iProcess)
{
#ifdef __EMSCRIPTEN__
    (void)iProcess;
#else
    pid_t iPid = static_cast<pid_t>(iProcess);
    // The whole group: a wrapper's children as well as the child.
    kill(-iPid, SIGKILL);
    kill(iPid, SIGKILL);
    int iStatus = 0;
    while (waitpid(iPid, &iStatus, 0) < 0 && errno == EINTR)
    {
    }
#endif
}

} // namespace kivplat
