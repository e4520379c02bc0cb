// SPDX-License-Identifier: Zlib
// The services every backend shares: the last error, the clock's hooks, paths and mapped files.
#include "kivplatform.h"
#include "kivplatform_common.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace kivplat
{
// Keeps the process-wide error text and clock hooks, and builds path, mapped-file and folder
// services on the system's and the standard library's calls. Clock calls go to a hook when one is
// set, else to the backend. A mapped file's bytes come from a mapping or, failing that, from a
// copy it owns, and Close releases either.
static char gszError[512] = "";

const char* LastError()
{
    return gszError;
}

// Text past 511 characters is cut off. The one buffer is overwritten by each call, so a pointer
// from LastError shows the newest text.
void SetLastError(const char* szFormat, ...)
{
    va_list pArgs;
    va_start(pArgs, szFormat);
    vsnprintf(gszError, sizeof(gszError), szFormat, pArgs);
    va_end(pArgs);
}

static ClockHooks gsClockHooks = {nullptr, nullptr};

void SetClockHooks(const ClockHooks& rsHooks)
{
    gsClockHooks = rsHooks;
}

uint64_t RetCounter()
{
    return gsClockHooks.pfnCounter ? gsClockHooks.pfnCounter() : BackendCounter();
}

// Not hooked: a counter hook must count in the backend's ticks.
uint64_t RetCounterFrequency()
{
    return BackendCounterFrequency();
}

void SleepMilliseconds(unsigned int iMs)
{
    if (gsClockHooks.pfnSleep)
        gsClockHooks.pfnSleep(iMs);
    else
        BackendSleep(iMs);
}

std::string AbsolutePath(const std::string& sPath)
{
    if (sPath.empty() || RetIsAbsolutePath(sPath))
        return sPath;
    std::string sFolder = CurrentFolder();
    // CurrentFolder ends in a separator, so none is added here.
    return sFolder.empty() ? sPath : sFolder + sPath;
}

MappedFile::~MappedFile()
{
    Close();
}

void MappedFile::Close()
{
    // Comes before the fields are cleared, since unmapping needs the address and the size.
    if (mpMapping)
        Unmap();
    mpiBytes = nullptr;
    miSize = 0;
    mpMapping = nullptr;
    maiRead.clear();
}

bool MappedFile::Open(const char* szFile, long iMaxBytes)
{
    // Drops the previous file first, so a failed Open leaves the object empty.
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
    // An empty file has no mapping and perhaps no buffer; this keeps RetBytes non-null after
    // success. mpMapping stays null, so Close unmaps nothing.
    if (miSize == 0)
        mpiBytes = &kiNothing;
    return true;
}
} // namespace kivplat

namespace kivplat
{
// The folders' walks are the standard library's on every system: it takes UTF-8 paths as u8path.
int MakeFolderExclusively(const std::string& sPath)
{
    std::error_code cError;
    if (std::filesystem::create_directory(std::filesystem::u8path(sPath), cError))
        return 1;
    // A folder already there gives false without an error, hence 0.
    return cError ? -1 : 0;
}

std::vector<FolderEntry> ListFolder(const std::string& sFolder)
{
    std::vector<FolderEntry> asEntries;
    std::error_code cError;
    std::filesystem::directory_iterator it(std::filesystem::u8path(sFolder), cError), itEnd;
    for (; !cError && it != itEnd; it.increment(cError))
    {
        // Separate from cError, so one unreadable entry does not end the walk.
        std::error_code cEntry;
        FolderEntry s;
        s.sName = it->path().filename().u8string();
        s.bLink = it->is_symlink(cEntry);
        // is_directory and is_regular_file follow links, so links are ruled out first.
        s.bFolder = !s.bLink && it->is_directory(cEntry);
        s.bRegularFile = !s.bLink && it->is_regular_file(cEntry);
        auto cTime = std::filesystem::last_write_time(it->path(), cEntry);
        // An entry whose time cannot be read counts as just written.
        s.dAgeSeconds = cEntry ? 0.0
                               : std::chrono::duration<double>(std::filesystem::file_time_type::clock::now() - cTime)
                                     .count();
        asEntries.push_back(s);
    }
    return asEntries;
}

void RemoveTree(const std::string& sPath)
{
    std::error_code cError;
    if (!sPath.empty())
        std::filesystem::remove_all(std::filesystem::u8path(sPath), cError);
}

bool RemovePath(const std::string& sPath)
{
    std::error_code cError;
    // False both when nothing was there and when removal failed.
    return std::filesystem::remove(std::filesystem::u8path(sPath), cError);
}
} // namespace kivplat
