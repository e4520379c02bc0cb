// SPDX-License-Identifier: Zlib
// Records of a player's attempts, kept apart at the assist speed, and replays, which count for none.
#include "playertest.h"

#include "game.h"
#include "bulletmanager.h"
#include "ingame.h"
#include "player.h"
#include "progress.h"
#include "records.h"
#include "replay.h"

#include <string>

// Records: attempts, wins and the longest time under fire for each level, completions for the game;
// they survive the run, show on the level's intro, and practice leaves them alone.
TEST_F(Player, RecordsAreKeptAndShownOnTheIntro)
{
    {
        GameHarness cGame;
        giLevel = 1;
        GameState_Change(EGS_LevelIntro);
        EXPECT_EQ(gpcIntroRecordText.RetLive(), nullptr) << "no record yet";
        PlayFromIntro(cGame);
        int iUnderFire = 0;
        for (int i = 0; i < 3000 && giInGamePhase != EIGP_Dead; ++i)
        {
            iUnderFire += giInGamePhase == EIGP_Play;
            cGame.Step();
        }
        ASSERT_EQ(giInGamePhase, EIGP_Dead);
        const SLevelRecord* ps = Records_RetLevel(1);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->iAttempts, 1);
        EXPECT_EQ(ps->iWins, 0);
        EXPECT_EQ(ps->iLongestSteps, iUnderFire) << "steps under fire, the hit's own included";
        // Again, and won: the bullets cleared at the end of play.
        cGame.Key(SDLK_y, true);
        cGame.Step();
        cGame.Key(SDLK_y, false);
        PlayFromIntro(cGame);
        giInGamePhase = EIGP_ClearBullets;
        gpcBulletManager->DestroyAllBullets();
        cGame.Step();
        EXPECT_EQ(giInGamePhase, EIGP_Won);
        GameState_Change(EGS_GameComplete);
    }
    EXPECT_EQ(Read(UserFile("records.txt")).substr(Read(UserFile("records.txt")).find('\n') + 1),
              "completions = 1\nlevel001 = 2 1 45.00\n");
    {
        GameHarness cGame;
        EXPECT_EQ(Records_RetCompletions(), 1);
        giLevel = 1;
        GameState_Change(EGS_LevelIntro);
        while (giIntroPhase != ELIP_WaitForReturn)
            cGame.Step();
        EXPECT_STREQ(gpcIntroRecordText->RetText(), "Tried 2 times, won 1, longest 45.00 s");
        EXPECT_TRUE(gpcIntroRecordText->RetIsVisible());
    }
    // Practice counts for nothing.
    {
        const char* aszWords[] = {"zub", "level=1"};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        PlayFromIntro(cGame);
        EXPECT_EQ(gpcIntroRecordText.RetLive(), nullptr);
        giInGamePhase = EIGP_ClearBullets;
        gpcBulletManager->DestroyAllBullets();
        cGame.Step();
        EXPECT_EQ(Records_RetLevel(1)->iAttempts, 2);
    }
    // A file the game cannot take is kept aside, and what it could take stays.
    Write(UserFile("records.txt"), "completions = 4\nlevel002 = 3 9 1.00\n");
    {
        LogCapture cLog;
        GameHarness cGame;
        EXPECT_EQ(Records_RetCompletions(), 4);
        EXPECT_EQ(Records_RetLevel(2), nullptr) << "more wins than attempts";
        EXPECT_NE(cLog.Take().find("records.txt.bad"), std::string::npos);
    }
}

