// SPDX-License-Identifier: Zlib
// The in-game state's phases and data, for the tests that watch it.
#ifndef INGAME_H
#define INGAME_H

#include <kiv/ckivsystem.h>

class CLevel;
class CPlayer;

enum EInGamePhase
{
    EIGP_GetReady = 0,
    EIGP_Countdown = 1,
    EIGP_Play = 2,
    EIGP_ClearBullets = 3,
    EIGP_Won = 4,
    EIGP_Dead = 5,
};

extern EInGamePhase giInGamePhase;
extern int giInGameSteps;
extern IKivLineRef gpcTimerBar;
extern IKivLineRef gpcFadeLine;
extern float gfFade;
extern IKivTextRef gpcMessageText;
extern IKivTextRef gpcMessageShadowText;
extern IKivTextRef gpcContinueText;
extern IKivTextRef gpcYesNoText;
extern IKivTextRef gpcReplayText;
extern IKivTextRef gpcDeadKeysText;
extern CLevel* gpcLevel;
extern CPlayer* gpcPlayer;
// The bar's second point as last set (the line handle has no getter for its points).
extern CKivVector2 gcTimerBarEnd;

#endif
