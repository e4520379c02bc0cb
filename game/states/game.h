// SPDX-License-Identifier: Zlib
// The game's spine: globals, the fixed-step loop and the state machine.
#ifndef GAME_H
#define GAME_H

#include "field.h"

enum EGameState
{
    EGS_None = -1,
    EGS_FrontEnd = 0,
    EGS_LevelIntro = 1,
    EGS_InGame = 2,
    EGS_GameComplete = 3,
};

// The single-precision value nearest to 0.02.
const float FIXED_TIME_STEP = 0.02f;

extern IKivSpriteRef gpcOverlay;
extern int giLevel;
extern EGameState geGameState;
extern float gfTimeAccumulator;

void Game_Init();
void Game_Shutdown();
void Game_Update();
bool Game_RetShouldQuit();
// speed=N: the fixed steps run at N per cent of real time (50 to 100; 100 without the word).
extern int giAssistSpeed;
// The speed chosen in the options (settings.txt's "speed"), or by the command word; it is used from the
// next level's intro or the title on (Game_UseChosenAssistSpeed()).
int Game_RetChosenAssistSpeed();
void Game_ChooseAssistSpeed(int iSpeed);
void Game_UseChosenAssistSpeed();
// The game's letter keys, which no steering key may take: C continues, E starts an endless run, Y and N
// answer, R replays.
extern const char kszZubKeysInUse[];
// A notice of the engine's (KivNotify()) at the top of the field for two seconds, one at a time, each
// for at least one while others wait. Called each step.
void Game_ShowNotices();
extern IKivTextRef gpcNoticeText;
// The game's own fonts of height 20, 24 and 40 (any other height: 40), made once by Game_Init.
IKivFont* Game_RetFont(int iHeight);
// A turn's real time as the steps count it at that speed.
float Game_RetAssistedTime(float fSeconds);
// Adds a turn's time to the accumulator and runs the fixed steps it holds; returns how many ran.
int Game_RunSteps(float fSeconds);
// One turn of the game's loop: the newest messages, the steps the time holds, then a frame drawn as far
// into the next step as the clock is.
void Game_RunTurn();

// The four white lines of the title and closing screens, centred on x = 240 from y = 350, 50 apart;
// a null text keeps the line's "-".
void CreateScreenLines(IKivTextRef apcTexts[4], IKivFont* pcFont, const char* const aszTexts[4]);
void DestroyScreenLines(IKivTextRef apcTexts[4]);

void GameState_Enter(EGameState eState);
void GameState_Exit(EGameState eState);
void GameState_Change(EGameState eState);

#endif
