// SPDX-License-Identifier: Zlib
// The four states' operations: enter, one fixed step (returning the state to follow), exit.
#ifndef GAMESTATES_H
#define GAMESTATES_H

#include "game.h"

void FrontEnd_Enter();
EGameState FrontEnd_Update();
// The level C continues at on the title, chosen with Left and Right.
extern int giFrontEndChosenLevel;
void FrontEnd_Exit();
// Every key of the title counts again only after a release: the options screen closed over it.
void FrontEnd_WaitForRelease();

void LevelIntro_Enter();
EGameState LevelIntro_Update();
void LevelIntro_Exit();

void InGame_Enter();
EGameState InGame_Update();
void InGame_Exit();

void GameComplete_Enter();
EGameState GameComplete_Update();
void GameComplete_Exit();

#endif
