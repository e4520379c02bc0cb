// SPDX-License-Identifier: Zlib
// The game's flow through its four states, driven by real key events and fixed steps, in a folder of
// small fixture levels.
#include "kivharness.h"
#include "kivtest.h"

#include "bulletmanager.h"
#include "ckivrendermanager.h"
#include "ckivrendertree.h"
#include "ckivsoundmanager.h"
#include "ckivtexturemanager.h"
#include "ckivwindow.h"
#include "game.h"
#include "ingame.h"
#include "levelintro.h"
#include "player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

class Flow : public testing::Test
{
  protected:
    std::string msOldDir;

    static void Write(const std::string& sPath, const char* szText)
    {
        FILE* pFile = fopen(sPath.c_str(), "w");
        fputs(szText, pFile);
        fclose(pFile);
    }
    void SetUp() override
    {
        msOldDir = std::filesystem::current_path().string();
        std::string sDir = MakeTempDir();
        ASSERT_TRUE(LinkFolder(msOldDir + "/Gfx", sDir + "/Gfx"));
        ASSERT_TRUE(LinkFolder(msOldDir + "/Audio", sDir + "/Audio"));
        ASSERT_TRUE(LinkFolder(msOldDir + "/Fonts", sDir + "/Fonts"));
        std::string sLevels = sDir + "/Levels";
        std::filesystem::create_directory(sLevels);
        Write(sLevels + "/LevelFrontEnd.txt", "timer t 240 100 3 10\nturret g 240 200 0.5 4\nlink t g\n");
        Write(sLevels + "/LevelGameComplete.txt", "timer t 240 100 3 1\nturret g 240 200 -0.5 6\nlink t g\n");
        // Level 0 is empty; level 1 fires one bullet straight up at the ship's start; level 2 is
        // missing, so level 1 is the last (level 3 is there for the intro's count).
        Write(sLevels + "/Level000.txt", "# nothing\n");
        Write(sLevels + "/Level001.txt", "timer t 60 60 1 1\nturret g 240 600 0 1\nlink t g\n");
        Write(sLevels + "/Level003.txt", "# three\n");
        std::filesystem::current_path(sDir);
    }
    void TearDown() override { std::filesystem::current_path(msOldDir); }

    static int Plays(const char* szSound)
    {
        return gpcSystem->LoadSound(szSound)->mpcObject->miLastChannelId;
    }
    // From the title screen to the first step of the given level's intro.
    static void StartGame(GameHarness& rcGame)
    {
        rcGame.Key(SDLK_RETURN, false);
        rcGame.Step();
        rcGame.Key(SDLK_RETURN, true);
        rcGame.Step();
        rcGame.Key(SDLK_RETURN, false);
        ASSERT_EQ(geGameState, EGS_LevelIntro);
    }
    // Through the intro (prompt at 134 + 5n) into the in-game state.
    static void PlayIntro(GameHarness& rcGame)
    {
        while (giIntroPhase != ELIP_WaitForReturn)
            rcGame.Step();
        rcGame.Key(SDLK_RETURN, true);
        rcGame.Step();
        rcGame.Key(SDLK_RETURN, false);
        ASSERT_EQ(geGameState, EGS_InGame);
    }
};

// A key pressed and let go within one frame still reaches a step, once; a key the steps already saw
// goes up with its release.
TEST_F(Flow, TapsBetweenStepsReachAStep)
{
    GameHarness cGame;
    StartGame(cGame);
    while (giIntroPhase != ELIP_WaitForReturn)
        cGame.Step();
    EngineHarness::PushKey(SDLK_RETURN, true);
    EngineHarness::PushKey(SDLK_RETURN, false);
    cGame.Frame();
    cGame.Step();
    ASSERT_EQ(geGameState, EGS_InGame);

    float fX = gpcPlayer->RetPosition().x;
    EngineHarness::PushKey(SDLK_LEFT, true);
    EngineHarness::PushKey(SDLK_LEFT, false);
    cGame.Frame();
    cGame.Frame(); // no step in between: still waiting for one
    cGame.Step();
    float fMoved = gpcPlayer->RetPosition().x;
    EXPECT_LT(fMoved, fX);
    cGame.Frame();
    cGame.Step();
    EXPECT_EQ(gpcPlayer->RetPosition().x, fMoved) << "one step only";
    cGame.Key(SDLK_RIGHT, true);
    cGame.Step();
    cGame.Key(SDLK_RIGHT, false);
    cGame.Step();
    EXPECT_FALSE(gpcSystem->RetIsKeyPressed(EKivKey_Right));
}

