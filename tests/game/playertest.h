// SPDX-License-Identifier: Zlib
// What the tests of what players expect share: a user data folder of each test's own, play from an intro.
#ifndef PLAYERTEST_H
#define PLAYERTEST_H

#include "kivharness.h"
#include "kivtest.h"

#include "kivcommandline.h"
#include "kivplayer.h"
#include "levelintro.h"
#include "platform/kivplatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Each test keeps its own user data folder, so nothing of a player's is touched.
class Player : public testing::Test
{
  protected:
    void SetUp() override
    {
        msUserDir = MakeTempDir();
        KivTestSetEnv("XDG_DATA_HOME", msUserDir.c_str(), true);
        KivTestSetEnv("APPDATA", msUserDir.c_str(), true); // the same folder on Windows
        KivSetApplication("zub", nullptr);
        const char* aszNone[] = {"zub"};
        KivReadCommandLine(1, aszNone);
    }
    void TearDown() override
    {
        KivSetApplication(nullptr, nullptr);
        kivplat::SetClockHooks({nullptr, nullptr});
    }
    std::string UserFile(const char* szName) const { return msUserDir + "/zub/" + szName; }
    static std::string Read(const std::string& sPath)
    {
        std::ifstream cFile(sPath);
        std::stringstream cText;
        cText << cFile.rdbuf();
        return cText.str();
    }
    static void Write(const std::string& sPath, const std::string& sText)
    {
        std::ofstream cFile(sPath);
        cFile << sText;
    }
    // From the intro of the level to its first in-game step.
    static void PlayFromIntro(GameHarness& rcGame)
    {
        for (int i = 0; i < 5000 && giIntroPhase != ELIP_WaitForReturn; ++i)
            rcGame.Step();
        msIntroShown = gpcIntroNumberText->RetText();
        rcGame.Key(SDLK_RETURN, true);
        rcGame.Step();
        rcGame.Key(SDLK_RETURN, false);
    }
    std::string msUserDir;
    inline static std::string msIntroShown; // the intro's number line, as the prompt showed
};

#endif
