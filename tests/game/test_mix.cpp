// SPDX-License-Identifier: Zlib
// The sounds leave headroom: the loudest moment the shipped levels make (every turret's and reverse
// object's sound at the steps they play, over the loudest voice) never reaches full scale.
#include "kivharness.h"
#include "kivtest.h"

#include "bulletmanager.h"
#include "ckivsoundmanager.h"
#include "game.h"
#include "level.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The samples of one of the game's sounds: 16-bit mono at 22050 Hz, as the sound tool makes them.
static std::vector<int> Samples(const char* szFile)
{
    SDL_AudioSpec sSpec;
    Uint8* pData = nullptr;
    Uint32 iBytes = 0;
    std::vector<int> ai;
    if (!SDL_LoadWAV(szFile, &sSpec, &pData, &iBytes))
        return ai;
    if (sSpec.format == AUDIO_S16 && sSpec.channels == 1 && sSpec.freq == 22050)
        for (Uint32 i = 0; i + 1 < iBytes; i += 2)
            ai.push_back(static_cast<int16_t>(pData[i] | (pData[i + 1] << 8)));
    SDL_FreeWAV(pData);
    return ai;
}

static int Peak(const std::vector<int>& ai)
{
    int iPeak = 0;
    for (int i : ai)
        iPeak = std::max(iPeak, std::abs(i));
    return iPeak;
}

TEST(Mix, TheLoudestMomentOfTheShippedLevelsStaysBelowFullScale)
{
    std::vector<int> aiFire = Samples("Audio/Fire.wav"), aiReverse = Samples("Audio/Reverse.wav");
    ASSERT_FALSE(aiFire.empty());
    ASSERT_FALSE(aiReverse.empty());
    int iVoice = 0;
    for (const char* sz : {"Audio/AndIllKillAnyone.WAV", "Audio/Fight.WAV", "Audio/TimerFinished.wav",
                           "Audio/IsThatYourBest.WAV", "Audio/YourSkillsAreSuperior.wav",
                           "Audio/EvenIfYouWentAndPracticed.wav", "Audio/ThePowerOfTheChampion.wav"})
    {
        std::vector<int> ai = Samples(sz);
        ASSERT_FALSE(ai.empty()) << sz;
        iVoice = std::max(iVoice, Peak(ai));
    }

    GameHarness cGame;
    int iLoudest = 0;
    std::string sLoudest;
    // The levels played, and the title's and the closing screen's, which run under a voice too.
    std::vector<std::string> asLevels = {"Levels/LevelFrontEnd.txt", "Levels/LevelGameComplete.txt"};
    for (int iLevel = 0;; ++iLevel)
    {
        char szName[64];
        snprintf(szName, sizeof(szName), "Levels/Level%03d.txt", iLevel);
        if (!std::filesystem::exists(szName))
            break;
        asLevels.push_back(szName);
    }
    for (const std::string& sName : asLevels)
    {
        const char* szName = sName.c_str();
        // 45 seconds of play; every play of the two effects lands at its step, 441 samples apart.
        const int kiSteps = 2251, kiSamplesPerStep = 441;
        std::vector<int> aiMix(static_cast<size_t>(kiSteps + 20) * kiSamplesPerStep, 0);
        CKivSound* pcFire = gpcSystem->LoadSound("Audio/Fire.wav")->mpcObject;
        CKivSound* pcReverse = gpcSystem->LoadSound("Audio/Reverse.wav")->mpcObject;
        CLevel* pcLevel = new CLevel(szName);
        for (int iStep = 0; iStep < kiSteps; ++iStep)
        {
            int iFires = pcFire->miLastChannelId, iReverses = pcReverse->miLastChannelId;
            pcLevel->Update();
            gpcBulletManager->Update();
            iFires = (pcFire->miLastChannelId - iFires) & 0xFFFF;
            iReverses = (pcReverse->miLastChannelId - iReverses) & 0xFFFF;
            size_t iAt = static_cast<size_t>(iStep) * kiSamplesPerStep;
            for (size_t i = 0; i < aiFire.size() && iAt + i < aiMix.size(); ++i)
                aiMix[iAt + i] += iFires * aiFire[i];
            for (size_t i = 0; i < aiReverse.size() && iAt + i < aiMix.size(); ++i)
                aiMix[iAt + i] += iReverses * aiReverse[i];
        }
        delete pcLevel;
        gpcBulletManager->DestroyAllBullets();
        // A voice may fall on any moment of play: on its loudest.
        int iPeak = Peak(aiMix) + iVoice;
        if (iPeak > iLoudest)
        {
            iLoudest = iPeak;
            sLoudest = szName;
        }
    }
    printf("loudest moment: %s, %d of 32767 (%.1f dB below full scale)\n", sLoudest.c_str(), iLoudest,
           -20.0 * std::log10(iLoudest / 32767.0));
    EXPECT_LT(iLoudest, 32767) << sLoudest;
}
