// SPDX-License-Identifier: Zlib
// The program's entry point: reads the command words, then runs the game's KIV_Main.
#include "ckivsystem.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivmain.h"
#include "platform/kivplatform.h"

#include <cstdio>
#include <string>
#include <vector>

// Turns the command words into engine state, then either prints the game's name and version, with
// its help if asked, or runs the game. The data folder is chosen before KIV_Main, so that the game
// can load files from the start. A game run returns giKivExitCode; a printing run returns whether
// the text got out.
int main(int argc, char** argv)
{
    // UTF-8 words on every system.
    std::vector<std::string> asArguments = kivplat::RetArguments(argc, argv);
    // These point into the strings of asArguments, which must stay unchanged while they are used.
    std::vector<const char*> apszArguments;
    for (const std::string& s : asArguments)
        apszArguments.push_back(s.c_str());
    KivReadCommandLine(static_cast<int>(apszArguments.size()), apszArguments.data());
    const SKivGameInfo& rsGame = KIV_GameInfo();
    if (gbKivVersionAsked || gbKivHelpAsked)
    {
        printf("%s %s\n", rsGame.szName ? rsGame.szName : "", rsGame.szVersion ? rsGame.szVersion : "");
        if (gbKivHelpAsked && rsGame.szHelp)
            printf("\n%s", rsGame.szHelp);
        // Buffered text may fail only when flushed, as on a full disk, and that gives 1.
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    }
    KivNotifyUnknownWords(rsGame.szHelp);
    KivChooseDataFolder(rsGame.apszDataEntries, rsGame.szDataFromExecutable);
    SetLogChannel("System");
    LogVerbose("Entering KIV_Main()");
    KIV_Main();
    SetLogChannel("System");
    LogVerbose("Exited KIV_Main()");
    return giKivExitCode;
}
