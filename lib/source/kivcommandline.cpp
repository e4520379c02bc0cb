// SPDX-License-Identifier: Zlib
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivstring.h"
#include "platform/kivplatform.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Where an installed data folder lies from the installed executable's folder.
#ifndef KIV_DATA_FROM_BIN
#define KIV_DATA_FROM_BIN "../share/zub"
#endif

bool gbKivVersionAsked = false;
bool gbKivHelpAsked = false;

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

// Why a folder does not hold the game's data: the first level, the bitmaps and the sounds; null when
// it does. A folder that merely has something named Levels (a level author's own) is not taken.
static const char* WhyNoData(const std::string& sFolder)
{
    if (!kivplat::RetIsFolder((sFolder + "Levels").c_str()))
        return "no Levels/ folder";
    if (!kivplat::RetIsRegularFile((sFolder + "Levels/Level000.txt").c_str()))
        return "no Levels/Level000.txt";
    if (!kivplat::RetIsFolder((sFolder + "Gfx").c_str()))
        return "no Gfx/ folder";
    if (!kivplat::RetIsFolder((sFolder + "Audio").c_str()))
        return "no Audio/ folder";
    return nullptr;
}

void KivChooseDataFolder()
{
    SetLogChannel("System");
    gsDataFolder.clear();
    // The working folder, then, for a game started from elsewhere (a desktop menu starts in the home
    // folder), the executable's folder, where a build keeps its data, and the installed share folder.
    std::vector<std::string> asFolders = {""};
    const std::string sExe = kivplat::ExecutableFolder();
    if (!sExe.empty())
    {
        asFolders.push_back(sExe);
        asFolders.push_back(sExe + KIV_DATA_FROM_BIN "/");
    }
    std::string sRefused;
    for (const std::string& sFolder : asFolders)
    {
        std::string sShown = kivplat::CanonicalPath(sFolder.empty() ? "." : sFolder);
        if (sShown.empty())
            sShown = sFolder.empty() ? "the working folder" : sFolder;
        if (const char* szWhy = WhyNoData(sFolder))
        {
            LogVerbose("Not a data folder: %s (%s)", sShown.c_str(), szWhy);
            sRefused += (sRefused.empty() ? "" : "; ") + sShown + ": " + szWhy;
            continue;
        }
        LogVerbose("Data folder: %s", sShown.c_str());
        if (!sFolder.empty())
            gsDataFolder = sShown + sFolder.back();
        return;
    }
    if (sExe.empty())
        LogMessage("No data folder (%s), and the executable's folder is unknown", sRefused.c_str());
    else
        LogMessage("No data folder: %s", sRefused.c_str());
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
    else if (KivCompareNoCase(sWord.c_str(), "help") == 0 || KivCompareNoCase(sWord.c_str(), "--help") == 0 ||
             KivCompareNoCase(sWord.c_str(), "-h") == 0)
        gbKivHelpAsked = true;
    else if (sWord.find('=') != std::string::npos && sWord.find('=') > 0)
        gasValues.emplace_back(sWord.substr(0, sWord.find('=')), sWord.substr(sWord.find('=') + 1));
    else
        LogVerbose("Unknown command line argument '%s'", sWord.c_str());
}

bool KivParseNumber(const char* szValue, int iLow, int iHigh, int& riValue)
{
    size_t iDigits = strspn(szValue, "0123456789");
    if (iDigits == 0 || iDigits > 9 || szValue[iDigits] != 0)
        return false;
    int i = atoi(szValue);
    if (i < iLow || i > iHigh)
        return false;
    riValue = i;
    return true;
}

void KivReadCommandLine(int argc, const char* const* argv)
{
    // What was read before is replaced.
    gasValues.clear();
    gsStartFolder = kivplat::CurrentFolder();
    for (int i = 1; i < argc; ++i)
    {
        // "name=value" as one argument is one word, blanks in its value and all ("level=My Level.txt").
        const char* szEquals = strchr(argv[i], '=');
        if (szEquals && szEquals > argv[i] &&
            strcspn(argv[i], " \t") > static_cast<size_t>(szEquals - argv[i]))
        {
            HandleWord(argv[i]);
            continue;
        }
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
