// SPDX-License-Identifier: Zlib
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivstring.h"
#include "platform/kivplatform.h"

#include <string>
#include <utility>
#include <vector>

// Where an installed data folder lies from the installed executable's folder.
#ifndef KIV_DATA_FROM_BIN
#define KIV_DATA_FROM_BIN "../share/zub"
#endif

bool gbKivVersionAsked = false;

static std::vector<std::pair<std::string, std::string>> gasValues;
static std::string gsStartFolder; // ends in a separator
static std::string gsDataFolder;  // empty: the working folder

const char* KivRetCommandValue(const char* szName)
{
    for (size_t i = gasValues.size(); i-- > 0;)
        if (KivCompareNoCase(gasValues[i].first.c_str(), szName) == 0)
            return gasValues[i].second.c_str();
    return nullptr;
}

std::string KivRetStartPath(const std::string& sPath)
{
    if (sPath.empty() || kivplat::RetIsAbsolutePath(sPath) || gsStartFolder.empty())
        return sPath;
    return gsStartFolder + sPath;
}

std::string KivRetDataPath(const std::string& sPath)
{
    if (gsDataFolder.empty() || sPath.empty() || kivplat::RetIsAbsolutePath(sPath))
        return sPath;
    return gsDataFolder + sPath;
}

static bool HoldsLevels(const std::string& sFolder)
{
    return kivplat::RetPathExists((sFolder + "Levels").c_str());
}

void KivChooseDataFolder()
{
    SetLogChannel("System");
    gsDataFolder.clear();
    if (HoldsLevels(""))
    {
        std::string sHere = kivplat::CanonicalPath(".");
        LogVerbose("Data folder: %s", sHere.empty() ? "." : sHere.c_str());
        return;
    }
    // Started from elsewhere (a desktop menu starts in the home folder): the build keeps the data beside
    // the executable, an installation in its share folder.
    const std::string sExe = kivplat::ExecutableFolder();
    if (!sExe.empty())
        for (const std::string& sFolder : {sExe, sExe + KIV_DATA_FROM_BIN "/"})
        {
            std::string sFound = HoldsLevels(sFolder) ? kivplat::CanonicalPath(sFolder) : std::string();
            if (sFound.empty())
                continue;
            LogVerbose("Data folder: %s", sFound.c_str());
            gsDataFolder = sFound + sFolder.back();
            return;
        }
    if (sExe.empty())
        LogMessage(
            "No data folder: no Levels/ in the working folder, and the executable's folder is unknown");
    else
        LogMessage("No data folder: no Levels/ in the working folder, in %s or in %s%s", sExe.c_str(),
                   sExe.c_str(), KIV_DATA_FROM_BIN);
}

static void HandleWord(const std::string& sWord)
{
    SetLogChannel("System");
    if (KivCompareNoCase(sWord.c_str(), "verbose") == 0)
    {
        gbVerbose = true;
        LogVerbose("Verbose debug output turned on");
    }
    else if (KivCompareNoCase(sWord.c_str(), "version") == 0 ||
             KivCompareNoCase(sWord.c_str(), "--version") == 0)
        gbKivVersionAsked = true;
    else if (sWord.find('=') != std::string::npos && sWord.find('=') > 0)
        gasValues.emplace_back(sWord.substr(0, sWord.find('=')), sWord.substr(sWord.find('=') + 1));
    else
        LogVerbose("Unknown command line argument '%s'", sWord.c_str());
}

void KivReadCommandLine(int argc, const char* const* argv)
{
    // What was read before is replaced.
    gasValues.clear();
    gsStartFolder = kivplat::CurrentFolder();
    for (int i = 1; i < argc; ++i)
    {
        std::string sWord;
        for (const char* p = argv[i];; ++p)
        {
            if (*p == ' ' || *p == '\t' || *p == 0)
            {
                if (!sWord.empty())
                    HandleWord(sWord);
                sWord.clear();
                if (*p == 0)
                    break;
            }
            else
                sWord += *p;
        }
    }
}
