// SPDX-License-Identifier: Zlib
#include "options.h"
#include "game.h"
#include "gamestates.h"
#include "pausescreen.h"
#include "player.h"
#include <kiv/kivplayer.h>

#include <cstdio>
#include <cstring>

// Runs a modal settings screen over whatever is beneath it. Opening copies the saved settings and
// the live ones into one working struct and builds the texts in their own render tree; each update
// then turns key presses into moves between entries, changes of a value or the choice of a
// steering key. A change is made in the working struct first, then handed to the system, the
// player's steering and the game speed, and the rows are redrawn from it. Update and the drawing
// helpers use handles that exist only between open and close.
int giOptionsEntry = EOE_Volume;
IKivTextRef gapcOptionsValues[Total_EOE] = {};
IKivTextRef gpcOptionsWord = nullptr;

static bool gbOptionsOpen = false;
static bool gbOptionsFromPause = false;
static IKivRenderTreeRef gpcOptionsTree = nullptr;
static IKivLineRef gpcOptionsPanel = nullptr;
static IKivTextRef gpcOptionsTitle = nullptr;
static IKivTextRef gapcOptionsNames[Total_EOE] = {};
static IKivTextRef gapcOptionsHints[2] = {};
// Keys down at the last step: an entry moves on a press, not while a key is held.
static bool gabOptionsHeld[Total_EKivKey] = {};
// Waiting for the new key of a steering entry.
static bool gbOptionsChoosingKey = false;
// The working copy: Change and TakeSteerKey edit it, Apply passes it on, and ShowValues draws from
// it.
static SKivSettings gsOptions;

// In the order of EOptionsEntry, since the row number picks the name; a new entry needs its string
// at the same place here.
static const char* const kaszEntryNames[Total_EOE] = {
    "VOLUME",      "MUTE",     "WINDOW",     "FULL SCREEN",  "SMOOTH MOTION", "STEER LEFT",
    "STEER RIGHT", "STEER UP", "STEER DOWN", "ASSIST SPEED", "BACK"};
// Row i stands at 140 + 36 * i, so the last of the eleven, BACK, is at 500, clear of the hints
// that start at 555.
static const float kfFirstY = 140.0f, kfEntryGap = 36.0f;
static const CKivColour kcChosen(1.0f, 1.0f, 0.85f, 0.2f);

bool Options_IsOpen()
{
    return gbOptionsOpen;
}

// Needs gpcOptionsTree to exist already, as the text is added to it.
static IKivTextRef AddText(const CKivVector2& rcPos, int iAlignment, IKivFont* pcFont, const char* szText)
{
    IKivTextRef pcText = gpcSystem->CreateText(rcPos, iAlignment, pcFont, szText);
    pcText->SetColour(gcColourWhite);
    pcText->SetLayer(1);
    gpcOptionsTree->AddRenderObject(pcText);
    return pcText;
}

static const char* OnOff(bool b)
{
    return b ? "ON" : "OFF";
}

// Redraws each row, not just the changed one, because a single step can alter two: the chosen
// entry and the one left, or two steering keys that change places.
static void ShowValues()
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%d%%", gsOptions.iVolume);
    gapcOptionsValues[EOE_Volume]->SetText(sz);
    gapcOptionsValues[EOE_Mute]->SetText(OnOff(gsOptions.bMuted));
    int iLargest = gpcSystem->RetLargestWindowScale();
    // A scale of zero or less, or one too big for this display, counts as the largest that fits:
    // with a largest of 2, both 0 and 3 read "960 x 1280".
    int iScale = gsOptions.iScale <= 0 || gsOptions.iScale > iLargest ? iLargest : gsOptions.iScale;
    snprintf(sz, sizeof(sz), "%d x %d", 480 * iScale, 640 * iScale);
    gapcOptionsValues[EOE_Window]->SetText(gsOptions.bFit ? "FIT" : sz);
    gapcOptionsValues[EOE_FullScreen]->SetText(OnOff(gsOptions.bFullScreen));
    gapcOptionsValues[EOE_Smooth]->SetText(OnOff(gsOptions.bSmooth));
    for (int k = 0; k < 4; ++k)
    {
        // The four steering entries must stay consecutive in the enum and in the order of
        // acSteerKeys, as k indexes both.
        bool bWaiting = gbOptionsChoosingKey && giOptionsEntry == EOE_SteerLeft + k;
        snprintf(sz, sizeof(sz), "%c", gsOptions.acSteerKeys[k]);
        gapcOptionsValues[EOE_SteerLeft + k]->SetText(bWaiting ? "?" : sz);
    }
    snprintf(sz, sizeof(sz), "%d%%", gsOptions.iSpeed);
    gapcOptionsValues[EOE_Speed]->SetText(sz);
    for (int i = 0; i < Total_EOE; ++i)
    {
        gapcOptionsNames[i]->SetColour(i == giOptionsEntry ? kcChosen : gcColourWhite);
        gapcOptionsValues[i]->SetColour(i == giOptionsEntry ? kcChosen : gcColourWhite);
    }
}

