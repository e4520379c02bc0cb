// The closing screen after the last level: its own level, four lines and a sound; Return (after a
// release) goes back to the title screen.
#include "bulletmanager.h"
#include "ckivsoundmanager.h"
#include "gamestates.h"
#include "level.h"

// Enter builds the texts and the level, each Update steps that level and then the bullets, and
// Exit tears down what Enter made. The three work on the globals here, so Update and Exit need an
// Enter before them: neither checks its pointers for null before use.
IKivFont* gpcCompleteFont = nullptr;
IKivText* gapcCompleteTexts[4] = {};
CLevel* gpcCompleteLevel = nullptr;
bool gbCompleteWaitForRelease = true;

void GameComplete_Enter()
{
    gpcCompleteFont = gpcSystem->CreateFont(30);
    for (int i = 0; i < 4; ++i)
    {
        // Rows are 50 apart: i = 0 to 3 gives y = 350, 400, 450 and 500. Row 2 gets no text of its
        // own below and keeps this "-".
        gapcCompleteTexts[i] =
            gpcSystem->CreateText(CKivVector2(240.0f, 350.0f + 50.0f * i), 5, gpcCompleteFont, "-");
        gapcCompleteTexts[i]->SetColour(gcColourWhite);
        gapcCompleteTexts[i]->SetLayer(100);
        gpcRenderTree->AddRenderObject(gapcCompleteTexts[i]);
    }
    gapcCompleteTexts[0]->SetText("You win!");
    gapcCompleteTexts[1]->SetText("You deserve a medal!");
    gapcCompleteTexts[3]->SetText("But I couldn't draw one");

    gpcCompleteLevel = new CLevel("Levels/LevelGameComplete.txt");
    gbCompleteWaitForRelease = true;
    gpcSystem->LoadSound("Audio/ThePowerOfTheChampion.wav")->Play(1.0f, 0.0f);
}

EGameState GameComplete_Update()
{
    gpcCompleteLevel->Update();
    gpcBulletManager->Update();
    // A Return held since before Enter keeps the screen up; a call that sees the key released
    // clears the flag, and the next press leaves.
    if (gpcSystem->RetIsKeyPressed(EKivKey_Return))
        return gbCompleteWaitForRelease ? EGS_GameComplete : EGS_FrontEnd;
    gbCompleteWaitForRelease = false;
    return EGS_GameComplete;
}

void GameComplete_Exit()
{
    gpcSystem->LoadSound("Audio/ThePowerOfTheChampion.wav")->StopAll();
    gpcBulletManager->DestroyAllBullets();
    for (int i = 0; i < 4; ++i)
    {
        gpcSystem->DestroyText(gapcCompleteTexts[i]);
        gapcCompleteTexts[i] = nullptr;
    }
    delete gpcCompleteLevel;
    gpcCompleteLevel = nullptr;
}
