// SPDX-License-Identifier: Zlib
// One level: "GET READY", the countdown, 45 seconds of fire, the last bullets, "WIN!"; or a hit,
// "EPIC FAIL!" and the continue question.
#include "ingame.h"
#include "endless.h"
#include "progress.h"
#include "records.h"
#include "replay.h"
#include "bulletmanager.h"
#include <kiv/kivsound.h>
#include "gamestates.h"
#include "level.h"
#include "player.h"
#include "zubrules.h"

#include <cstdio>

// A finished phase moves on by adding one to this value, so the enumerators must stand in the
// order of play. EIGP_Dead is entered only by a hit and is left only by an answer or a replay.
EInGamePhase giInGamePhase = EIGP_GetReady;
// Steps since the phase began, 0 on its first update. A phase that ends when this equals N
// therefore lasts N + 1 steps.
int giInGameSteps = 0;
IKivLineRef gpcTimerBar = nullptr;
IKivLineRef gpcFadeLine = nullptr;
float gfFade = 0.0f;
IKivFont* gpcBigFont = nullptr;
IKivFont* gpcSmallFont = nullptr;
IKivTextRef gpcMessageText = nullptr;
IKivTextRef gpcMessageShadowText = nullptr;
IKivTextRef gpcContinueText = nullptr;
IKivTextRef gpcYesNoText = nullptr;
CLevel* gpcLevel = nullptr;
CPlayer* gpcPlayer = nullptr;
CKivVector2 gcTimerBarEnd(0.0f, 0.0f);

static char szCountdownText[16];

static void PlaySound(const char* szName)
{
    gpcSystem->LoadSound(szName)->Play(1.0f, 0.0f);
}

// "REPLAY" while a replay plays.
IKivTextRef gpcReplayText = nullptr;
// Under the continue question: Return, as everywhere, answers yes, and R replays.
IKivTextRef gpcDeadKeysText = nullptr;
// Return counts after the hit only once it has been seen up.
static bool gbDeadReturnHeld = true;

// Plays the attempt's arrows again from its first step, silently and unseen up to its last 8 seconds;
// the field then plays them in real time up to the same hit, and the question comes back.
static void ReplayLastSeconds()
{
    // A copy, because InGame_Enter below clears gaiAttemptArrows.
    std::vector<uint8_t> aiArrows = gaiAttemptArrows;
    // InGame_Exit leaves bullets in flight, so they are removed here; otherwise the old ones would
    // fly on into the replay.
    gpcBulletManager->DestroyAllBullets();
    // Called directly and not through GameState_Change: the level and the ship are built afresh,
    // while the game state, the pause screen's caption and the assist speed stay as they are.
    InGame_Exit();
    InGame_Enter();
    // This has to follow InGame_Exit, which stops any replay.
    Replay_Start(aiArrows);
    gpcReplayText->SetVisible(true);
    bool bMuted = gpcSystem->RetIsMuted();
    gpcSystem->SetMuted(true);
    // The size is made an int before the subtraction so that a short attempt gives a negative
    // number, not a huge unsigned one. The loop then skips nothing and the whole attempt is shown.
    int iSkip = static_cast<int>(aiArrows.size()) - kiReplayShownSteps;
    // Stops at the hit, because a further update in EIGP_Dead would end the replay before the
    // player has seen it.
    for (int i = 0; i < iSkip && giInGamePhase != EIGP_Dead; ++i)
        InGame_Update();
    static const char* const aszSounds[] = {"Audio/Fire.wav", "Audio/Reverse.wav", "Audio/Fight.WAV",
                                            "Audio/TimerFinished.wav"};
    // Sounds begun during the muted steps could still be running, so they are stopped before the
    // player's own mute setting comes back.
    for (const char* szSound : aszSounds)
        gpcSystem->LoadSound(szSound)->StopAll();
    gpcSystem->SetMuted(bMuted);
}

static IKivTextRef CreateMessage(const CKivVector2& cPos, IKivFont* pcFont, const char* szText,
                                 const CKivColour& cColour, int iLayer, bool bVisible)
{
    IKivTextRef pcText = gpcSystem->CreateText(cPos, 5, pcFont, szText);
    pcText->SetColour(cColour);
    pcText->SetLayer(iLayer);
    pcText->SetVisible(bVisible);
    gpcRenderTree->AddRenderObject(pcText);
    return pcText;
}

