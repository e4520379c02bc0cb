// SPDX-License-Identifier: Zlib
// Before every level: "LEVEL", a number counting up to it with ticks, then the prompt; Return plays.
// An endless level is introduced as "ENDLESS", its number and the run's seed; its prompt waits, saying
// "GENERATING...", until the level is made (N or Escape meanwhile goes back to the title), and where
// it cannot be made says why and leads home.
#include <kiv/kivsound.h>
#include "endless.h"
#include "gamestates.h"
#include "level.h"
#include "levelintro.h"
#include "progress.h"
#include "records.h"

#include <cstdio>

ELevelIntroPhase giIntroPhase = ELIP_ShowLevel;
int giIntroSteps = 0;
int giIntroShownLevel = 0;
IKivFont* gpcIntroFont = nullptr;
IKivTextRef gpcIntroLevelText = nullptr;
IKivTextRef gpcIntroNumberText = nullptr;
IKivTextRef gpcIntroPromptText = nullptr;
// A level file chosen by a name that holds no number is introduced by that name, with no count.
static bool gbIntroByName = false;
// The level's record, below the prompt, when it has one.
IKivTextRef gpcIntroRecordText = nullptr;
// An endless level that cannot be made: the reason, below the seed.
IKivTextRef gpcIntroWhyText = nullptr;
bool gbIntroEndlessFailed = false;

static IKivTextRef CreateIntroText(float fY, const char* szText)
{
    IKivTextRef pcText = gpcSystem->CreateText(CKivVector2(240.0f, fY), 5, gpcIntroFont, szText);
    pcText->SetColour(gcColourWhite);
    pcText->SetLayer(100);
    pcText->SetVisible(false);
    gpcRenderTree->AddRenderObject(pcText);
    return pcText;
}

static void PlayTick()
{
    gpcSystem->LoadSound("Audio/Tick.wav")->Play(1.0f, 0.0f);
}

static IKivTextRef CreateSmallText(float fY, const char* szText)
{
    IKivTextRef pcText = gpcSystem->CreateText(CKivVector2(240.0f, fY), 5, gpcSystem->CreateFont(24), szText);
    pcText->SetColour(CKivColour(1.0f, 0.7f, 0.7f, 0.7f));
    pcText->SetLayer(100);
    pcText->SetVisible(false);
    gpcRenderTree->AddRenderObject(pcText);
    return pcText;
}

void LevelIntro_Enter()
{
    gpcIntroFont = gpcSystem->CreateFont(40);
    gpcIntroLevelText = CreateIntroText(270.0f, gbEndless ? "ENDLESS" : "LEVEL");
    // An endless level's number shows at once, with no count.
    gbIntroByName = gbEndless || RetLevelNumberOf(Progress_LevelFile(giLevel)) < 0;
    char szNumber[32];
    // Three digits, as the campaign's levels are numbered.
    snprintf(szNumber, sizeof(szNumber), "LEVEL %03d", giLevel);
    gpcIntroNumberText = CreateIntroText(320.0f, gbEndless       ? szNumber
                                                 : gbIntroByName ? Progress_LevelShortName().c_str()
                                                                 : "000");
    gpcIntroPromptText = CreateIntroText(420.0f, "Press ENTER to start");
    gbIntroEndlessFailed = false;
    std::string sRecord = gbEndless ? std::string() : Records_RetLevelLine(giLevel);
    if (gbEndless)
    {
        char szSeed[64];
        int iFurthest = Endless_RetFurthest(giEndlessSeed);
        if (iFurthest > 0)
            snprintf(szSeed, sizeof(szSeed), "SEED %d   furthest: level %03d", giEndlessSeed, iFurthest);
        else
            snprintf(szSeed, sizeof(szSeed), "SEED %d", giEndlessSeed);
        sRecord = szSeed;
        gpcIntroWhyText = CreateSmallText(560.0f, "");
    }
    if (!sRecord.empty())
        gpcIntroRecordText = CreateSmallText(520.0f, sRecord.c_str());
    giIntroPhase = ELIP_ShowLevel;
    giIntroSteps = 0;
    giIntroShownLevel = 0;
    Progress_Reached(giLevel);
}

