// SPDX-License-Identifier: Zlib
// The services every backend shares: the last error, the clock's hooks, paths and mapped files.
#include "kivplatform.h"
#include "kivplatform_common.h"

#include <cstdarg>
#include <cstdio>

namespace kivplat
{
static char gszError[512] = "";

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

static ClockHooks gsClockHooks = {nullptr, nullptr};

void SetClockHooks(const ClockHooks& rsHooks)
{
    gsClockHooks = rsHooks;
}

uint64_t RetCounter()
{
    return gsClockHooks.pfnCounter ? gsClockHooks.pfnCounter() : BackendCounter();
}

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
} // namespace kivplat
