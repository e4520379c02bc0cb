// SPDX-License-Identifier: Zlib
// The title screen: logo, four lines and a demonstration level; Return (after a release) starts level 0,
// with saved progress C continues at a level reached, and E starts an endless run of a new seed.
#include "bulletmanager.h"
#include "endless.h"
#include <kiv/kivsound.h>
#include "gamestates.h"
#include "level.h"
#include "options.h"
#include "progress.h"
#include "replay.h"

#include <cstdio>

IKivSpriteRef gpcFrontEndLogo = nullptr;
IKivFont* gpcFrontEndFont = nullptr;
IKivTextRef gapcFrontEndTexts[4] = {};
CLevel* gpcFrontEndLevel = nullptr;
bool gbFrontEndWaitForRelease = true;
// With saved progress, one more line: C continues from the furthest level reached.
static IKivTextRef gpcFrontEndContinueText = nullptr;
static bool gbFrontEndWaitForContinueRelease = true;
// Left and Right choose the level C continues at, from 0 up to the furthest reached.
int giFrontEndChosenLevel = 0;
static bool gbFrontEndLeftDown = true, gbFrontEndRightDown = true;
// E, like C, counts only after it has been seen up here; the line at the foot says what it does.
static bool gbFrontEndWaitForEndlessRelease = true;
// The keys that matter, at the foot; O opens the options, after a release like the others.
IKivTextRef gpcFrontEndKeysText = nullptr;
static bool gbFrontEndWaitForOptionsRelease = true;

static void ShowChosenLevel()
{
    char szText[64];
    snprintf(szText, sizeof(szText), "Press C to continue at level %03d", giFrontEndChosenLevel);
    gpcFrontEndContinueText->SetText(szText);
}

// A press of Left or Right moves the choice by one, within the levels reached.
static void ChooseLevel()
{
    bool bLeft = gpcSystem->RetIsKeyPressed(EKivKey_Left), bRight = gpcSystem->RetIsKeyPressed(EKivKey_Right);
    int iChosen = giFrontEndChosenLevel;
    if (bLeft && !gbFrontEndLeftDown && iChosen > 0)
        --iChosen;
    if (bRight && !gbFrontEndRightDown && iChosen < giSavedLevel)
        ++iChosen;
    gbFrontEndLeftDown = bLeft;
    gbFrontEndRightDown = bRight;
    if (iChosen != giFrontEndChosenLevel && Progress_LevelExists(iChosen))
    {
        giFrontEndChosenLevel = iChosen;
        ShowChosenLevel();
    }
}

void FrontEnd_WaitForRelease()
{
    gbFrontEndWaitForRelease = gbFrontEndWaitForContinueRelease = true;
    gbFrontEndWaitForEndlessRelease = gbFrontEndWaitForOptionsRelease = true;
}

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
    gbReplayFile = false;
    Endless_Leave();
    gbFrontEndWaitForEndlessRelease = true;
    gbFrontEndWaitForContinueRelease = true;
    if (giSavedLevel > 0 && Progress_LevelExists(giSavedLevel))
    {
        giFrontEndChosenLevel = giSavedLevel;
        gbFrontEndLeftDown = gbFrontEndRightDown = true; // a key held into the title moves nothing
        gpcFrontEndContinueText = gpcSystem->CreateText(CKivVector2(240.0f, 550.0f), 5, gpcFrontEndFont, "");
        gpcFrontEndContinueText->SetColour(gcColourWhite);
        gpcFrontEndContinueText->SetLayer(100);
        gpcRenderTree->AddRenderObject(gpcFrontEndContinueText);
        ShowChosenLevel();
    }
    gbFrontEndWaitForOptionsRelease = true;
    gpcFrontEndKeysText =
        gpcSystem->CreateText(CKivVector2(240.0f, 603.0f), 5, Game_RetFont(20),
                              gpcFrontEndContinueText ? "ENTER: start   C: continue   O: options   E: endless"
                                                      : "ENTER: start      O: options      E: endless");
    gpcFrontEndKeysText->SetColour(CKivColour(1.0f, 0.75f, 0.75f, 0.75f));
    gpcFrontEndKeysText->SetLayer(100);
    gpcRenderTree->AddRenderObject(gpcFrontEndKeysText);
}

EGameState FrontEnd_Update()
{
    gpcFrontEndLevel->Update();
    gpcBulletManager->Update();
    if (gpcFrontEndContinueText)
    {
        ChooseLevel();
        // C, like Return, counts only after it has been seen up once here.
        if (!gpcSystem->RetIsKeyPressed(EKivKey_C))
            gbFrontEndWaitForContinueRelease = false;
        else if (!gbFrontEndWaitForContinueRelease)
        {
            giLevel = giFrontEndChosenLevel;
            return EGS_LevelIntro;
        }
    }
    if (!gpcSystem->RetIsKeyPressed(EKivKey_O))
        gbFrontEndWaitForOptionsRelease = false;
    else if (!gbFrontEndWaitForOptionsRelease)
    {
        gbFrontEndWaitForOptionsRelease = true;
        Options_Open(false);
        return EGS_FrontEnd;
    }
    if (!gpcSystem->RetIsKeyPressed(EKivKey_E))
        gbFrontEndWaitForEndlessRelease = false;
    else if (!gbFrontEndWaitForEndlessRelease)
    {
        Endless_Start(Endless_NewSeed());
        return EGS_LevelIntro;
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
    gpcSystem->DestroyText(gpcFrontEndKeysText);
    gpcFrontEndKeysText = nullptr;
    delete gpcFrontEndLevel;
    gpcFrontEndLevel = nullptr;
}
