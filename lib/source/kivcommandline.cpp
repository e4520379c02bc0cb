// SPDX-License-Identifier: Zlib
#include "kivcommandline.h"
#include "kivlog.h"
#include "platform/kivplatform.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

// Where an installed data folder lies from the installed executable's folder.
#ifndef KIV_DATA_FROM_BIN
#define KIV_DATA_FROM_BIN "../share/zub"
#endif

bool gbKivVersionAsked = false;

static std::vector<std::pair<std::string, std::string>> gasValues;
static std::string gsStartFolder;

const char* KivRetCommandValue(const char* szName)
{
    for (size_t i = gasValues.size(); i-- > 0;)
        if (strcasecmp(gasValues[i].first.c_str(), szName) == 0)
            return gasValues[i].second.c_str();
    return nullptr;
}

std::string KivRetStartPath(const std::string& sPath)
{
    if (sPath.empty() || sPath[0] == '/' || gsStartFolder.empty())
        return sPath;
    return gsStartFolder + "/" + sPath;
}

static bool HoldsLevels(const std::string& sFolder)
{
    return access((sFolder + "Levels").c_str(), F_OK) == 0;
}

void KivChooseWorkingFolder()
{
    SetLogChannel("System");
    char szFolder[PATH_MAX];
    if (HoldsLevels(""))
    {
        LogVerbose("Data folder: %s", getcwd(szFolder, sizeof(szFolder)) ? szFolder : ".");
        return;
    }
    // Started from elsewhere (a desktop menu starts in the home folder): the build keeps the data beside
    // the executable, an installation in its share folder.
    const std::string sExe = kivplat::ExecutableFolder();
    if (!sExe.empty())
        for (const std::string& sFolder : {sExe, sExe + KIV_DATA_FROM_BIN "/"})
        {
            if (!HoldsLevels(sFolder) || chdir(sFolder.c_str()) != 0)
                continue;
            LogVerbose("Data folder: %s", getcwd(szFolder, sizeof(szFolder)) ? szFolder : sFolder.c_str());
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
    if (strcasecmp(sWord.c_str(), "verbose") == 0)
    {
        gbVerbose = true;
        LogVerbose("Verbose debug output turned on");
    }
    else if (strcasecmp(sWord.c_str(), "version") == 0 || strcasecmp(sWord.c_str(), "--version") == 0)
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
    char szFolder[PATH_MAX];
    if (getcwd(szFolder, sizeof(szFolder)))
        gsStartFolder = szFolder;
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
