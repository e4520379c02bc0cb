// SPDX-License-Identifier: Zlib
// What every game state shares: the engine, the render tree, the bullets, the level being played, the
// clock's accumulator and the assist speed; and the four lines of the title and closing screens.
#include "game.h"

CKivSystem* gpcSystem = nullptr;
IKivRenderTreeRef gpcRenderTree = nullptr;
IKivSpriteRef gpcOverlay = nullptr;
CBulletManager* gpcBulletManager = nullptr;
int giLevel = 0;
EGameState geGameState = EGS_None;
float gfTimeAccumulator = 0.0f;

int giAssistSpeed = 100;

float Game_RetAssistedTime(float fSeconds)
{
    if (giAssistSpeed >= 100)
        return fSeconds;
    return fSeconds * static_cast<float>(giAssistSpeed) / 100.0f;
}

void CreateScreenLines(IKivTextRef apcTexts[4], IKivFont* pcFont, const char* const aszTexts[4])
{
    for (int i = 0; i < 4; ++i)
    {
        apcTexts[i] = gpcSystem->CreateText(CKivVector2(240.0f, 350.0f + 50.0f * i), 5, pcFont, "-");
        apcTexts[i]->SetColour(gcColourWhite);
        apcTexts[i]->SetLayer(100);
        gpcRenderTree->AddRenderObject(apcTexts[i]);
    }
    for (int i = 0; i < 4; ++i)
        if (aszTexts[i])
            apcTexts[i]->SetText(aszTexts[i]);
}

void DestroyScreenLines(IKivTextRef apcTexts[4])
{
    for (int i = 0; i < 4; ++i)
    {
        gpcSystem->DestroyText(apcTexts[i]);
        apcTexts[i] = nullptr;
    }
}
