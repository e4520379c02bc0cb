// SPDX-License-Identifier: Zlib
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivstring.h"
#include "platform/kivplatform.h"

#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

bool gbKivVersionAsked = false;
bool gbKivHelpAsked = false;

static std::vector<std::pair<std::string, std::string>> gasValues;
// Words that are neither the engine's nor a name=value pair.
static std::vector<std::string> gasUnknownWords;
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

// Why a folder does not hold the game's data, empty when it does. Every entry counts, so that a
// folder that merely has one of them (a level author's own Levels/) is not taken.
static std::string WhyNoData(const std::string& sFolder, const char* const* apszEntries)
{
    for (const char* const* ppsz = apszEntries; ppsz && *ppsz; ++ppsz)
    {
        std::string sEntry = *ppsz;
        bool bFolder = !sEntry.empty() && sEntry.back() == '/';
        if (bFolder)
        {
            sEntry.pop_back();
            if (!kivplat::RetIsFolder((sFolder + sEntry).c_str()))
                return "no " + sEntry + "/ folder";
        }
        else if (!kivplat::RetIsRegularFile((sFolder + sEntry).c_str()))
            return "no " + sEntry;
    }
    return std::string();
}

void KivChooseDataFolder(const char* const* apszEntries, const char* szFromExecutable)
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
        if (szFromExecutable && *szFromExecutable)
            asFolders.push_back(sExe + szFromExecutable + "/");
    }
    std::string sRefused;
    for (const std::string& sFolder : asFolders)
    {
        std::string sShown = kivplat::CanonicalPath(sFolder.empty() ? "." : sFolder);
        if (sShown.empty())
            sShown = sFolder.empty() ? "the working folder" : sFolder;
        std::string sWhy = WhyNoData(sFolder, apszEntries);
        if (!sWhy.empty())
        {
            LogVerbose("Not a data folder: %s (%s)", sShown.c_str(), sWhy.c_str());
            sRefused += (sRefused.empty() ? "" : "; ") + sShown + ": " + sWhy;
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
    else if (KivCompareNoCase(sWord.c_str(), "smooth") == 0)
        gasValues.emplace_back("smooth", "1"); // the bare word turns it on
    else if (sWord.find('=') != std::string::npos && sWord.find('=') > 0)
        gasValues.emplace_back(sWord.substr(0, sWord.find('=')), sWord.substr(sWord.find('=') + 1));
    else
    {
        LogVerbose("Unknown command line argument '%s'", sWord.c_str());
        gasUnknownWords.push_back(sWord);
    }
}

void KivNotifyUnknownWords(const char* szHelp)
{
    std::string sHelp = szHelp ? szHelp : "";
    for (char& c : sHelp)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const std::string& sWord : gasUnknownWords)
        KivNotify("Unknown command word '%.30s'", sWord.c_str());
    for (const auto& rsValue : gasValues)
    {
        std::string sName = rsValue.first;
        for (char& c : sName)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        // The engine's own names, and the ones the game's help names as "name=".
        if (sName == "scale" || sName == "volume" || sName == "smooth" ||
            sHelp.find(sName + "=") != std::string::npos)
            continue;
        SetLogChannel("System");
        LogMessage("Unknown command word '%s=%s' ignored", rsValue.first.c_str(), rsValue.second.c_str());
        KivNotify("Unknown command word '%.30s='", rsValue.first.c_str());
    }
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
    gasUnknownWords.clear();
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
