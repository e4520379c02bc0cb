// SPDX-License-Identifier: Zlib
// Settings: the volume, mute, the settings file, and command words and settings at their edges.
#include "playertest.h"

#include "game.h"
#include "progress.h"
#include "platform/kivaudio.h"

#include <filesystem>
#include <string>

// volume=N sets the volume, minus and plus step it by 10 within 0 to 100, and it is remembered.
TEST_F(Player, VolumeStepsByTenAndIsRemembered)
{
    {
        const char* aszWords[] = {"zub", "volume=35"};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        EXPECT_EQ(kivplat::audio::RetVolume(), 35);
        const struct
        {
            int32_t iKey;
            int iVolume;
        } asPresses[] = {{SDLK_MINUS, 25},  {SDLK_KP_MINUS, 15}, {SDLK_MINUS, 5}, {SDLK_MINUS, 0},
                         {SDLK_EQUALS, 10}, {SDLK_KP_PLUS, 20},  {SDLK_PLUS, 30}};
        for (const auto& c : asPresses)
        {
            cGame.Key(c.iKey, true);
            cGame.Key(c.iKey, false);
            EXPECT_EQ(kivplat::audio::RetVolume(), c.iVolume) << c.iKey;
        }
    }
    EXPECT_NE(Read(UserFile("settings.txt")).find("volume = 30"), std::string::npos);
    const char* aszWords[] = {"zub", "volume=101"};
    KivReadCommandLine(2, aszWords);
    LogCapture cLog;
    GameHarness cGame;
    EXPECT_EQ(kivplat::audio::RetVolume(), 30) << "the next run keeps it";
    EXPECT_NE(cLog.Take().find("volume=101 ignored"), std::string::npos);
}

TEST_F(Player, MuteIsAKeyRememberedBetweenRuns)
{
    {
        GameHarness cGame;
        EXPECT_FALSE(kivplat::audio::RetIsMuted());
        cGame.Key(SDLK_m, true);
        cGame.Key(SDLK_m, true); // a held key repeats: one toggle
        cGame.Key(SDLK_m, false);
        EXPECT_TRUE(kivplat::audio::RetIsMuted());
    }
    EXPECT_NE(Read(UserFile("settings.txt")).find("mute = 1"), std::string::npos);
    {
        GameHarness cGame;
        EXPECT_TRUE(kivplat::audio::RetIsMuted()) << "the next run starts muted";
        cGame.Key(SDLK_m, true);
        cGame.Key(SDLK_m, false);
        EXPECT_FALSE(kivplat::audio::RetIsMuted());
    }
    EXPECT_NE(Read(UserFile("settings.txt")).find("mute = 0"), std::string::npos);
}

// Smooth motion: off and not written until chosen; the command words turn it on and off, remembered.
TEST_F(Player, SmoothMotionIsAChoiceRemembered)
{
    const struct
    {
        const char* szWord;
        bool bSmooth;
        const char* szLine; // in settings.txt afterwards; null: no smooth line
    } asRuns[] = {{"verbose", false, nullptr}, {"smooth", true, "smooth = 1"}, {"verbose", true, "smooth = 1"},
                  {"SMOOTH=0", false, nullptr},   {"smooth=2", false, nullptr}};
    for (const auto& c : asRuns)
    {
        const char* aszWords[] = {"zub", c.szWord, "volume=50"};
        KivReadCommandLine(3, aszWords);
        {
            GameHarness cGame;
            EXPECT_EQ(gpcSystem->RetSmoothMotion(), c.bSmooth) << c.szWord;
        }
        size_t iAt = Read(UserFile("settings.txt")).find("smooth");
        if (c.szLine)
            EXPECT_NE(Read(UserFile("settings.txt")).find(c.szLine), std::string::npos) << c.szWord;
        else
            EXPECT_EQ(iAt, std::string::npos) << c.szWord;
    }
    gbVerbose = false;
}

TEST_F(Player, SettingsKeepWhatIsSoundAndSayWhatIsNot)
{
    {
        GameHarness cGame;
        cGame.Step(10);
    }
    EXPECT_FALSE(std::filesystem::exists(UserFile(""))) << "a game that saves nothing leaves nothing";
    std::filesystem::create_directories(UserFile(""));
    Write(UserFile("settings.txt"),
          "# a comment\nmute = 1\nvolume = 111\nscale = two\nfullscreen=0\n\nscale = 3\n");
    LogCapture cLog;
    SKivSettings sSettings = KivLoadSettings();
    std::string sLog = cLog.Take();
    EXPECT_TRUE(sSettings.bMuted);
    EXPECT_FALSE(sSettings.bFullScreen);
    EXPECT_EQ(sSettings.iScale, 3);
    EXPECT_NE(sLog.find("line 3 ignored: 'volume = 111'"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("line 4 ignored: 'scale = two'"), std::string::npos) << sLog;
}

// Command words and settings at their edges: each is refused or taken whole, and said.
TEST_F(Player, EdgesOfCommandWordsAndSettings)
{
    { // A number too long for its type would wrap into a small scale.
        const char* aszWords[] = {"zub", "scale=4294967298"};
        KivReadCommandLine(2, aszWords);
        LogCapture cLog;
        EngineHarness cEngine;
        EXPECT_NE(cLog.Take().find("scale=4294967298 ignored"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(UserFile("settings.txt")));
    }
    {
        // A value with blanks, given as one argument, is one word; an empty level is no level.
        const char* aszWords[] = {"zub", "level=My Level.txt", "verbose"};
        KivReadCommandLine(3, aszWords);
        EXPECT_STREQ(KivRetCommandValue("level"), "My Level.txt");
        const char* aszEmpty[] = {"zub", "level="};
        KivReadCommandLine(2, aszEmpty);
        LogCapture cLog;
        EXPECT_FALSE(Progress_Init());
        EXPECT_FALSE(gbSingleLevel);
        EXPECT_NE(cLog.Take().find("level= names no level"), std::string::npos);
        gbVerbose = false;
    }
    {
        // A zero byte makes a line no setting, and ignored lines are shown ten at most.
        std::filesystem::create_directories(UserFile(""));
        std::string sText = std::string("mute = 1\0 junk\n", 16);
        for (int i = 0; i < 20; ++i)
            sText += "colour = " + std::to_string(i) + "\n";
        Write(UserFile("settings.txt"), sText);
        LogCapture cLog;
        EXPECT_FALSE(KivLoadSettings().bMuted);
        std::string sLog = cLog.Take();
        EXPECT_NE(sLog.find("line 1 ignored: 'mute = 1? junk'"), std::string::npos) << sLog;
        EXPECT_NE(sLog.find("line 10 ignored"), std::string::npos) << sLog;
        EXPECT_EQ(sLog.find("line 11 ignored"), std::string::npos) << sLog;
        EXPECT_NE(sLog.find("the lines ignored after these are not shown"), std::string::npos) << sLog;
    }
#ifndef _WIN32
    {
        // No folder to be had for the player's files: said once, and nothing is written.
        std::string sFile = msUserDir + "/not-a-folder";
        Write(sFile, "x");
        ScopedEnv cData("XDG_DATA_HOME", sFile);
        LogCapture cLog;
        EXPECT_EQ(KivRetUserFilePath("settings.txt"), "");
        EXPECT_EQ(KivRetUserFilePath("progress.txt"), "");
        std::string sLog = cLog.Take();
        EXPECT_NE(sLog.find("No folder for the player's files"), std::string::npos) << sLog;
        EXPECT_EQ(sLog.find("No folder"), sLog.rfind("No folder")) << sLog;
    }
#endif
}
