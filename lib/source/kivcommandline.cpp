#include "kivcommandline.h"
#include "kivlog.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

void KivChooseWorkingFolder()
{
    if (access("Levels", F_OK) == 0)
        return;
    char szExe[PATH_MAX];
    ssize_t iLen = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
    if (iLen <= 0)
        return;
    szExe[iLen] = 0;
    char* pSlash = strrchr(szExe, '/');
    if (!pSlash)
        return;
    *pSlash = 0;
    if (chdir(szExe) != 0)
        return;
}

static void HandleWord(const std::string& sWord)
{
    SetLogChannel("System");
    if (strcasecmp(sWord.c_str(), "verbose") == 0)
    {
        gbVerbose = true;
        LogVerbose("Verbose debug output turned on");
    }
    else
        LogVerbose("Unknown command line argument '%s'", sWord.c_str());
}

void KivReadCommandLine(int argc, const char* const* argv)
{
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
