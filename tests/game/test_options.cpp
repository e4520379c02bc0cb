// SPDX-License-Identifier: Zlib
// The options screen, the pause screen's choices and the keys named on screen.
#include "playertest.h"

#include "ckivwindow.h"
#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include "options.h"
#include "pausescreen.h"
#include "player.h"

#include <cstdint>
#include <string>

// A key pressed for one step and let go.
static void Tap(GameHarness& rcGame, int32_t iKey)
{
    rcGame.Key(iKey, true);
    rcGame.Step();
    rcGame.Key(iKey, false);
    rcGame.Step();
}

static void Choose(GameHarness& rcGame, int iEntry)
{
    while (giOptionsEntry != iEntry)
        Tap(rcGame, SDLK_DOWN);
}

static std::string Shown(int iEntry)
{
    return gapcOptionsValues[iEntry]->RetText();
}

// Every entry changes what it names at once, shows it, and saves it in settings.txt as the command words
// and the keys do; Escape leaves, and the title does not take the keys that worked the screen.
TEST_F(Player, OptionsChangeAndSaveEverySetting)
{
    GameHarness cGame;
    cGame.Step(3);
    ASSERT_EQ(geGameState, EGS_FrontEnd);
    Tap(cGame, SDLK_o);
    ASSERT_TRUE(Options_IsOpen());

    const struct
    {
        int iEntry;
        int32_t iKey;
        const char* szShown;
        const char* szSaved;
        bool (*pfnApplied)();
    } asCases[] = {
        {EOE_Volume, SDLK_LEFT, "90%", "volume = 90", [] { return gpcSystem->RetVolume() == 90; }},
        {EOE_Mute, SDLK_RETURN, "ON", "mute = 1", [] { return gpcSystem->RetIsMuted(); }},
        // The headless desktop holds one whole factor: the next size is fit.
        {EOE_Window, SDLK_RIGHT, "FIT", "fit = 1", [] { return kivplat::RetIsFitToOutput(); }},
        {EOE_FullScreen, SDLK_RETURN, "ON", "fullscreen = 1", [] { return gpcSystem->RetIsFullScreen(); }},
        {EOE_Smooth, SDLK_RIGHT, "ON", "smooth = 1", [] { return gpcSystem->RetSmoothMotion(); }},
        {EOE_Speed, SDLK_LEFT, "90%", "speed = 90", [] { return Game_RetChosenAssistSpeed() == 90; }},
    };
    for (const auto& c : asCases)
    {
        Choose(cGame, c.iEntry);
        Tap(cGame, c.iKey);
        EXPECT_EQ(Shown(c.iEntry), c.szShown) << c.szSaved;
        EXPECT_NE(Read(UserFile("settings.txt")).find(c.szSaved), std::string::npos) << c.szSaved;
        EXPECT_TRUE(c.pfnApplied()) << c.szSaved;
    }
    EXPECT_EQ(giAssistSpeed, 100) << "a new speed counts from the next level or title on";

    // A steering key: Return, then the new key; the game's own keys are refused with a word.
    Choose(cGame, EOE_SteerUp);
    Tap(cGame, SDLK_RETURN);
    EXPECT_EQ(Shown(EOE_SteerUp), "?");
    for (int32_t iKey : {SDLK_c, SDLK_p, SDLK_y})
    {
        Tap(cGame, iKey);
        EXPECT_NE(std::string(gpcOptionsWord->RetText()).find("the game's own key"), std::string::npos);
        EXPECT_EQ(Shown(EOE_SteerUp), "?");
    }
    Tap(cGame, SDLK_i);
    EXPECT_EQ(Shown(EOE_SteerUp), "I");
    EXPECT_EQ(gaeSteerKeys[2], EKivKey_I);
    EXPECT_NE(Read(UserFile("settings.txt")).find("up = I"), std::string::npos);
    // A key that steers another way changes places.
    Choose(cGame, EOE_SteerLeft);
    Tap(cGame, SDLK_RETURN);
    Tap(cGame, SDLK_d);
    EXPECT_EQ(Shown(EOE_SteerLeft), "D");
    EXPECT_EQ(Shown(EOE_SteerRight), "A");

    // What was saved reads back as the settings.
    SKivSettings sSaved = KivLoadSettings();
    EXPECT_EQ(sSaved.iVolume, 90);
    EXPECT_TRUE(sSaved.bMuted && sSaved.bFit && sSaved.bFullScreen && sSaved.bSmooth);
    EXPECT_EQ(sSaved.iSpeed, 90);
    EXPECT_EQ(std::string(sSaved.acSteerKeys, 4), "DAIS");

    // BACK with Return: the title is there again, and the Return still held starts nothing.
    Choose(cGame, EOE_Back);
    cGame.Key(SDLK_RETURN, true);
    cGame.Step(3);
    EXPECT_FALSE(Options_IsOpen());
    EXPECT_EQ(geGameState, EGS_FrontEnd);
    cGame.Key(SDLK_RETURN, false);
    cGame.Step();
    // The new speed takes over at the next level.
    Tap(cGame, SDLK_RETURN);
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giAssistSpeed, 90);
    giAssistSpeed = 100;
}

