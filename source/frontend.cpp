// The title screen: logo, four lines and a demonstration level; Return (after a release) starts level 0.
#include "bulletmanager.h"
#include "ckivsoundmanager.h"
#include "gamestates.h"
#include "level.h"

IKivSprite* gpcFrontEndLogo = nullptr;
IKivFont* gpcFrontEndFont = nullptr;
IKivText* gapcFrontEndTexts[4] = {};
CLevel* gpcFrontEndLevel = nullptr;
bool gbFrontEndWaitForRelease = true;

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
}

EGameState FrontEnd_Update()
{
    gpcFrontEndLevel->Update();
    gpcBulletManager->Update();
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
    delete gpcFrontEndLevel;
    gpcFrontEndLevel = nullptr;
}