// speed=N runs the steps slower in real time, says so on the field, and keeps its records apart.
TEST_F(Player, AssistSpeedIsShownAndRecordedApart)
{
    {
        const char* aszWords[] = {"zub", "speed=75"};
        KivReadCommandLine(2, aszWords);
        GameHarness cGame;
        EXPECT_EQ(giAssistSpeed, 75);
        EXPECT_EQ(Game_RetAssistedTime(0.2f), 0.15f);
        cGame.Frame();
        int iLit = 0;
        for (int y = 612; y < 632; ++y)
            for (int x = 380; x < 460; ++x)
                iLit += Green(cGame.Pixel(x, y)) > 150;
        EXPECT_GT(iLit, 30) << "ASSIST 75% shows";
        giLevel = 1;
        GameState_Change(EGS_LevelIntro);
        PlayFromIntro(cGame);
        giInGamePhase = EIGP_ClearBullets;
        gpcBulletManager->DestroyAllBullets();
        cGame.Step();
        EXPECT_EQ(Records_RetLevel(1)->iWins, 1);
    }
    std::string sRecords = Read(UserFile("records.txt"));
    EXPECT_NE(sRecords.find("assist001 = 1 1 45.00\n"), std::string::npos) << sRecords;
    EXPECT_EQ(sRecords.find("level001"), std::string::npos) << sRecords;
    const char* aszWords[] = {"zub", "speed=40"};
    KivReadCommandLine(2, aszWords);
    LogCapture cLog;
    GameHarness cGame;
    EXPECT_EQ(giAssistSpeed, 100);
    EXPECT_EQ(Game_RetAssistedTime(0.2f), 0.2f);
    EXPECT_EQ(Records_RetLevel(1), nullptr) << "full speed has its own records";
    EXPECT_NE(cLog.Take().find("speed=40 ignored"), std::string::npos);
}

// R on "Continue?" replays the attempt's last 8 seconds up to the same hit, and the question returns;
// a replay counts for no record.
TEST_F(Player, RReplaysTheLastSecondsOfTheAttempt)
{
    GameHarness cGame;
    giLevel = 1;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    int iSteps = 0;
    cGame.Key(SDLK_LEFT, true);
    for (; iSteps < 3000 && giInGamePhase != EIGP_Dead; ++iSteps)
        cGame.Step();
    cGame.Key(SDLK_LEFT, false);
    ASSERT_EQ(giInGamePhase, EIGP_Dead);
    ASSERT_GT(iSteps, kiReplayShownSteps);
    CKivVector2 cHit = gpcPlayer->RetPosition();
    size_t iArrows = gaiAttemptArrows.size();
    cGame.Step(50);

    cGame.Key(SDLK_r, true);
    cGame.Step();
    cGame.Key(SDLK_r, false);
    EXPECT_TRUE(gbReplaying);
    EXPECT_TRUE(gpcReplayText->RetIsVisible());
    EXPECT_FALSE(gpcContinueText->RetIsVisible());
    EXPECT_EQ(gaiAttemptArrows.size(), iArrows - kiReplayShownSteps) << "played unseen up to here";
    int iShown = 0;
    for (; iShown < 1000 && giInGamePhase != EIGP_Dead; ++iShown)
        cGame.Step();
    EXPECT_EQ(iShown, kiReplayShownSteps) << "the last 8 seconds, in real time";
    EXPECT_EQ(gpcPlayer->RetPosition().x, cHit.x);
    EXPECT_EQ(gpcPlayer->RetPosition().y, cHit.y);
    cGame.Step();
    EXPECT_FALSE(gbReplaying);
    EXPECT_TRUE(gpcContinueText->RetIsVisible()) << "the question is back";
    EXPECT_EQ(Records_RetLevel(1)->iAttempts, 1);
}

// replay=FILE plays a witness from its level's intro: the level tool's proof of level 13 wins.
TEST_F(Player, ReplayWordPlaysAWitness)
{
    const char* aszWords[] = {"zub", "replay=Levels/witness/Level013.txt"};
    KivReadCommandLine(2, aszWords);
    GameHarness cGame;
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 13);
    PlayFromIntro(cGame);
    EXPECT_TRUE(gbReplaying);
    for (int i = 0; i < 5000 && geGameState == EGS_InGame && giInGamePhase != EIGP_Won; ++i)
    {
        ASSERT_NE(giInGamePhase, EIGP_Dead);
        cGame.Step();
    }
    EXPECT_EQ(giInGamePhase, EIGP_Won);
    cGame.Step(200);
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    EXPECT_EQ(Records_RetLevel(13), nullptr);
    EXPECT_EQ(giSavedLevel, -1);

    const char* aszBad[] = {"zub", "replay=Levels/Level013.txt"};
    KivReadCommandLine(2, aszBad);
    LogCapture cLog;
    EXPECT_FALSE(Replay_Init());
    EXPECT_NE(cLog.Take().find("replay=Levels/Level013.txt ignored"), std::string::npos);
}