static void Say(const char* szWord)
{
    gpcOptionsWord->SetText(szWord);
}

void Options_Open(bool bFromPause)
{
    // A second opening would overwrite the handles of the texts already made, and forget where the
    // first one came from.
    if (gbOptionsOpen)
        return;
    gbOptionsOpen = true;
    gbOptionsFromPause = bFromPause;
    gbOptionsChoosingKey = false;
    giOptionsEntry = EOE_Volume;
    // What the file says, and what the keys have changed since.
    gsOptions = KivLoadSettings();
    // The live values replace those loaded from the file; the window's scale and fit and the
    // steering keys stay as loaded.
    gsOptions.iVolume = gpcSystem->RetVolume();
    gsOptions.bMuted = gpcSystem->RetIsMuted();
    gsOptions.bFullScreen = gpcSystem->RetIsFullScreen();
    gsOptions.bSmooth = gpcSystem->RetSmoothMotion();
    gsOptions.iSpeed = Game_RetChosenAssistSpeed();
    // Escape and P are the screen's own keys while it shows; the pause comes back with it closed.
    PauseScreen_EnableControls(false);

    gpcOptionsTree = gpcSystem->CreateRenderTree();
    gpcOptionsTree->SetLayer(1);
    gpcRenderTree->AddRenderObject(gpcOptionsTree);
    // Opaque: nothing beneath reads through.
    gpcOptionsPanel = gpcSystem->CreateLine(CKivVector2(240.0f, 0.0f), CKivVector2(240.0f, 640.0f), 0);
    // The panel is a vertical line down the middle, x = 240, made 480 thick so that it covers the
    // field from 0 to 480.
    gpcOptionsPanel->SetThickness(480.0f);
    gpcOptionsPanel->SetColour(CKivColour(1.0f, 0.02f, 0.02f, 0.06f));
    gpcOptionsPanel->SetLayer(2);
    gpcOptionsTree->AddRenderObject(gpcOptionsPanel);
    gpcOptionsTitle = AddText(CKivVector2(240.0f, 70.0f), 5, Game_RetFont(40), "OPTIONS");
    IKivFont* pcFont = Game_RetFont(24);
    for (int i = 0; i < Total_EOE; ++i)
    {
        float fY = kfFirstY + kfEntryGap * static_cast<float>(i);
        gapcOptionsNames[i] = AddText(CKivVector2(60.0f, fY), 4, pcFont, kaszEntryNames[i]);
        gapcOptionsValues[i] = AddText(CKivVector2(420.0f, fY), 6, pcFont, "");
    }
    IKivFont* pcSmall = Game_RetFont(20);
    gapcOptionsHints[0] =
        AddText(CKivVector2(240.0f, 555.0f), 5, pcSmall, "Up, Down: choose   Left, Right: change");
    gapcOptionsHints[1] = AddText(CKivVector2(240.0f, 580.0f), 5, pcSmall, "Return: set a key   Esc: back");
    gpcOptionsWord = AddText(CKivVector2(240.0f, 612.0f), 5, pcSmall, "");
    gpcOptionsWord->SetColour(CKivColour(1.0f, 1.0f, 0.45f, 0.35f));

    // Keys already down count as held. Otherwise the O that opens the screen would be taken for a
    // fresh press on the first update, and O also closes it.
    for (int i = 0; i < Total_EKivKey; ++i)
        gabOptionsHeld[i] = gpcSystem->RetIsKeyPressed(static_cast<EKivKey>(i));
    ShowValues();
}

