// SPDX-License-Identifier: Zlib
// The readers of the player's files: the settings, the progress and the records, each read from the
// input, kept aside when the game cannot take it, and saved anew; what the game writes, its reader
// takes whole and equal (read back, nothing kept aside).
#include "fuzzsupport.h"

#include "kivcommandline.h"
#include "kivplayer.h"
#include "progress.h"
#include "records.h"

#include <vector>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
std::string gsFolder; // the user data folder of this process

// Files kept aside go, so that their numbers never run out over a long run.
void DropAside(const char* szName)
{
    std::error_code cError;
    for (const char* szTail : {".bad", ".bad2", ".bad3"})
        std::filesystem::remove_all(gsFolder + szName + szTail, cError);
}

bool Aside(const char* szName)
{
    return KivRetPathExists(gsFolder + szName + ".bad");
}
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
    for (const char* szName : {"settings.txt", "progress.txt", "records.txt"})
        DropAside(szName);
    zubfuzz::WriteFile(gsFolder + "settings.txt", piData, iSize);
    SKivSettings sSettings = KivLoadSettings();
    if (sSettings.iScale < 0 || sSettings.iScale > 16)
        abort();
    if (sSettings.iVolume < 0 || sSettings.iVolume > 100)
        abort();
    // Written, then read back as it was written.
    DropAside("settings.txt");
    if (!KivSaveSettings(sSettings))
        abort();
    SKivSettings sBack = KivLoadSettings();
    if (Aside("settings.txt") || sBack.bFullScreen != sSettings.bFullScreen ||
        sBack.iScale != sSettings.iScale || sBack.bMuted != sSettings.bMuted ||
        sBack.iVolume != sSettings.iVolume || sBack.bFit != sSettings.bFit ||
        memcmp(sBack.acSteerKeys, sSettings.acSteerKeys, 4) != 0)
        abort();

    zubfuzz::WriteFile(gsFolder + "progress.txt", piData, iSize);
    Progress_Init();
    if (giSavedLevel < -1 || giSavedLevel > 999999)
        abort();
    DropAside("progress.txt");
    const int iReached = giSavedLevel < 999999 ? giSavedLevel + 1 : 0;
    Progress_Reached(iReached);
    const int iSaved = giSavedLevel;
    Progress_Init();
    if (Aside("progress.txt") || (iReached > 0 && giSavedLevel != iSaved))
        abort();

    zubfuzz::WriteFile(gsFolder + "records.txt", piData, iSize);
    Records_Init();
    for (int i = 0; i < 1000; ++i)
        if (const SLevelRecord* ps = Records_RetLevel(i))
            if (ps->iWins > ps->iAttempts || ps->iLongestSteps < 0 || ps->iLongestSteps > 2250)
                abort();
    DropAside("records.txt");
    Records_AttemptEnded(3, 100, false);
    Records_GameCompleted();
    std::vector<SLevelRecord> asWritten(1000);
    for (int i = 0; i < 1000; ++i)
        if (const SLevelRecord* ps = Records_RetLevel(i))
            asWritten[i] = *ps;
    const int iCompletions = Records_RetCompletions();
    Records_Init();
    if (Aside("records.txt") || Records_RetCompletions() != iCompletions)
        abort();
    for (int i = 0; i < 1000; ++i)
    {
        const SLevelRecord* ps = Records_RetLevel(i);
        SLevelRecord s = ps ? *ps : SLevelRecord();
        if (s.iAttempts != asWritten[i].iAttempts || s.iWins != asWritten[i].iWins ||
            s.iLongestSteps != asWritten[i].iLongestSteps)
            abort();
    }
    return 0;
}
