// SPDX-License-Identifier: Zlib
// The state machine: each fixed step updates the current state, which names the state to follow.
#include "endless.h"
#include "game.h"
#include "gamestates.h"
#include "pausescreen.h"

void Game_Update()
{
    if (gbEndless)
        Endless_Update();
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