// Does nothing when the screen is not open, so the handles are destroyed once only.
void Options_Close()
{
    if (!gbOptionsOpen)
        return;
    gbOptionsOpen = false;
    for (int i = 0; i < Total_EOE; ++i)
    {
        gpcSystem->DestroyText(gapcOptionsNames[i]);
        gpcSystem->DestroyText(gapcOptionsValues[i]);
        gapcOptionsNames[i] = gapcOptionsValues[i] = nullptr;
    }
    for (IKivTextRef& rpcHint : gapcOptionsHints)
    {
        gpcSystem->DestroyText(rpcHint);
        rpcHint = nullptr;
    }
    gpcSystem->DestroyText(gpcOptionsTitle);
    gpcSystem->DestroyText(gpcOptionsWord);
    gpcSystem->DestroyLine(gpcOptionsPanel);
    gpcSystem->DestroyRenderTree(gpcOptionsTree);
    gpcOptionsTitle = gpcOptionsWord = nullptr;
    gpcOptionsPanel = nullptr;
    gpcOptionsTree = nullptr;
    PauseScreen_EnableControls(true);
    // When a key press closes the screen, that key is still down at this point, and the title
    // reads keys too.
    if (geGameState == EGS_FrontEnd)
        FrontEnd_WaitForRelease();
    // Comes after the pause controls are enabled again, since opening had switched them off.
    if (gbOptionsFromPause)
        gpcSystem->SetPausedByPlayer(true);
}

// Applied and saved at once.
static void Apply()
{
    // A failed save only puts up the word; the steering and the speed below still take effect.
    // Callers clear the word before calling, not after, or this message would be lost.
    if (!gpcSystem->ApplySettings(gsOptions))
        Say("NOT SAVED: no folder for settings.txt");
    SetSteerKeys(gsOptions.acSteerKeys);
    Game_ChooseAssistSpeed(gsOptions.iSpeed);
    ShowValues();
}

static int Clamp(int i, int iLow, int iHigh)
{
    return i < iLow ? iLow : (i > iHigh ? iHigh : i);
}

// Left (-1) or Right (+1) on an entry; Return (0) toggles what is on or off.
static void Change(int iWay)
{
    switch (giOptionsEntry)
    {
    case EOE_Volume:
        // Return gives a way of 0, which leaves the volume as it is.
        gsOptions.iVolume = Clamp(gsOptions.iVolume + 10 * iWay, 0, 100);
        break;
    case EOE_Mute:
        gsOptions.bMuted = !gsOptions.bMuted;
        break;
    case EOE_Window:
    {
        // Each whole factor that fits, then fit.
        int iLargest = gpcSystem->RetLargestWindowScale();
        // The choices are numbered 1 to iLargest for the whole factors, and iLargest + 1 for fit.
        // With a largest of 2, Right goes from 2 to 3, which is fit, and stays there; Left from
        // fit gives 2.
        int iNow = gsOptions.bFit
                       ? iLargest + 1
                       : (gsOptions.iScale <= 0 || gsOptions.iScale > iLargest ? iLargest : gsOptions.iScale);
        int iNext = Clamp(iNow + (iWay == 0 ? 1 : iWay), 1, iLargest + 1);
        // Return steps upwards and wraps: from fit the clamp would hold it in place, so it is sent
        // back to 1.
        if (iWay == 0 && iNow == iLargest + 1)
            iNext = 1;
        gsOptions.bFit = iNext == iLargest + 1;
        gsOptions.iScale = gsOptions.bFit ? 0 : iNext;
        break;
    }
    case EOE_FullScreen:
        gsOptions.bFullScreen = !gsOptions.bFullScreen;
        break;
    case EOE_Smooth:
        gsOptions.bSmooth = !gsOptions.bSmooth;
        break;
    case EOE_Speed:
        // Return lowers the speed by 10, as Left does, and stops at 50 without wrapping.
        gsOptions.iSpeed = Clamp(gsOptions.iSpeed + 10 * (iWay == 0 ? -1 : iWay), 50, 100);
        break;
    default:
        // Steering entries and BACK have nothing to change here, so nothing is applied or saved.
        return;
    }
    Say("");
    Apply();
}