TEST_F(Flow, ReturnHeldIntoTheTitleScreenDoesNotStart)
{
    GameHarness cGame;
    cGame.Key(SDLK_RETURN, true);
    cGame.Step(20);
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    giLevel = 7;
    cGame.Key(SDLK_RETURN, false);
    cGame.Step();
    cGame.Key(SDLK_RETURN, true);
    cGame.Step();
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 0);
}

TEST_F(Flow, IntroTimingsAndTicks)
{
    for (int iLevel : {0, 3})
    {
        GameHarness cGame;
        StartGame(cGame);
        giLevel = iLevel; // as if a game had reached it
        int iTicks = Plays("Audio/Tick.wav");
        int iPromptStep = 134 + 5 * iLevel;
        for (int iStep = 1; iStep <= iPromptStep; ++iStep)
        {
            cGame.Step();
            int iNewTicks = Plays("Audio/Tick.wav");
            bool bTick = iNewTicks != iTicks;
            iTicks = iNewTicks;
            bool bCount = iStep >= 108 && iStep < 108 + 5 * iLevel && (iStep - 108) % 5 == 0;
            bool bExpectTick = iStep == 51 || iStep == 102 || bCount || iStep == iPromptStep;
            EXPECT_EQ(bTick, bExpectTick) << "level " << iLevel << " step " << iStep;
            if (iStep == 50)
            {
                EXPECT_FALSE(gpcIntroLevelText->RetIsVisible());
            }
            if (iStep == 51)
            {
                EXPECT_TRUE(gpcIntroLevelText->RetIsVisible());
            }
            if (iStep == 102)
            {
                EXPECT_STREQ(gpcIntroNumberText->RetText(), "000");
            }
            if (bCount)
            {
                char szExpected[16];
                snprintf(szExpected, sizeof(szExpected), "%03d", (iStep - 108) / 5 + 1);
                EXPECT_STREQ(gpcIntroNumberText->RetText(), szExpected);
            }
            EXPECT_EQ(gpcIntroPromptText->RetIsVisible(), iStep == iPromptStep);
        }
        // Return from then on starts the level; none was needed before.
        cGame.Step(3);
        EXPECT_EQ(geGameState, EGS_LevelIntro);
        cGame.Key(SDLK_RETURN, true);
        cGame.Step();
        EXPECT_EQ(geGameState, EGS_InGame);
        EXPECT_EQ(giLevel, iLevel);
    }
}

TEST_F(Flow, InGameTimingsBarAndWin)
{
    GameHarness cGame;
    StartGame(cGame);
    PlayIntro(cGame);
    int iFights = Plays("Audio/Fight.WAV");
    int iTimeUp = Plays("Audio/TimerFinished.wav");
    struct
    {
        int iStep;
        EInGamePhase ePhase;
    } asPhases[] = {{50, EIGP_GetReady}, {51, EIGP_Countdown}, {176, EIGP_Countdown},
                    {177, EIGP_Play},    {2427, EIGP_Play},    {2428, EIGP_ClearBullets}};
    // The first countdown step shows 5 as the rest of its second does, never a 6.
    const char* aszDigits[] = {"5", "5", "5", "4", "4", "3", "3", "2", "2", "1", "1"};
    const int aiDigitSteps[] = {0, 1, 24, 25, 49, 50, 74, 75, 99, 100, 124};
    int iStep = 0;
    for (const auto& p : asPhases)
    {
        while (iStep < p.iStep)
        {
            cGame.Step();
            ++iStep;
            if (giInGamePhase == EIGP_Countdown)
                for (int k = 0; k < 11; ++k)
                    if (giInGameSteps == aiDigitSteps[k] + 1)
                    {
                        EXPECT_STREQ(gpcMessageText->RetText(), aszDigits[k])
                            << "countdown step " << aiDigitSteps[k];
                    }
            // The bar's second point at the steps that mark its path.
            if (iStep == 52)
            {
                EXPECT_EQ(gcTimerBarEnd.x, 50.0f);
            }
            if (iStep == 177 || iStep == 178)
            {
                EXPECT_EQ(gcTimerBarEnd.x, 430.0f) << iStep;
            }
            if (iStep == 178 + 1125)
            {
                EXPECT_EQ(gcTimerBarEnd.x, 240.0f);
            }
            if (iStep == 2428)
            {
                EXPECT_EQ(gcTimerBarEnd.x, 50.0f);
            }
        }
        EXPECT_EQ(giInGamePhase, p.ePhase) << "after step " << p.iStep;
    }
    EXPECT_EQ(Plays("Audio/Fight.WAV"), iFights + 1);
    EXPECT_EQ(Plays("Audio/TimerFinished.wav"), iTimeUp + 1);
    EXPECT_FALSE(gpcTimerBar->RetIsVisible());

    // No bullets: "WIN!" at once, 150 steps, then level 1's intro.
    cGame.Step();
    EXPECT_EQ(giInGamePhase, EIGP_Won);
    EXPECT_STREQ(gpcMessageText->RetText(), "WIN!");
    cGame.Step(150);
    EXPECT_EQ(geGameState, EGS_InGame);
    cGame.Step();
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 1);
}