// The bar's start is fixed at the left edge by InGame_Enter, so moving the end alone sets its
// length.
static void SetTimerBarEnd(float fX)
{
    gcTimerBarEnd = CKivVector2(fX, zubrules::kfTimeBarY);
    gpcTimerBar->SetEnd(gcTimerBarEnd);
}

static void ShowMessage(const char* szText)
{
    gpcMessageText->SetText(szText);
    gpcMessageShadowText->SetText(szText);
    gpcMessageText->SetVisible(true);
    gpcMessageShadowText->SetVisible(true);
}

// Builds the whole level anew, from its script to the ship's starting place, and makes every text
// now, so that play only has to change or show them. giLevel must be set before, and what is made
// here InGame_Exit has to destroy.
void InGame_Enter()
{
    gpcTimerBar = gpcSystem->CreateLine();
    gpcTimerBar->SetStart(zubrules::kfTimeBarLeft, zubrules::kfTimeBarY);
    gpcTimerBar->SetThickness(zubrules::kfTimeBarThickness);
    gpcTimerBar->SetLayer(100);
    gpcTimerBar->SetVisible(false);
    gpcRenderTree->AddRenderObject(gpcTimerBar);
    gcTimerBarEnd = CKivVector2(0.0f, 0.0f);

    gpcFadeLine = gpcSystem->CreateLine();
    gpcFadeLine->SetStart(240.0f, 0.0f);
    gpcFadeLine->SetEnd(240.0f, 640.0f);
    gpcFadeLine->SetColour(CKivColour(0.0f, 0.0f, 0.0f, 0.0f));
    // A vertical line at x = 240 and 480 thick covers the field from 0 to 480, and its ends cover
    // it from 0 to 640.
    gpcFadeLine->SetThickness(480.0f);
    gpcFadeLine->SetLayer(150);
    gpcFadeLine->SetVisible(false);
    gpcRenderTree->AddRenderObject(gpcFadeLine);

    gfFade = 0.0f;

    gpcBigFont = gpcSystem->CreateFont(70);
    gpcMessageText =
        CreateMessage(CKivVector2(240.0f, 160.0f), gpcBigFont, "GET READY", gcColourWhite, 100, true);
    gpcMessageShadowText =
        CreateMessage(CKivVector2(242.0f, 162.0f), gpcBigFont, "GET READY", gcColourRed, 101, true);
    gpcSmallFont = gpcSystem->CreateFont(40);
    gpcContinueText = CreateMessage(CKivVector2(240.0f, 500.0f), gpcSmallFont, "You are dead. Continue?",
                                    gcColourRed, 100, false);
    gpcYesNoText =
        CreateMessage(CKivVector2(240.0f, 550.0f), gpcSmallFont, "(Y)es / (N)o", gcColourRed, 100, false);
    gpcDeadKeysText = CreateMessage(CKivVector2(240.0f, 592.0f), Game_RetFont(20),
                                    "ENTER: yes      R: replay the last seconds", gcColourRed, 100, false);

    gpcLevel = new CLevel(Progress_LevelFile(giLevel).c_str());
    gpcPlayer = new CPlayer(CKivVector2(zubrules::kfShipStartX, zubrules::kfShipStartY));

    giInGamePhase = EIGP_GetReady;
    giInGameSteps = 0;

    // Room for every step of an attempt, so that keeping its arrows never allocates during play.
    gaiAttemptArrows.clear();
    gaiAttemptArrows.reserve(static_cast<size_t>(kiReplayMaxSteps));
    // Visible from the start only for a replay file; after a hit ReplayLastSeconds shows it.
    gpcReplayText =
        CreateMessage(CKivVector2(240.0f, 610.0f), gpcSmallFont, "REPLAY", gcColourWhite, 100, gbReplayFile);
    if (gbReplayFile)
        Replay_Start(gaiReplayFileArrows);
}

