// SPDX-License-Identifier: Zlib
// Kept progress and the player's files the game cannot take; one level chosen on the command line.
#include "playertest.h"

#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include "pausescreen.h"
#include "progress.h"
#include "records.h"
#include "endless.h"
#include "kivplayer.h"

#include <cstring>
#include <filesystem>
#include <string>

TEST_F(Player, ProgressIsKeptAndCContinuesFromIt)
{
    {
        GameHarness cGame;
        EXPECT_EQ(giSavedLevel, -1);
        giLevel = 3;
        GameState_Change(EGS_LevelIntro);
        cGame.Step();
    }
    EXPECT_NE(Read(UserFile("progress.txt")).find("level = 3"), std::string::npos);
    {
        GameHarness cGame;
        EXPECT_EQ(giSavedLevel, 3);
        cGame.Step();
        cGame.Frame();
        // One more line on the title screen, below the four of the original.
        int iLit = 0;
        for (int x = 60; x < 420; ++x)
            iLit += Red(cGame.Pixel(x, 550)) > 200;
        EXPECT_GT(iLit, 20);
        // Left and Right choose among the levels reached, 0 to 3; C continues at the choice.
        EXPECT_EQ(giFrontEndChosenLevel, 3);
        for (int32_t iKey : {SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT})
        {
            cGame.Key(iKey, true);
            cGame.Step();
            cGame.Key(iKey, false);
            cGame.Step();
        }
        EXPECT_EQ(giFrontEndChosenLevel, 1);
        cGame.Key(SDLK_c, true);
        cGame.Step();
        EXPECT_EQ(geGameState, EGS_LevelIntro);
        EXPECT_EQ(giLevel, 1);
    }
    // A save that makes no sense is said once and ignored.
    Write(UserFile("progress.txt"), "level = lots\n");
    LogCapture cLog;
    {
        GameHarness cGame;
        EXPECT_EQ(giSavedLevel, -1);
        EXPECT_EQ(geGameState, EGS_FrontEnd);
    }
    std::string sLog = cLog.Take();
    EXPECT_NE(sLog.find("No progress in"), std::string::npos);
    EXPECT_EQ(sLog.find("ignored"), sLog.rfind("ignored")) << "one line: " << sLog;
}

// A player's file the game cannot take is kept aside, never overwritten by the next save; a
// byte-order mark and names in capitals are taken.
TEST_F(Player, FilesTheGameCannotTakeAreKeptAside)
{
    const struct
    {
        std::string sProgress;
        int iSaved; // -1: not taken, kept aside
    } asCases[] = {
        {"\xEF\xBB\xBFlevel = 12\n", 12},
        {"Level = 12\r\n", 12},
        {"LEVEL=7", 7},
        {"level = lots\n", -1},
        {"# the furthest level reached\nlevel = " + std::string(5000, '9') + "\n", -1}, // over 4096 bytes
    };
    std::filesystem::create_directories(UserFile(""));
    for (const auto& rs : asCases)
    {
        SCOPED_TRACE(rs.sProgress.substr(0, 40));
        std::filesystem::remove(UserFile("progress.txt.bad"));
        Write(UserFile("progress.txt"), rs.sProgress);
        LogCapture cLog;
        {
            GameHarness cGame;
            EXPECT_EQ(giSavedLevel, rs.iSaved);
            giLevel = 1;
            GameState_Change(EGS_LevelIntro); // reaching level 1 saves, unless more was saved
            cGame.Step();
        }
        std::string sLog = cLog.Take();
        if (rs.iSaved >= 0)
        {
            EXPECT_EQ(Read(UserFile("progress.txt")), rs.sProgress);
            EXPECT_FALSE(std::filesystem::exists(UserFile("progress.txt.bad")));
        }
        else
        {
            EXPECT_EQ(Read(UserFile("progress.txt.bad")), rs.sProgress);
            EXPECT_NE(Read(UserFile("progress.txt")).find("level = 1"), std::string::npos);
            EXPECT_NE(sLog.find("progress.txt' is kept as '"), std::string::npos) << sLog;
        }
    }

    // Settings: what is sound is taken and saved anew at once; the file as it was goes aside.
    const std::string sSettings = "MUTE = 1\nscale = two\n";
    Write(UserFile("settings.txt"), sSettings);
    SKivSettings sLoaded = KivLoadSettings();
    EXPECT_TRUE(sLoaded.bMuted);
    EXPECT_EQ(Read(UserFile("settings.txt.bad")), sSettings);
    EXPECT_NE(Read(UserFile("settings.txt")).find("mute = 1"), std::string::npos);
    EXPECT_TRUE(KivLoadSettings().bMuted);
    EXPECT_EQ(Read(UserFile("settings.txt.bad")), sSettings) << "a sound file is not kept aside again";
}