// The letter or digit just pressed, or 0.
static char RetKeyTyped(const bool* pbPressed)
{
    // If several are pressed in the same step, letters go before digits and the earliest wins: B
    // and 3 together give 'B'.
    for (int i = EKivKey_A; i <= EKivKey_Z; ++i)
        if (pbPressed[i])
            return static_cast<char>('A' + (i - EKivKey_A));
    for (int i = EKivKey_0; i <= EKivKey_9; ++i)
        if (pbPressed[i])
            return static_cast<char>('0' + (i - EKivKey_0));
    return 0;
}

static void TakeSteerKey(char cKey)
{
    int iWay = giOptionsEntry - EOE_SteerLeft;
    char szWord[64];
    // The key must not be 0, because strchr would find the string's end and report a match; the
    // caller sees to that. A refused key leaves the screen waiting, so another can be pressed
    // straight away.
    if (strchr("PMQ", cKey) || strchr(kszZubKeysInUse, cKey))
    {
        snprintf(szWord, sizeof(szWord), "%c is the game's own key: choose another", cKey);
        Say(szWord);
        return;
    }
    // A key that steers another way already changes places with this one.
    for (int k = 0; k < 4; ++k)
        if (k != iWay && gsOptions.acSteerKeys[k] == cKey)
            gsOptions.acSteerKeys[k] = gsOptions.acSteerKeys[iWay];
    // Set after the exchange above, which still needs the old key. With A, D, W, S, typing D for
    // left first gives right the A, then left the D: D, A, W, S.
    gsOptions.acSteerKeys[iWay] = cKey;
    // Cleared before Apply, whose redraw would otherwise still show "?" for this entry.
    gbOptionsChoosingKey = false;
    Say("");
    Apply();
}

void Options_Update()
{
    bool abPressed[Total_EKivKey];
    for (int i = 0; i < Total_EKivKey; ++i)
    {
        bool bDown = gpcSystem->RetIsKeyPressed(static_cast<EKivKey>(i));
        // A press is a key down now that was up at the last step. The whole table is brought up to
        // date before any of the returns below, so no branch leaves an old state behind.
        abPressed[i] = bDown && !gabOptionsHeld[i];
        gabOptionsHeld[i] = bDown;
    }
    if (gbOptionsChoosingKey)
    {
        if (abPressed[EKivKey_Escape])
        {
            // The working copy was not touched, so a redraw is enough to put the old key back in
            // place of "?".
            gbOptionsChoosingKey = false;
            Say("");
            ShowValues();
        }
        else if (char cKey = RetKeyTyped(abPressed))
            TakeSteerKey(cKey);
        // Leaves here even when no key was typed, so that N or O can be chosen for steering
        // without closing the screen.
        return;
    }
    // Escape, or a pad's B (N), goes back.
    if (abPressed[EKivKey_Escape] || abPressed[EKivKey_N] || abPressed[EKivKey_O] ||
        (abPressed[EKivKey_Return] && giOptionsEntry == EOE_Back))
    {
        Options_Close();
        return;
    }
    if (abPressed[EKivKey_Up] || abPressed[EKivKey_Down])
    {
        // Wraps both ways without going negative: Up from 0 gives (0 + 10) % 11 = 10, BACK, and
        // Down from 10 gives 0. Up wins if both are pressed.
        giOptionsEntry = (giOptionsEntry + (abPressed[EKivKey_Up] ? Total_EOE - 1 : 1)) % Total_EOE;
        Say("");
        ShowValues();
        return;
    }
    bool bSteer = giOptionsEntry >= EOE_SteerLeft && giOptionsEntry <= EOE_SteerDown;
    // Tested before the plain Return below, which would pass 0 to Change and do nothing for a
    // steering entry.
    if (abPressed[EKivKey_Return] && bSteer)
    {
        gbOptionsChoosingKey = true;
        Say("Press the new key (Esc: keep this one)");
        ShowValues();
    }
    else if (abPressed[EKivKey_Left] || abPressed[EKivKey_Right])
        Change(abPressed[EKivKey_Left] ? -1 : 1);
    else if (abPressed[EKivKey_Return])
        Change(0);
}