// The prompt of an endless level: true once the level is made, or known not to be.
static bool EndlessLevelSettled()
{
    switch (Endless_RetState(giLevel))
    {
    case EEL_Making:
        gpcIntroPromptText->SetText("GENERATING...");
        return false;
    case EEL_Ready:
        gpcIntroPromptText->SetText("Press ENTER to start");
        return true;
    case EEL_Failed:
        gbIntroEndlessFailed = true;
        gpcIntroPromptText->SetText("Press ENTER for the title");
        gpcIntroWhyText->SetText(Endless_RetWhy(giLevel).c_str());
        gpcIntroWhyText->SetVisible(true);
        return true;
    }
    return true;
}

EGameState LevelIntro_Update()
{
    // While an endless level is being made, N or Escape goes back to the title.
    const bool bWaiting = gbEndless && Endless_RetState(giLevel) == EEL_Making;
    gpcSystem->SetEscapePauses(!bWaiting);
    if (bWaiting && (gpcSystem->RetIsKeyPressed(EKivKey_N) || gpcSystem->RetIsKeyPressed(EKivKey_Escape)))
        return EGS_FrontEnd;
    bool bAdvance = false;
    switch (giIntroPhase)
    {
    case ELIP_ShowLevel:
        if (giIntroSteps == 50)
        {
            gpcIntroLevelText->SetVisible(true);
            PlayTick();
            bAdvance = true;
        }
        break;
    case ELIP_ShowNumber:
        if (giIntroSteps == 50)
        {
            gpcIntroNumberText->SetVisible(true);
            PlayTick();
            bAdvance = true;
        }
        break;
    case ELIP_CountUp:
        if (giIntroSteps == 5)
        {
            if (giIntroShownLevel == giLevel || gbIntroByName)
                bAdvance = true;
            else
            {
                char szBuffer[16];
                ++giIntroShownLevel;
                snprintf(szBuffer, sizeof(szBuffer), "%03d", giIntroShownLevel);
                gpcIntroNumberText->SetText(szBuffer);
                giIntroSteps = 0;
                PlayTick();
            }
        }
        break;
    case ELIP_ShowPrompt:
        if (gbEndless && giIntroSteps >= 25 && !EndlessLevelSettled())
        {
            gpcIntroPromptText->SetVisible(true);
            if (gpcIntroRecordText)
                gpcIntroRecordText->SetVisible(true);
            return EGS_LevelIntro;
        }
        if (giIntroSteps >= 25)
        {
            PlayTick();
            gpcIntroPromptText->SetVisible(true);
            if (gpcIntroRecordText)
                gpcIntroRecordText->SetVisible(true);
            bAdvance = true;
        }
        break;
    case ELIP_WaitForReturn:
        if (gpcSystem->RetIsKeyPressed(EKivKey_Return))
            bAdvance = true;
        break;
    }

    if (bAdvance)
    {
        if (giIntroPhase == ELIP_WaitForReturn && gbIntroEndlessFailed)
            return EGS_FrontEnd;
        if (giIntroPhase == ELIP_WaitForReturn)
        {
            if (gbEndless)
                Endless_Reached(giEndlessSeed, giLevel);
            return EGS_InGame;
        }
        giIntroPhase = static_cast<ELevelIntroPhase>(giIntroPhase + 1);
        giIntroSteps = 0;
        return EGS_LevelIntro;
    }
    ++giIntroSteps;
    return EGS_LevelIntro;
}

void LevelIntro_Exit()
{
    gpcSystem->SetEscapePauses(true);
    gpcSystem->DestroyText(gpcIntroLevelText);
    gpcSystem->DestroyText(gpcIntroNumberText);
    gpcSystem->DestroyText(gpcIntroPromptText);
    gpcIntroLevelText = gpcIntroNumberText = gpcIntroPromptText = nullptr;
    if (gpcIntroRecordText)
        gpcSystem->DestroyText(gpcIntroRecordText);
    gpcIntroRecordText = nullptr;
    if (gpcIntroWhyText)
        gpcSystem->DestroyText(gpcIntroWhyText);
    gpcIntroWhyText = nullptr;
}
