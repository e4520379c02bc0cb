// SPDX-License-Identifier: Zlib
// Kiv example: lines and texts in render trees. A clock face of lines with a turning hand and texts
// over it in a higher layer; Space shows a second tree in place of the first, and back.
//
//   tree [frames=N] [shot=FILE.bmp] [show=second]
//
// frames=N runs N frames of one step each and ends, shot=FILE saves the last frame, and show=second
// starts on the second tree: what a test needs to run it without a screen or a keyboard.
#include <kiv/ckivsystem.h>
#include <kiv/kivcommandline.h>
#include <kiv/kivmain.h>
#include <kiv/kivstring.h>

#include <cmath>
#include <cstdio>

static const float kfStep = 0.02f;
static const float kfPi = 3.14159265f;

const SKivGameInfo& KIV_GameInfo()
{
    static const char* const kaszData[] = {"Fonts/", nullptr};
    static const SKivGameInfo ksInfo = {"Tree", "1.0", "Space shows the other render tree; Escape quits.\n",
                                        kaszData, nullptr};
    return ksInfo;
}

void KIV_Main()
{
    CKivSystem cSystem("Tree", 320, 240, EKMM_AbsoluteWithSystemCursor);
    if (cSystem.RetShouldQuit())
        return;
    int iFrames = -1;
    if (const char* szFrames = KivRetCommandValue("frames"))
        KivParseNumber(szFrames, 1, 100000, iFrames);
    const char* szShot = KivRetCommandValue("shot");
    if (szShot)
        cSystem.SetFrameCapture(true);
    cSystem.SetClearColour(CKivColour(1.0f, 0.0f, 0.0f, 0.0f));

    // The first tree: twelve ticks round a dial, a hand, and two texts in front of them (layer 1 is
    // drawn after layer 0, whatever order they were added in).
    IKivRenderTreeRef pcClock = cSystem.CreateRenderTree();
    const CKivVector2 cCentre(160.0f, 130.0f);
    IKivLineRef apcTicks[12];
    for (int i = 0; i < 12; ++i)
    {
        float fAngle = static_cast<float>(i) * kfPi / 6.0f;
        CKivVector2 cDir(std::sin(fAngle), -std::cos(fAngle));
        apcTicks[i] =
            cSystem.CreateLine(CKivVector2(cCentre.x + cDir.x * 80.0f, cCentre.y + cDir.y * 80.0f),
                               CKivVector2(cCentre.x + cDir.x * 95.0f, cCentre.y + cDir.y * 95.0f), 0);
        apcTicks[i]->SetThickness(i % 3 == 0 ? 4.0f : 2.0f);
        apcTicks[i]->SetColour(CKivColour(1.0f, 0.6f, 0.8f, 1.0f));
        pcClock->AddRenderObject(apcTicks[i]);
    }
    IKivLineRef pcHand = cSystem.CreateLine(cCentre, CKivVector2(cCentre.x, cCentre.y - 75.0f), 0);
    pcHand->SetThickness(3.0f);
    pcHand->SetColour(CKivColour(1.0f, 1.0f, 0.3f, 0.3f));
    pcClock->AddRenderObject(pcHand);
    IKivFont* pcFont = cSystem.CreateFont(24);
    IKivTextRef pcTitle = cSystem.CreateText(CKivVector2(160.0f, 4.0f), 1, pcFont, "Kiv");
    IKivTextRef pcTime = cSystem.CreateText(cCentre, 5, pcFont, "0.0 s");
    pcTime->SetColour(CKivColour(1.0f, 0.3f, 1.0f, 0.3f));
    for (IKivTextRef pc : {pcTitle, pcTime})
    {
        pc->SetLayer(1);
        pcClock->AddRenderObject(pc);
    }

    // The second tree: one text and a frame of four lines.
    IKivRenderTreeRef pcOther = cSystem.CreateRenderTree();
    IKivTextRef pcOtherText = cSystem.CreateText(CKivVector2(160.0f, 120.0f), 5, pcFont, "The second tree");
    pcOther->AddRenderObject(pcOtherText);
    IKivLineRef apcFrame[4];
    const float afCorners[5][2] = {{20, 20}, {300, 20}, {300, 220}, {20, 220}, {20, 20}};
    for (int i = 0; i < 4; ++i)
    {
        apcFrame[i] = cSystem.CreateLine(CKivVector2(afCorners[i][0], afCorners[i][1]),
                                         CKivVector2(afCorners[i + 1][0], afCorners[i + 1][1]), 1);
        apcFrame[i]->SetThickness(6.0f);
        apcFrame[i]->SetColour(CKivColour(1.0f, 0.3f, 0.3f, 1.0f));
        pcOther->AddRenderObject(apcFrame[i]);
    }

    const char* szShow = KivRetCommandValue("show");
    bool bSecond = szShow && KivCompareNoCase(szShow, "second") == 0;
    cSystem.SetActiveRenderTree(bSecond ? pcOther : pcClock);
    bool bSpaceWasDown = false;
    float fAccumulator = 0.0f;
    int iSteps = 0, iTenthsShown = 0;
    char szTime[32];
    for (int iFrame = 0; iFrames < 0 || iFrame < iFrames; ++iFrame)
    {
        if (cSystem.RetShouldQuit() || cSystem.RetIsKeyPressed(EKivKey_Escape))
            break;
        bool bSpace = cSystem.RetIsKeyPressed(EKivKey_Space);
        if (bSpace && !bSpaceWasDown)
        {
            bSecond = !bSecond;
            cSystem.SetActiveRenderTree(bSecond ? pcOther : pcClock);
        }
        bSpaceWasDown = bSpace;
        fAccumulator += iFrames < 0 ? cSystem.RetTimeSinceLastCall() : kfStep;
        while (fAccumulator >= kfStep)
        {
            fAccumulator -= kfStep;
            ++iSteps;
        }
        // One turn a minute, as a second hand: 50 steps a second.
        float fAngle = static_cast<float>(iSteps) * kfStep * kfPi / 30.0f;
        pcHand->SetEnd(cCentre.x + std::sin(fAngle) * 75.0f, cCentre.y - std::cos(fAngle) * 75.0f);
        // A text is set only when it changes: setting one copies it.
        int iTenths = iSteps / 5;
        if (iTenths != iTenthsShown)
        {
            iTenthsShown = iTenths;
            snprintf(szTime, sizeof(szTime), "%d.%d s", iTenths / 10, iTenths % 10);
            pcTime->SetText(szTime);
        }
        cSystem.RunFrame();
    }
    if (szShot && !cSystem.SaveFrame(szShot))
        giKivExitCode = 1;
    // Destroying a tree leaves its objects; each goes with its own call.
    for (IKivLineRef pc : apcTicks)
        cSystem.DestroyLine(pc);
    for (IKivLineRef pc : apcFrame)
        cSystem.DestroyLine(pc);
    cSystem.DestroyLine(pcHand);
    for (IKivTextRef pc : {pcTitle, pcTime, pcOtherText})
        cSystem.DestroyText(pc);
    cSystem.DestroyRenderTree(pcClock);
    cSystem.DestroyRenderTree(pcOther);
}
