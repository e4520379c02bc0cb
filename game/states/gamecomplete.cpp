// SPDX-License-Identifier: Zlib
// The closing screen after the last level: its own level, four lines and a sound; Return (after a
// release) goes back to the title screen.
#include "bulletmanager.h"
#include <kiv/kivsound.h>
#include "gamestates.h"
#include "level.h"
#include "records.h"

IKivFont* gpcCompleteFont = nullptr;
IKivTextRef gapcCompleteTexts[4] = {};
CLevel* gpcCompleteLevel = nullptr;
bool gbCompleteWaitForRelease = true;

void GameComplete_Enter()
{
    gpcCompleteFont = gpcSystem->CreateFont(30);
    static const char* const aszTexts[4] = {"You win!", "You deserve a medal!", nullptr,
                                            "But I couldn't draw one"};
    CreateScreenLines(gapcCompleteTexts, gpcCompleteFont, aszTexts);

    gpcCompleteLevel = new CLevel("Levels/LevelGameComplete.txt");
    gbCompleteWaitForRelease = true;
    gpcSystem->LoadSound("Audio/ThePowerOfTheChampion.wav")->Play(1.0f, 0.0f);
    Records_GameCompleted();
}

EGameState GameComplete_Update()
{
    gpcCompleteLevel->Update();
    gpcBulletManager->Update();
    if (gpcSystem->RetIsKeyPressed(EKivKey_Return))
        return gbCompleteWaitForRelease ? EGS_GameComplete : EGS_FrontEnd;
    gbCompleteWaitForRelease = false;
    return EGS_GameComplete;
}

void GameComplete_Exit()
{
    gpcSystem->LoadSound("Audio/ThePowerOfTheChampion.wav")->StopAll();
    gpcBulletManager->DestroyAllBullets();
    DestroyScreenLines(gapcCompleteTexts);
    delete gpcCompleteLevel;
    gpcCompleteLevel = nullptr;
}
