// SPDX-License-Identifier: Zlib
// The level intro's phases and data, for the tests that watch it.
#ifndef LEVELINTRO_H
#define LEVELINTRO_H

#include <kiv/ckivsystem.h>

enum ELevelIntroPhase
{
    ELIP_ShowLevel = 0,
    ELIP_ShowNumber = 1,
    ELIP_CountUp = 2,
    ELIP_ShowPrompt = 3,
    ELIP_WaitForReturn = 4,
};

extern ELevelIntroPhase giIntroPhase;
extern int giIntroSteps;
extern int giIntroShownLevel;
extern IKivTextRef gpcIntroLevelText;
extern IKivTextRef gpcIntroNumberText;
extern IKivTextRef gpcIntroPromptText;
extern IKivTextRef gpcIntroRecordText;
// An endless level's reason why it cannot be made, and whether it cannot (Return then leads home).
extern IKivTextRef gpcIntroWhyText;
extern bool gbIntroEndlessFailed;

#endif
