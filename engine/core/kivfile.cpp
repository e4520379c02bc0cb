// SPDX-License-Identifier: Zlib
// The public face of the platform's file services.
#include "kivfile.h"
#include "platform/kivplatform.h"

// Passes file and folder requests on to kivplat, so that callers need only this interface and its
// own types. Most functions forward their arguments unchanged; the rest translate result codes,
// copy folder entries or turn away an empty path before the platform sees it.
FILE* KivOpenFile(const char* szPath, const char* szMode)
{
    return kivplat::OpenFile(szPath, szMode);
}

FILE* KivOpenRegularFile(const char* szPath, long iMaxBytes, EKivFileResult& reResult)
{
    // Starts as failed, so a platform call that leaves the result unset does not count as a read.
    kivplat::EFileResult eResult = kivplat::EFR_Failed;
    FILE* fh = kivplat::OpenRegularFile(szPath, iMaxBytes, eResult);
    switch (eResult)
    {
    case kivplat::EFR_Read:
        reResult = EKFR_Read;
        break;
    case kivplat::EFR_Missing:
        reResult = EKFR_Missing;
        break;
    case kivplat::EFR_NotRegular:
        reResult = EKFR_NotRegular;
        break;
    case kivplat::EFR_TooLarge:
        reResult = EKFR_TooLarge;
        break;
    // Takes EFR_Failed and any code without a case above, so reResult is set on every path. A new
    // platform code reads as a plain failure until it gets a case.
    default:
        reResult = EKFR_Failed;
        break;
    }
    return fh;
}

size_t KivRetFileNameStart(const std::string& sPath)
{
    return kivplat::RetFileNameStart(sPath);
}

bool KivRetIsSameFile(const std::string& sA, const std::string& sB)
{
    return kivplat::RetIsSameFile(sA, sB);
}

bool KivSetEnvironment(const char* szName, const char* szValue, bool bReplace)
{
    return kivplat::SetEnvironment(szName, szValue, bReplace);
}

std::string KivExecutableFolder()
{
    return kivplat::ExecutableFolder();
}

void KivUseHeadlessDrivers()
{
    kivplat::UseHeadlessDrivers();
}

std::string KivAbsolutePath(const std::string& sPath)
{
    return kivplat::AbsolutePath(sPath);
}

std::vector<std::string> KivRetArguments(int argc, char** argv)
{
    return kivplat::RetArguments(argc, argv);
}

bool KivMakeFolders(const std::string& sPath)
{
    // An empty path returns false without a platform call.
    return !sPath.empty() && kivplat::MakeFolders(sPath.c_str());
}

int KivMakeFolderExclusively(const std::string& sPath)
{
    // An empty path gives -1 at once; other paths return the platform's own number unchanged.
    return sPath.empty() ? -1 : kivplat::MakeFolderExclusively(sPath);
}

std::vector<SKivFolderEntry> KivListFolder(const std::string& sFolder)
{
    std::vector<SKivFolderEntry> asEntries;
    // The fields are filled by position, so their order must match SKivFolderEntry. Three of them
    // are flags in a row, and swapping two would still compile.
    for (const kivplat::FolderEntry& s : kivplat::ListFolder(sFolder))
        asEntries.push_back({s.sName, s.bFolder, s.bRegularFile, s.bLink, s.dAgeSeconds});
    return asEntries;
}

void KivRemoveTree(const std::string& sPath)
{
    kivplat::RemoveTree(sPath);
}

bool KivMoveFile(const std::string& sFrom, const std::string& sTo)
{
    return kivplat::MoveFileReplacing(sFrom.c_str(), sTo.c_str());
}