TEST_F(Player, LevelWordPlaysOneLevelThenTheTitle)
{
    // A file whose name holds no number is introduced by its name.
    std::string sOwn = msUserDir + "/My Ring.txt";
    std::filesystem::copy_file("Levels/Level003.txt", sOwn);
    const struct
    {
        std::string sWord;
        int iLevel;
        const char* szIntro;
        const char* szPaused;
    } asCases[] = {{"level=1", 1, "001", "LEVEL 001"},
                   {"level=Levels/Level002.txt", 2, "002", "LEVEL 002"},
                   {"level=" + sOwn, 0, "My Ring", "My Ring  Joining In"}};
    for (const auto& c : asCases)
    {
        const char* aszWords[] = {"zub", c.sWord.c_str()};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        EXPECT_EQ(geGameState, EGS_LevelIntro) << c.sWord;
        EXPECT_EQ(giLevel, c.iLevel);
        EXPECT_TRUE(gbSingleLevel);
        PlayFromIntro(cGame);
        ASSERT_EQ(geGameState, EGS_InGame);
        EXPECT_EQ(msIntroShown, c.szIntro);
        std::string sPaused = gpcPauseLevelText->RetText();
        EXPECT_EQ(sPaused.substr(0, strlen(c.szPaused)), c.szPaused) << sPaused;
        // A win goes back to the title, not on to the next level.
        giInGamePhase = EIGP_Won;
        for (int i = 0; i < 300 && geGameState == EGS_InGame; ++i)
            cGame.Step();
        EXPECT_EQ(geGameState, EGS_FrontEnd) << c.sWord;
        EXPECT_FALSE(gbSingleLevel);
        EXPECT_EQ(giSavedLevel, -1) << "a chosen level is not progress";
    }
}

// Two games at once on one player's folder: each save adds to what the file holds now, so neither
// game's attempts, progress or endless levels are lost to the other's.
TEST_F(Player, TwoGamesAtOnceLoseNothing)
{
    std::filesystem::create_directories(UserFile(""));
    Write(UserFile("progress.txt"), "level = 3\n");
    Write(UserFile("records.txt"), "completions = 0\nlevel001 = 5 2 10.00\n");
    Write(UserFile("endless.txt"), "40 2\n");
    GameHarness cGame;
    // The other game, since this one read the files: further, more attempts, other seeds.
    Write(UserFile("progress.txt"), "level = 12\n");
    Write(UserFile("records.txt"), "completions = 1\nlevel001 = 8 3 20.00\nlevel002 = 1 0 3.00\n");
    Write(UserFile("endless.txt"), "40 5\n41 1\n");
    giLevel = 4;
    GameState_Change(EGS_LevelIntro);
    cGame.Step();
    Records_AttemptEnded(1, 100, false);
    Records_AttemptEnded(2, 50, true);
    Endless_Reached(42, 2);
    Endless_Reached(40, 3);
    EXPECT_EQ(Read(UserFile("progress.txt")), "# The furthest level reached\nlevel = 12\n");
    EXPECT_EQ(Read(UserFile("records.txt")).substr(Read(UserFile("records.txt")).find('\n') + 1),
              "completions = 1\nlevel001 = 9 3 20.00\nlevel002 = 2 1 45.00\n");
    EXPECT_EQ(Read(UserFile("endless.txt")).substr(Read(UserFile("endless.txt")).find('\n') + 1),
              "41 1\n40 5\n42 2\n");
    EXPECT_EQ(Records_RetLevel(1)->iAttempts, 9);

    // Counts stop where the reader stops: the file written is read back whole.
    Write(UserFile("records.txt"), "completions = 999999999\nlevel001 = 999999999 999999998 1.00\n");
    Records_Init();
    Records_AttemptEnded(1, 0, true);
    Records_GameCompleted();
    EXPECT_EQ(Read(UserFile("records.txt")).substr(Read(UserFile("records.txt")).find('\n') + 1),
              "completions = 999999999\nlevel001 = 999999999 999999999 45.00\n");
    Records_Init();
    EXPECT_FALSE(std::filesystem::exists(UserFile("records.txt.bad")));
    EXPECT_EQ(Records_RetLevel(1)->iWins, 999999999);

    // A file kept aside at start: what was taken of it is saved anew with the next attempt.
    Write(UserFile("records.txt"), "level005 = 4 1 2.00\nlevel006 = lots\n");
    Records_Init();
    Records_AttemptEnded(5, 200, false);
    EXPECT_EQ(Read(UserFile("records.txt")).substr(Read(UserFile("records.txt")).find('\n') + 1),
              "completions = 0\nlevel005 = 5 1 4.00\n");
}

