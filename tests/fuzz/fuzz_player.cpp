// SPDX-License-Identifier: Zlib
// The readers of the player's files: the settings, the progress and the records, each read from the
// input, kept aside when the game cannot take it, and saved anew.
#include "fuzzsupport.h"

#include "kivcommandline.h"
#include "kivplayer.h"
#include "progress.h"
#include "records.h"

#include <string>

namespace
{
std::string gsFolder; // the user data folder of this process
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    setenv("XDG_DATA_HOME", zubfuzz::ScratchPath("player").c_str(), 1);
    KivSetApplication("zub", nullptr);
    const char* aszWords[] = {"zub"};
    KivReadCommandLine(1, aszWords);
    gsFolder = KivRetUserFilePath("", true);
    if (gsFolder.empty())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    zubfuzz::WriteFile(gsFolder + "settings.txt", piData, iSize);
    SKivSettings sSettings = KivLoadSettings();
    if (sSettings.iScale < 0 || sSettings.iScale > 16)
        abort();
    zubfuzz::WriteFile(gsFolder + "progress.txt", piData, iSize);
    Progress_Init();
    if (giSavedLevel < -1 || giSavedLevel > 999999)
        abort();
    if (sSettings.iVolume < 0 || sSettings.iVolume > 100)
        abort();
    zubfuzz::WriteFile(gsFolder + "records.txt", piData, iSize);
    Records_Init();
    for (int i = 0; i < 1000; ++i)
        if (const SLevelRecord* ps = Records_RetLevel(i))
            if (ps->iWins > ps->iAttempts || ps->iLongestSteps < 0 || ps->iLongestSteps > 2250)
                abort();
    Records_AttemptEnded(3, 100, false);
    return 0;
}
