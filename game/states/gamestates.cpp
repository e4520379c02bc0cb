// SPDX-License-Identifier: Zlib
// The state machine: each fixed step updates the current state, which names the state to follow.
#include "endless.h"
#include "game.h"
#include "gamestates.h"
#include "options.h"
#include "pausescreen.h"

#include <kiv/kivsound.h>

#include "bulletmanager.h"

// R and T chosen on the pause screen: the level again from its intro, or the title.
static void TakePauseChoice()
{
    EKivKey eChoice = gpcSystem->TakePauseChoice();
    EGameState eTo = EGS_None;
    if (eChoice == EKivKey_O)
        Options_Open(true);
    else if (eChoice == EKivKey_R && (geGameState == EGS_LevelIntro || geGameState == EGS_InGame))
        eTo = EGS_LevelIntro;
    else if (eChoice == EKivKey_T && geGameState != EGS_FrontEnd && geGameState != EGS_None)
        eTo = EGS_FrontEnd;
    if (eTo == EGS_None)
        return;
    gpcBulletManager->DestroyAllBullets();
    GameState_Change(eTo);
}

void Game_Update()
{
    Game_ShowNotices();
    TakePauseChoice();
    if (gbEndless)
        Endless_Update();
    // The options screen stands in for the state's step: what lies beneath stands still.
    if (Options_IsOpen())
    {
        Options_Update();
        gpcSystem->EndStep();
        return;
    }
    EGameState eNextGameState = geGameState;
    switch (geGameState)
    {
    case EGS_FrontEnd:
        eNextGameState = FrontEnd_Update();
        break;
    case EGS_LevelIntro:
        eNextGameState = LevelIntro_Update();
        break;
    case EGS_InGame:
        eNextGameState = InGame_Update();
        break;
    case EGS_GameComplete:
        eNextGameState = GameComplete_Update();
        break;
    case EGS_None:
        break;
    }
    if (eNextGameState != geGameState)
        GameState_Change(eNextGameState);
    gpcSystem->EndStep();
}

void GameState_Enter(EGameState eState)
{
    // The level is named once, on its intro; play that follows keeps the name.
    // An endless level may be made only during its intro: its name is taken when it is played.
    if (eState == EGS_LevelIntro || (eState == EGS_InGame && gbEndless))
        PauseScreen_SetLevel(RetLevelCaption(giLevel));
    else if (eState != EGS_InGame)
        PauseScreen_SetLevel("");
    PauseScreen_ShowChoices(eState);
    // An assist speed chosen in the options counts from the next level, never in the middle of one.
    if (eState == EGS_LevelIntro || eState == EGS_FrontEnd)
        Game_UseChosenAssistSpeed();
    switch (eState)
    {
    case EGS_FrontEnd:
        FrontEnd_Enter();
        break;
    case EGS_LevelIntro:
        LevelIntro_Enter();
        break;
    case EGS_InGame:
        InGame_Enter();
        break;
    case EGS_GameComplete:
        GameComplete_Enter();
        break;
    case EGS_None:
        break;
    }
    geGameState = eState;
}

void GameState_Exit(EGameState eState)
{
    switch (eState)
    {
    case EGS_FrontEnd:
        FrontEnd_Exit();
        break;
    case EGS_LevelIntro:
        LevelIntro_Exit();
        break;
    case EGS_InGame:
        InGame_Exit();
        break;
    case EGS_GameComplete:
        GameComplete_Exit();
        break;
    case EGS_None:
        break;
    }
    geGameState = EGS_None;
}

void GameState_Change(EGameState eState)
{
    GameState_Exit(geGameState);
    GameState_Enter(eState);
}