static void PlayUntilHit(GameHarness& rcGame)
{
    for (int i = 0; i < 500 && giInGamePhase != EIGP_Dead; ++i)
        rcGame.Step();
    ASSERT_EQ(giInGamePhase, EIGP_Dead);
}

TEST_F(Flow, HitThenYesReplaysThenNoGoesHome)
{
    GameHarness cGame;
    StartGame(cGame);
    giLevel = 1;
    PlayIntro(cGame);
    int iBest = Plays("Audio/IsThatYourBest.WAV");
    PlayUntilHit(cGame);
    EXPECT_EQ(Plays("Audio/IsThatYourBest.WAV"), iBest + 1);
    EXPECT_STREQ(gpcMessageText->RetText(), "EPIC FAIL!");
    EXPECT_TRUE(gpcMessageShadowText->RetIsVisible());
    EXPECT_TRUE(gpcContinueText->RetIsVisible());
    EXPECT_TRUE(gpcYesNoText->RetIsVisible());

    // The field is frozen and darkens 0.005 a step, held at 1 from the 201st step.
    CKivVector2 cShip = gpcPlayer->RetPosition();
    cGame.Key(SDLK_LEFT, true);
    cGame.Step(200);
    EXPECT_NEAR(gfFade, 0.9999992f, 1e-6f);
    EXPECT_LT(gfFade, 1.0f);
    cGame.Step();
    EXPECT_EQ(gfFade, 1.0f);
    EXPECT_EQ(gpcPlayer->RetPosition().x, cShip.x);
    cGame.Key(SDLK_LEFT, false);
    cGame.Frame();
    EXPECT_LT(Red(cGame.Pixel(240, 320)) + Green(cGame.Pixel(240, 320)), 40) << "the field is dark";

    // Y (even with N held) introduces the same level again, with no bullets left.
    cGame.Key(SDLK_n, true);
    cGame.Key(SDLK_y, true);
    cGame.Step();
    cGame.Key(SDLK_y, false);
    cGame.Key(SDLK_n, false);
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 1);
    EXPECT_FALSE(gpcBulletManager->RetAreBulletsActive());
    PlayIntro(cGame);
    EXPECT_EQ(giInGamePhase, EIGP_GetReady);
    EXPECT_STREQ(gpcMessageText->RetText(), "GET READY");

    // N: back to the title with its sound playing until the title is left.
    PlayUntilHit(cGame);
    cGame.Key(SDLK_n, true);
    cGame.Step();
    cGame.Key(SDLK_n, false);
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    IKivSound* pcPractised = gpcSystem->LoadSound("Audio/EvenIfYouWentAndPracticed.wav");
    int iId = pcPractised->mpcObject->miLastChannelId;
    EXPECT_TRUE(pcPractised->RetIsPlaying(iId));
    cGame.Step();
    cGame.Key(SDLK_RETURN, true);
    cGame.Step();
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_FALSE(pcPractised->RetIsPlaying(iId));
}

