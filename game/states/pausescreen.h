// SPDX-License-Identifier: Zlib
// What shows while the game is paused: the field dimmed, "PAUSED", the level being played and the keys.
#ifndef PAUSESCREEN_H
#define PAUSESCREEN_H

#include "game.h"

#include <kiv/ikivrenderobject.h>

#include <string>

extern IKivTextRef gpcPauseLevelText;

// Made once with the game, held under the overlay and over everything else; the engine shows it for
// every pause, by key or by a lost focus.
void PauseScreen_Create();
void PauseScreen_Destroy();
// The pause keys on (P, Escape, M, F11, Q, and R, T and O on the pause screen), or off while the options
// screen uses Escape and P.
void PauseScreen_EnableControls(bool bEnable);
// R and T are offered only where there is a level to restart or a title to go back to.
void PauseScreen_ShowChoices(EGameState eState);
// The level line: "LEVEL NNN" and the level's name, while a level is introduced or played; an empty
// line elsewhere.
void PauseScreen_SetLevel(const std::string& sLine);

// "LEVEL 007  Cross Bursts": the level's number, or its file's name when it has none, and the text of
// its first comment line.
std::string RetLevelCaption(int iLevel);

#endif