// A second file kept aside never replaces the first; a file that cannot be kept aside is never
// written; a settings file linked elsewhere stays a link.
TEST_F(Player, FilesKeptAsideAreNumberedAndNeverOverwritten)
{
    std::filesystem::create_directories(UserFile(""));
    for (const char* szText : {"first\n", "second\n", "third\n"})
    {
        Write(UserFile("progress.txt"), szText);
        GameHarness cGame;
    }
    EXPECT_EQ(Read(UserFile("progress.txt.bad")), "first\n");
    EXPECT_EQ(Read(UserFile("progress.txt.bad2")), "second\n");
    EXPECT_EQ(Read(UserFile("progress.txt.bad3")), "third\n");

    // settings.txt.bad a folder, and so is every number after it: settings.txt stays as it is.
    std::filesystem::create_directory(UserFile("settings.txt.bad"));
    for (int i = 2; i <= kiKivMaxAside; ++i)
        std::filesystem::create_directory(UserFile(("settings.txt.bad" + std::to_string(i)).c_str()));
    Write(UserFile("settings.txt"), "scale = two\n");
    {
        LogCapture cLog;
        KivLoadSettings();
        SKivSettings sSettings;
        sSettings.bMuted = true;
        EXPECT_FALSE(KivSaveSettings(sSettings));
        EXPECT_NE(cLog.Take().find("the game will not write it"), std::string::npos);
    }
    EXPECT_EQ(Read(UserFile("settings.txt")), "scale = two\n");
    std::filesystem::remove(UserFile("settings.txt.bad99"));
    KivLoadSettings();
    EXPECT_EQ(Read(UserFile("settings.txt.bad99")), "scale = two\n");

#ifndef _WIN32
    // Linked into another folder: the link stays, its target is written.
    const std::string sElsewhere = MakeTempDir() + "/settings.txt";
    Write(sElsewhere, "mute = 0\n");
    std::filesystem::remove(UserFile("settings.txt"));
    std::filesystem::create_symlink(sElsewhere, UserFile("settings.txt"));
    SKivSettings sSettings;
    sSettings.bMuted = true;
    ASSERT_TRUE(KivSaveSettings(sSettings));
    EXPECT_TRUE(std::filesystem::is_symlink(UserFile("settings.txt")));
    EXPECT_NE(Read(sElsewhere).find("mute = 1"), std::string::npos);
#endif

    // Two directions on one key: the file goes aside and the defaults steer.
    std::filesystem::remove(UserFile("settings.txt"));
    Write(UserFile("settings.txt"), "left = K\nright = K\n");
    for (int i = 2; i <= kiKivMaxAside; ++i)
        std::filesystem::remove(UserFile(("settings.txt.bad" + std::to_string(i)).c_str()));
    SKivSettings sDuplicate = KivLoadSettings();
    EXPECT_EQ(std::string(sDuplicate.acSteerKeys, 4), "ADWS");
    EXPECT_EQ(Read(UserFile("settings.txt.bad2")), "left = K\nright = K\n");
    // Swapped is no duplicate.
    Write(UserFile("settings.txt"), "left = D\nright = A\n");
    EXPECT_EQ(std::string(KivLoadSettings().acSteerKeys, 4), "DAWS");
}