// A tap reaches the one step after it and is gone, whether or not that step listened: Return during
// the intro's reveal does not start the level once the prompt shows, Y during GET READY does not answer
// "Continue?" after the hit, and a tap when the screen listens still answers.
TEST_F(Flow, TapsDoNotLeakIntoTheNextScreen)
{
    auto Tap = [](GameHarness& rcGame, int32_t iKey) {
        EngineHarness::PushKey(iKey, true);
        EngineHarness::PushKey(iKey, false);
        rcGame.Frame();
    };
    GameHarness cGame;
    StartGame(cGame);
    giLevel = 1;
    cGame.Step(50);
    ASSERT_LT(giIntroPhase, ELIP_WaitForReturn);
    Tap(cGame, SDLK_RETURN);
    while (giIntroPhase != ELIP_WaitForReturn)
        cGame.Step();
    cGame.Step(10);
    EXPECT_EQ(geGameState, EGS_LevelIntro) << "a tap before the prompt started the level";
    Tap(cGame, SDLK_RETURN);
    cGame.Frame(); // frames without a step keep it for the step
    cGame.Step();
    ASSERT_EQ(geGameState, EGS_InGame);
    ASSERT_EQ(giInGamePhase, EIGP_GetReady);

    Tap(cGame, SDLK_y);
    PlayUntilHit(cGame);
    cGame.Step(5);
    EXPECT_EQ(geGameState, EGS_InGame) << "a tap during GET READY answered the question";
    EXPECT_EQ(giInGamePhase, EIGP_Dead);
    Tap(cGame, SDLK_y);
    cGame.Step();
    EXPECT_EQ(geGameState, EGS_LevelIntro);
}

TEST_F(Flow, LastLevelLeadsToTheClosingScreenAndHome)
{
    GameHarness cGame;
    StartGame(cGame);
    giLevel = 1;
    PlayIntro(cGame);
    // Dodge the one bullet, then wait out the level.
    cGame.Key(SDLK_LEFT, true);
    cGame.Step(100);
    cGame.Key(SDLK_LEFT, false);
    for (int i = 0; i < 4000 && geGameState == EGS_InGame; ++i)
    {
        cGame.Step();
        ASSERT_NE(giInGamePhase, EIGP_Dead);
    }
    EXPECT_EQ(geGameState, EGS_GameComplete);
    EXPECT_EQ(giLevel, 2);
    // Return held on entry does not leave; a release, then Return does.
    cGame.Key(SDLK_RETURN, true);
    cGame.Step(10);
    EXPECT_EQ(geGameState, EGS_GameComplete);
    cGame.Key(SDLK_RETURN, false);
    cGame.Step();
    cGame.Key(SDLK_RETURN, true);
    cGame.Step();
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    EXPECT_FALSE(gpcBulletManager->RetAreBulletsActive());
}

TEST_F(Flow, PictureOverlayAndShadow)
{
    GameHarness cGame;
    cGame.Frame();
    // The overlay lies over everything at a fifth of its own colour: where the field is black, the
    // picture is the bitmap's pixel times 51/255.
    IKivTexture* pcOverlay = gpcSystem->LoadTexture("Gfx/Overlay.bmp");
    EXPECT_EQ(pcOverlay->RetWidth(), 480);
    EXPECT_EQ(pcOverlay->RetHeight(), 640);
    SDL_Surface* pLoaded = SDL_LoadBMP("Gfx/Overlay.bmp");
    ASSERT_NE(pLoaded, nullptr);
    SDL_Surface* pBitmap = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pLoaded);
    const int aiPoints[4][2] = {{240, 2}, {240, 320}, {240, 630}, {2, 320}};
    for (const auto& aiPoint : aiPoints)
    {
        int iX = aiPoint[0], iY = aiPoint[1];
        uint32_t iSource = static_cast<const uint32_t*>(pBitmap->pixels)[iY * pBitmap->pitch / 4 + iX];
        uint32_t iShown = cGame.Pixel(iX, iY);
        EXPECT_NEAR(Red(iShown), Red(iSource) * 51 / 255, 2) << iX << "," << iY;
        EXPECT_NEAR(Green(iShown), Green(iSource) * 51 / 255, 2) << iX << "," << iY;
        EXPECT_NEAR(Blue(iShown), Blue(iSource) * 51 / 255, 2) << iX << "," << iY;
    }
    SDL_FreeSurface(pBitmap);

    StartGame(cGame);
    PlayIntro(cGame);
    cGame.Frame();
    // "GET READY": white letters with a red copy two pixels right of and below them.
    int iWhite = 0, iShadowMatches = 0;
    for (int y = 120; y < 200; ++y)
        for (int x = 40; x < 440; ++x)
        {
            uint32_t c = cGame.Pixel(x, y);
            if (Red(c) > 200 && Green(c) > 200 && Blue(c) > 200)
            {
                ++iWhite;
                uint32_t s = cGame.Pixel(x + 2, y + 2);
                if (Red(s) > 150 && Green(s) < 100)
                    ++iShadowMatches;
            }
        }
    EXPECT_GT(iWhite, 200);
    EXPECT_GT(iShadowMatches, iWhite / 20);
}

