// SPDX-License-Identifier: Zlib
// Before every level: "LEVEL", a number counting up to it with ticks, then the prompt; Return plays.
#include <kiv/kivsound.h>
#include "gamestates.h"
#include "level.h"
#include "levelintro.h"
#include "progress.h"
#include "records.h"

#include <cstdio>

// Runs a chain of phases timed in Update calls: giIntroPhase picks the case, giIntroSteps counts
// the calls spent in it, and a case that is done sets bAdvance so the shared tail moves on and
// clears the count. Enter creates the texts hidden and resets the counters, the phases reveal the
// texts in turn, and Exit destroys them and nulls the pointers.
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

// Needs gpcIntroFont, so Enter creates the font first. The text is in the render tree from the
// start but hidden until its phase shows it.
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

void LevelIntro_Enter()
{
    gpcIntroFont = gpcSystem->CreateFont(40);
    gpcIntroLevelText = CreateIntroText(270.0f, "LEVEL");
    // "Level012.txt" yields 12 and is counted up to; a name of another shape yields -1 and is
    // shown as it is. The flag must be set before the number text is created, which picks its
    // wording by it.
    gbIntroByName = RetLevelNumberOf(Progress_LevelFile(giLevel)) < 0;
    gpcIntroNumberText = CreateIntroText(320.0f, gbIntroByName ? Progress_LevelShortName().c_str() : "000");
    gpcIntroPromptText = CreateIntroText(420.0f, "Press ENTER to start");
    std::string sRecord = Records_RetLevelLine(giLevel);
    // Without a record line gpcIntroRecordText stays null, and both Update and Exit test for that.
    if (!sRecord.empty())
    {
        gpcIntroRecordText =
            gpcSystem->CreateText(CKivVector2(240.0f, 520.0f), 5, gpcSystem->CreateFont(24), sRecord.c_str());
        gpcIntroRecordText->SetColour(CKivColour(1.0f, 0.7f, 0.7f, 0.7f));
        gpcIntroRecordText->SetLayer(100);
        gpcIntroRecordText->SetVisible(false);
        gpcRenderTree->AddRenderObject(gpcIntroRecordText);
    }
    giIntroPhase = ELIP_ShowLevel;
    giIntroSteps = 0;
    giIntroShownLevel = 0;
    Progress_Reached(giLevel);
}

EGameState LevelIntro_Update()
{
    bool bAdvance = false;
    switch (giIntroPhase)
    {
    case ELIP_ShowLevel:
        // The count starts at 0 and rises at the end of a call, so the phase acts on its 51st
        // call.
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
            // Level 3 goes from 000 through 001 and 002 to 003, then waits one more interval
            // before advancing; level 0 advances at the first check. A name is already complete,
            // and counting would overwrite it. The reset to 0 below is followed by the shared
            // increment, so later numbers come every 5 calls, the first after 6.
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
        if (giIntroSteps == 25)
        {
            PlayTick();
            gpcIntroPromptText->SetVisible(true);
            if (gpcIntroRecordText)
                gpcIntroRecordText->SetVisible(true);
            bAdvance = true;
        }
        break;
    case ELIP_WaitForReturn:
        // Return is read in this phase alone, so pressing it earlier does not cut the count short.
        if (gpcSystem->RetIsKeyPressed(EKivKey_Return))
            bAdvance = true;
        break;
    }

    if (bAdvance)
    {
        if (giIntroPhase == ELIP_WaitForReturn)
            return EGS_InGame;
        // Adding 1 relies on ELevelIntroPhase listing the phases in the order they run; the last
        // one has returned above and is never stepped past.
        giIntroPhase = static_cast<ELevelIntroPhase>(giIntroPhase + 1);
        giIntroSteps = 0;
        return EGS_LevelIntro;
    }
    ++giIntroSteps;
    return EGS_LevelIntro;
}

void LevelIntro_Exit()
{
    gpcSystem->DestroyText(gpcIntroLevelText);
    gpcSystem->DestroyText(gpcIntroNumberText);
    gpcSystem->DestroyText(gpcIntroPromptText);
    gpcIntroLevelText = gpcIntroNumberText = gpcIntroPromptText = nullptr;
    if (gpcIntroRecordText)
        gpcSystem->DestroyText(gpcIntroRecordText);
    gpcIntroRecordText = nullptr;
}
