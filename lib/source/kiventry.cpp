// The program's entry point: reads the command words, then runs the game's KIV_Main.
#include "ckivsystem.h"
#include "kivlog.h"
#include "kivmain.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

// The data folders are read relative to the working folder; when it holds no Levels/, use the
// program's own folder, so the game works however it is started.
static void ChooseWorkingFolder()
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
    if (strcasecmp(sWord.c_str(), "verbose") == 0)
    {
        gbVerbose = true;
        SetLogChannel("System");
        LogVerbose("Verbose debug output turned on");
    }
    else
    {
        SetLogChannel("System");
        LogVerbose("Unknown command line argument '%s'", sWord.c_str());
    }
}

int main(int argc, char** argv)
{
    ChooseWorkingFolder();
    // Each argument is split again on blanks and tabs: the words are what counts, not the arguments.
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
    SetLogChannel("System");
    LogVerbose("Entering KIV_Main()");
    KIV_Main();
    SetLogChannel("System");
    LogVerbose("Exited KIV_Main()");
    return giKivExitCode;
}
