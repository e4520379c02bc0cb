// SPDX-License-Identifier: Zlib
// The title screen: logo, four lines and a demonstration level; Return (after a release) starts level 0.
#include "bulletmanager.h"
#include "ckivsoundmanager.h"
#include "gamestates.h"
#include "level.h"
#include "progress.h"

#include <cstdio>

IKivSpriteRef gpcFrontEndLogo = nullptr;
IKivFont* gpcFrontEndFont = nullptr;
IKivTextRef gapcFrontEndTexts[4] = {};
CLevel* gpcFrontEndLevel = nullptr;
bool gbFrontEndWaitForRelease = true;
// With saved progress, one more line: C continues from the furthest level reached.
static IKivTextRef gpcFrontEndContinueText = nullptr;
static bool gbFrontEndWaitForContinueRelease = true;

void FrontEnd_Enter()
{
    IKivTexture* pcLogoTexture = gpcSystem->LoadTexture("Gfx/GameLogo.bmp");
    gpcFrontEndLogo = gpcSystem->CreateSprite(CKivVector2(240.0f, 160.0f), 5, pcLogoTexture);
    gpcFrontEndLogo->SetLayer(100);
    gpcRenderTree->AddRenderObject(gpcFrontEndLogo);

    gpcFrontEndFont = gpcSystem->CreateFont(30);
    static const char* const aszTexts[4] = {"Use Arrow Keys to avoid bullets", "Avoid bullets to survive",
                                            nullptr, "Press ENTER to start"};
    CreateScreenLines(gapcFrontEndTexts, gpcFrontEndFont, aszTexts);

    gpcFrontEndLevel = new CLevel("Levels/LevelFrontEnd.txt");
    gbFrontEndWaitForRelease = true;

    // A level played alone ends here; from now on the title starts whole games again.
    gbSingleLevel = false;
    gbFrontEndWaitForContinueRelease = true;
    if (giSavedLevel > 0 && Progress_LevelExists(giSavedLevel))
    {
        char szText[64];
        snprintf(szText, sizeof(szText), "Press C to continue at level %03d", giSavedLevel);
        gpcFrontEndContinueText =
            gpcSystem->CreateText(CKivVector2(240.0f, 550.0f), 5, gpcFrontEndFont, szText);
        gpcFrontEndContinueText->SetColour(gcColourWhite);
        gpcFrontEndContinueText->SetLayer(100);
        gpcRenderTree->AddRenderObject(gpcFrontEndContinueText);
    }
}

EGameState FrontEnd_Update()
{
    gpcFrontEndLevel->Update();
    gpcBulletManager->Update();
    if (gpcFrontEndContinueText)
    {
        // C, like Return, counts only after it has been seen up once here.
        if (!gpcSystem->RetIsKeyPressed(EKivKey_C))
            gbFrontEndWaitForContinueRelease = false;
        else if (!gbFrontEndWaitForContinueRelease)
        {
            giLevel = giSavedLevel;
            return EGS_LevelIntro;
        }
    }
    if (gpcSystem->RetIsKeyPressed(EKivKey_Return))
    {
        if (!gbFrontEndWaitForRelease)
        {
            giLevel = 0;
            return EGS_LevelIntro;
        }
        return EGS_FrontEnd;
    }
    gbFrontEndWaitForRelease = false;
    return EGS_FrontEnd;
}

void FrontEnd_Exit()
{
    gpcSystem->LoadSound("Audio/AndIllKillAnyone.WAV")->StopAll();
    gpcSystem->LoadSound("Audio/EvenIfYouWentAndPracticed.wav")->StopAll();
    gpcBulletManager->DestroyAllBullets();
    gpcSystem->DestroySprite(gpcFrontEndLogo);
    gpcFrontEndLogo = nullptr;
    DestroyScreenLines(gapcFrontEndTexts);
    if (gpcFrontEndContinueText)
        gpcSystem->DestroyText(gpcFrontEndContinueText);
    gpcFrontEndContinueText = nullptr;
    delete gpcFrontEndLevel;
    gpcFrontEndLevel = nullptr;
}
