// The program's entry point: reads the command words, then runs the game's KIV_Main.
#include "ckivsystem.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivmain.h"

int main(int argc, char** argv)
{
    KivChooseWorkingFolder();
    KivReadCommandLine(argc, argv);
    SetLogChannel("System");
    LogVerbose("Entering KIV_Main()");
    KIV_Main();
    SetLogChannel("System");
    LogVerbose("Exited KIV_Main()");
    return giKivExitCode;
}