TEST_F(Flow, MissingBitmapsAndSoundsAreLoggedAndTheGameGoesOn)
{
    // Links (copies on Windows) of the tree's folders: only they go.
    ASSERT_GT(std::filesystem::remove_all("Gfx"), 0u);
    ASSERT_GT(std::filesystem::remove_all("Audio"), 0u);
    std::filesystem::create_directory("Gfx");
    std::filesystem::create_directory("Audio");
    LogCapture cLog;
    {
        GameHarness cGame;
        cGame.Step(50);
        StartGame(cGame);
        giLevel = 1;
        PlayIntro(cGame);
        PlayUntilHit(cGame);
        cGame.Frame();
        // Nothing but the clear colour and the texts remain to be seen.
        EXPECT_EQ(cGame.Pixel(2, 630) & 0xFFFFFF, 0u);
    }
    std::string sLog = cLog.Take();
    EXPECT_NE(sLog.find("[TextureManager] Failed to load texture 'Gfx/Overlay.bmp'\n"), std::string::npos);
    EXPECT_NE(sLog.find("[TextureManager] Failed to load texture 'Gfx/Player.bmp'\n"), std::string::npos);
    EXPECT_NE(sLog.find("[SoundManager] Failed to load sound 'Audio/AndIllKillAnyone.WAV'\n"),
              std::string::npos);
}

TEST_F(Flow, ClosingTheWindowInEachStateFreesIt)
{
    for (int iState = EGS_FrontEnd; iState <= EGS_GameComplete; ++iState)
    {
        GameHarness cGame;
        if (iState != EGS_FrontEnd)
            GameState_Change(static_cast<EGameState>(iState));
        cGame.Step(300);
        EngineHarness::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        cGame.Frame();
        EXPECT_TRUE(gpcSystem->RetShouldQuit());
        cGame.Shutdown();
        EXPECT_EQ(geGameState, EGS_None);
        EXPECT_EQ(gpcRenderTree->mpcObject->mNumRenderObjects, 0) << iState;
        CKivRenderManager* pcManager = gpcSystem->mpcRenderManager;
        EXPECT_EQ(pcManager->miNumSprites, 0) << iState;
        EXPECT_EQ(pcManager->miNumLines, 0) << iState;
        EXPECT_EQ(pcManager->miNumTexts, 0) << iState;
    }
}

extern IKivFont* gpcIntroFont;

// Screens entered again and again make no new fonts: one a height, kept.
TEST(Fonts, OneIsMadeForEachHeightAndKept)
{
    GameHarness cGame;
    const int iFonts = gpcSystem->mpcRenderManager->miNumFonts;
    IKivFont* pcIntro = nullptr;
    for (int i = 0; i < 50; ++i)
    {
        GameState_Change(EGS_LevelIntro);
        cGame.Step();
        if (!pcIntro)
            pcIntro = gpcIntroFont;
        EXPECT_EQ(gpcIntroFont, pcIntro);
        GameState_Change(EGS_FrontEnd);
        cGame.Step();
    }
    EXPECT_LE(gpcSystem->mpcRenderManager->miNumFonts, iFonts + 1);
    EXPECT_EQ(gpcSystem->CreateFont(33), gpcSystem->CreateFont(33));
}