// The pause screen's choices: P pauses, then R plays the level again from its intro, T goes to the title,
// and O opens the options, whose Escape comes back to the pause.
static uint64_t giCounter = 0;
static int32_t giChoiceKey = 0;
static int giSleeps = 0;
static int giRedUnderPause = -1;
static uint64_t Counter()
{
    return giCounter;
}
// Red pixels of "You are dead. Continue?" (y = 500), which the pause screen must not show through it.
static int RedAtContinue()
{
    int iRed = 0;
    for (int y = 490; y < 510; ++y)
        for (int x = 60; x < 420; ++x)
        {
            uint32_t c = gpDevice->RetCapturedPixel(x, y);
            iRed += Red(c) > 30 && Green(c) < 10;
        }
    return iRed;
}
static void Sleep(unsigned int iMs)
{
    giCounter += static_cast<uint64_t>(iMs) * SDL_GetPerformanceFrequency() / 1000;
    if (++giSleeps == 2)
    {
        giRedUnderPause = RedAtContinue();
        EngineHarness::PushKey(giChoiceKey, true);
        EngineHarness::PushKey(giChoiceKey, false);
    }
}

static void PauseAndChoose(GameHarness& rcGame, int32_t iKey)
{
    giChoiceKey = iKey;
    giSleeps = 0;
    rcGame.Key(SDLK_p, true); // the frame returns once the choice ended the pause
    rcGame.Key(SDLK_p, false);
    rcGame.Step();
}

TEST_F(Player, PauseScreenRestartsGoesHomeAndOpensTheOptions)
{
    kivplat::SetClockHooks({Counter, Sleep});
    GameHarness cGame;
    giLevel = 1;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    for (int i = 0; i < 3000 && giInGamePhase != EIGP_Dead; ++i)
        cGame.Step();
    ASSERT_EQ(giInGamePhase, EIGP_Dead);
    cGame.Frame();
    ASSERT_GT(RedAtContinue(), 100) << "the question shows";

    PauseAndChoose(cGame, SDLK_r);
    EXPECT_EQ(giRedUnderPause, 0) << "nothing of the screen beneath reads through the pause";
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 1);
    EXPECT_FALSE(gpcSystem->RetIsPausedByPlayer());

    PauseAndChoose(cGame, SDLK_o);
    EXPECT_TRUE(Options_IsOpen());
    EXPECT_EQ(geGameState, EGS_LevelIntro) << "the intro stands still beneath";
    int iIntroSteps = giIntroSteps;
    cGame.Step(5);
    EXPECT_EQ(giIntroSteps, iIntroSteps);
    giChoiceKey = SDLK_t;
    giSleeps = 0;
    cGame.Key(SDLK_ESCAPE, true);
    cGame.Step();
    EXPECT_FALSE(Options_IsOpen());
    EXPECT_TRUE(gpcSystem->RetIsPausedByPlayer()) << "back to the pause";
    cGame.Key(SDLK_ESCAPE, false); // the frame returns once T, chosen there, ended the pause
    cGame.Step();
    EXPECT_EQ(geGameState, EGS_FrontEnd);
}

// After a hit, Return answers as Y does once it has been let go, and the line under the question names
// it and R.
TEST_F(Player, ReturnAnswersTheContinueQuestion)
{
    GameHarness cGame;
    giLevel = 1;
    GameState_Change(EGS_LevelIntro);
    PlayFromIntro(cGame);
    cGame.Key(SDLK_RETURN, true);
    for (int i = 0; i < 3000 && giInGamePhase != EIGP_Dead; ++i)
        cGame.Step();
    ASSERT_EQ(giInGamePhase, EIGP_Dead);
    EXPECT_TRUE(gpcDeadKeysText->RetIsVisible());
    EXPECT_NE(std::string(gpcDeadKeysText->RetText()).find("R: replay"), std::string::npos);
    cGame.Step(3);
    EXPECT_EQ(geGameState, EGS_InGame) << "a Return held into the hit answers nothing";
    cGame.Key(SDLK_RETURN, false);
    cGame.Step();
    Tap(cGame, SDLK_RETURN);
    EXPECT_EQ(geGameState, EGS_LevelIntro);
    EXPECT_EQ(giLevel, 1);
}

// M, minus and plus answer on screen; a notice goes after two seconds.
TEST_F(Player, NoticesAnswerTheSoundKeys)
{
    GameHarness cGame;
    char szOld[64];
    while (KivTakeNotice(szOld, sizeof(szOld)))
    {
    }
    cGame.Step(3);
    const struct
    {
        int32_t iKey;
        const char* szNotice;
    } asCases[] = {{SDLK_MINUS, "VOLUME 90%"},
                   {SDLK_m, "MUTED"},
                   {SDLK_PLUS, "VOLUME 100%  (MUTED)"},
                   {SDLK_m, "SOUND ON"}};
    for (const auto& c : asCases)
    {
        cGame.Key(c.iKey, true);
        cGame.Key(c.iKey, false);
        cGame.Step(60);
        EXPECT_EQ(std::string(gpcNoticeText->RetText()), c.szNotice);
        EXPECT_TRUE(gpcNoticeText->RetIsVisible());
    }
    cGame.Step(50);
    EXPECT_FALSE(gpcNoticeText->RetIsVisible());
}
