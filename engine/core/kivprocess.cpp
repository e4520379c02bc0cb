// SPDX-License-Identifier: Zlib
// The public face of the platform's child processes.
#include "kivprocess.h"
#include "platform/kivplatform.h"

#include <cstdio>

// Runs one child process at a time through kivplat and remembers how it ended. Start launches it,
// Poll is called again and again until it gives true, and Kill ends it early. A non-zero miProcess
// means a child is still held; Poll and Kill set it to zero once that child is done with.
CKivProcess::~CKivProcess()
{
    Kill();
}

bool CKivProcess::Start(const std::string& sProgram, const std::vector<std::string>& asArguments,
                        const std::string& sOutputFile, long iMaxFileBytes)
{
    Kill();
    mbEnded = false;
    miExitCode = -1;
    miSignal = 0;
    msError.clear();
    miProcess =
        kivplat::StartProcess(sProgram.c_str(), asArguments,
                              sOutputFile.empty() ? nullptr : sOutputFile.c_str(), iMaxFileBytes, msError);
    return miProcess != 0;
}

bool CKivProcess::Poll()
{
    if (miProcess == 0)
        return mbEnded;
    int iExitCode = -1, iSignal = 0;
    if (!kivplat::PollProcess(miProcess, iExitCode, iSignal))
        return false;
    // With the handle gone, later calls answer from mbEnded and the platform is not asked again
    // about a finished child.
    miProcess = 0;
    miExitCode = iExitCode;
    miSignal = iSignal;
    mbEnded = true;
    return true;
}

void CKivProcess::Kill()
{
    if (miProcess == 0)
        return;
    kivplat::KillProcess(miProcess);
    miProcess = 0;
    // Exit code -1 with signal 0 is the pair that RetHowEnded words as "ended from outside".
    miExitCode = -1;
    miSignal = 0;
    mbEnded = true;
}

std::string CKivProcess::RetHowEnded() const
{
    char szHow[48];
    if (miSignal != 0)
        snprintf(szHow, sizeof(szHow), "ended by signal %d", miSignal);
    else if (mbEnded && miExitCode >= 0)
        snprintf(szHow, sizeof(szHow), "exit status %d", miExitCode);
    else
        snprintf(szHow, sizeof(szHow), mbEnded ? "ended from outside" : "still running");
    return szHow;
}

std::string KivRetProgramBeside(const char* szName)
{
    std::string sFolder = kivplat::ExecutableFolder();
    if (sFolder.empty())
        return sFolder;
    // No separator is added here, so the folder has to end with one.
    std::string sPath = sFolder + kivplat::ProgramFileName(szName);
    return kivplat::RetIsRegularFile(sPath.c_str()) ? sPath : std::string();
}
