// SPDX-License-Identifier: Zlib
// The public face of the platform's child processes.
#include "kivprocess.h"
#include "platform/kivplatform.h"

CKivProcess::~CKivProcess()
{
    Kill();
}

bool CKivProcess::Start(const std::string& sProgram, const std::vector<std::string>& asArguments,
                        const std::string& sOutputFile)
{
    Kill();
    mbEnded = false;
    miExitCode = -1;
    msError.clear();
    miProcess = kivplat::StartProcess(sProgram.c_str(), asArguments,
                                      sOutputFile.empty() ? nullptr : sOutputFile.c_str(), msError);
    return miProcess != 0;
}

bool CKivProcess::Poll()
{
    if (miProcess == 0)
        return mbEnded;
    int iExitCode = -1;
    if (!kivplat::PollProcess(miProcess, iExitCode))
        return false;
    miProcess = 0;
    miExitCode = iExitCode;
    mbEnded = true;
    return true;
}

void CKivProcess::Kill()
{
    if (miProcess == 0)
        return;
    kivplat::KillProcess(miProcess);
    miProcess = 0;
    miExitCode = -1;
    mbEnded = true;
}

std::string KivRetProgramBeside(const char* szName)
{
    std::string sFolder = kivplat::ExecutableFolder();
    if (sFolder.empty())
        return sFolder;
    std::string sPath = sFolder + kivplat::ProgramFileName(szName);
    return kivplat::RetIsRegularFile(sPath.c_str()) ? sPath : std::string();
}