// Each step does the phase's own work, then moves the phase or the count, then updates the level,
// the bullets and the ship, and tests for a hit last. Returning another state makes Game_Update
// leave this one.
EGameState InGame_Update()
{
    bool bAdvance = false;
    bool bLevelRuns = false;
    bool bFieldLive = true;

    switch (giInGamePhase)
    {
    case EIGP_GetReady:
        if (giInGameSteps == zubrules::kiGetReadyLast)
            bAdvance = true;
        break;
    case EIGP_Countdown:
    {
        if (giInGameSteps == 0)
            gpcTimerBar->SetVisible(true);
        // Runs from 0 to 1 over the countdown, so the bar grows from the left edge to the right
        // one.
        float f = static_cast<float>(giInGameSteps) / static_cast<float>(zubrules::kiCountdownLast);
        gpcTimerBar->SetColour(CKivColour(f / 2.0f, 1.0f, 0.0f, 0.0f));
        SetTimerBarEnd(f * (zubrules::kfTimeBarRight - zubrules::kfTimeBarLeft) + zubrules::kfTimeBarLeft);
        // f is a float, the digit's arithmetic double: step 25 already shows 4. The first step would
        // compute 6: the count starts at 5.
        int iDigit = static_cast<int>((1.0 - f) * 5.0) + 1;
        if (iDigit > 5)
            iDigit = 5;
        snprintf(szCountdownText, sizeof(szCountdownText), "%d", iDigit);
        gpcMessageText->SetText(szCountdownText);
        gpcMessageShadowText->SetText(szCountdownText);
        // On this step f is 1 and the digit is still 1: the count never shows 0.
        if (giInGameSteps == zubrules::kiCountdownLast)
        {
            PlaySound("Audio/Fight.WAV");
            gpcMessageText->SetVisible(false);
            gpcMessageShadowText->SetVisible(false);
            bAdvance = true;
        }
        break;
    }
    case EIGP_Play:
    {
        // Runs from 0 to 1 while the bar shrinks back towards the left edge.
        float d = static_cast<float>(giInGameSteps) / static_cast<float>(zubrules::kiPlayLast);
        SetTimerBarEnd((1.0f - d) * (zubrules::kfTimeBarRight - zubrules::kfTimeBarLeft) + zubrules::kfTimeBarLeft);
        if (giInGameSteps == zubrules::kiPlayLast)
        {
            PlaySound("Audio/TimerFinished.wav");
            gpcTimerBar->SetVisible(false);
            bAdvance = true;
        }
        bLevelRuns = true;
        break;
    }
    case EIGP_ClearBullets:
        // The level is no longer updated in this phase, and the test sees the bullets as the
        // previous step left them, since they move further down.
        if (!gpcBulletManager->RetAreBulletsActive())
        {
            // A replayed attempt must not count again in the records.
            if (!gbReplaying)
                Records_AttemptEnded(giLevel, zubrules::kiPlayLast, true);
            ShowMessage("WIN!");
            PlaySound("Audio/YourSkillsAreSuperior.wav");
            bAdvance = true;
        }
        break;
    case EIGP_Won:
        // Counts 0 to 150 make 151 steps, about three seconds at full speed.
        if (giInGameSteps == 150)
            bAdvance = true;
        break;
    case EIGP_Dead:
        if (gbReplaying)
        {
            Replay_Stop();
            gpcReplayText->SetVisible(false);
        }
        if (gpcSystem->RetIsKeyPressed(EKivKey_R) && !gaiAttemptArrows.empty())
        {
            gpcSystem->OfferKeys(nullptr);
            ReplayLastSeconds();
            // ReplayLastSeconds has replaced the level, the ship and the phase, so the rest of
            // this step, with flags meant for the old phase, must not run.
            return EGS_InGame;
        }
        // 200 steps, about four seconds at full speed, bring the fade from 0 to its limit of 1.
        gfFade += 0.005f;
        if (gfFade > 1.0f)
            gfFade = 1.0f;
        gpcFadeLine->SetColour(CKivColour(gfFade, 0.0f, 0.0f, 0.0f));
        // Bullets and ship stand still under the question, and the same hit is not found again on
        // each step.
        bFieldLive = false;
        // Y is tested first: holding both answers Y. Return answers as Y does, after a release.
        bool bReturn = gpcSystem->RetIsKeyPressed(EKivKey_Return);
        // Worked out before gbDeadReturnHeld takes this step's value; after that line a fresh
        // press would look like a held key.
        bool bReturnYes = bReturn && !gbDeadReturnHeld;
        gbDeadReturnHeld = bReturn;
        if (gpcSystem->RetIsKeyPressed(EKivKey_Y) || bReturnYes)
        {
            // Cleared here because InGame_Exit does not do it. giLevel is unchanged, so the intro
            // that follows is this level's own.
            gpcBulletManager->DestroyAllBullets();
            return EGS_LevelIntro;
        }
        if (gpcSystem->RetIsKeyPressed(EKivKey_N))
        {
            PlaySound("Audio/EvenIfYouWentAndPracticed.wav");
            gpcBulletManager->DestroyAllBullets();
            return EGS_FrontEnd;
        }
        break;
    }

    if (bAdvance)
    {
        if (giInGamePhase == EIGP_Won)
        {
            // A level chosen on the command line is played alone.
            if (gbSingleLevel)
                return EGS_FrontEnd;
            // Raised before the existence test, which asks about the next level; when there is
            // none, the closing screen follows.
            ++giLevel;
            // An endless run has no last level: the next one's intro waits for it to be made.
            if (gbEndless)
                return EGS_LevelIntro;
            return Progress_LevelExists(giLevel) ? EGS_LevelIntro : EGS_GameComplete;
        }
        giInGamePhase = static_cast<EInGamePhase>(giInGamePhase + 1);
        giInGameSteps = 0;
    }
    else
        ++giInGameSteps;

    // The flag was set before the phase could advance, so the last step of EIGP_Play still updates
    // the level.
    if (bLevelRuns)
        gpcLevel->Update();

    if (bFieldLive)
    {
        // Bullets and ship both move before the test, which compares their positions of the same
        // step. Bullets the level has just fired are moved here too.
        gpcBulletManager->Update();
        gpcPlayer->Update();
        if (gpcBulletManager->RetIsCollidingWithBullet(gpcPlayer->RetPosition(), zubrules::kfShipDiameter))
        {
            ShowMessage("EPIC FAIL!");
            gpcContinueText->SetVisible(true);
            gpcYesNoText->SetVisible(true);
            gpcDeadKeysText->SetText(gaiAttemptArrows.empty() ? "ENTER: yes"
                                                              : "ENTER: yes      R: replay the last seconds");
            gpcDeadKeysText->SetVisible(true);
            // The same answers as buttons, where there is no keyboard.
            gpcSystem->OfferKeys(gaiAttemptArrows.empty() ? "Y:Yes N:No" : "Y:Yes N:No R:Replay");
            gbDeadReturnHeld = true;
            gpcFadeLine->SetVisible(true);
            PlaySound("Audio/IsThatYourBest.WAV");
            // The count has already gone up: a hit on the first step of EIGP_Play gives 1. On its
            // last step the phase has become EIGP_ClearBullets with a count of 0, and the full
            // kiPlayLast is recorded. A hit before the firing starts gives 0.
            int iUnderFire = giInGamePhase == EIGP_Play  ? giInGameSteps
                             : giInGamePhase > EIGP_Play ? zubrules::kiPlayLast
                                                         : 0;
            if (!gbReplaying)
                Records_AttemptEnded(giLevel, iUnderFire, false);
            // Set only now, since the time under fire above is read from the phase in which the
            // hit came.
            giInGamePhase = EIGP_Dead;
            giInGameSteps = 0;
        }
    }
    return EGS_InGame;
}

// Bullets are not touched here: whoever ends the state early has to destroy them.
void InGame_Exit()
{
    // Withdraws the answer buttons however the state ends, by an answer or by a choice on the
    // pause screen.
    gpcSystem->OfferKeys(nullptr);
    gpcSystem->DestroyLine(gpcTimerBar);
    gpcSystem->DestroyLine(gpcFadeLine);
    gpcSystem->DestroyText(gpcMessageText);
    gpcSystem->DestroyText(gpcMessageShadowText);
    gpcSystem->DestroyText(gpcContinueText);
    gpcSystem->DestroyText(gpcYesNoText);
    gpcSystem->DestroyText(gpcReplayText);
    gpcReplayText = nullptr;
    gpcSystem->DestroyText(gpcDeadKeysText);
    gpcDeadKeysText = nullptr;
    Replay_Stop();
    gpcTimerBar = gpcFadeLine = nullptr;
    gpcMessageText = gpcMessageShadowText = gpcContinueText = gpcYesNoText = nullptr;
    delete gpcLevel;
    gpcLevel = nullptr;
    delete gpcPlayer;
    gpcPlayer = nullptr;
}
