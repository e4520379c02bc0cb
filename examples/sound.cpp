// SPDX-License-Identifier: Zlib
// Kiv example: sounds and the mouse. Cross hairs follow the mouse; the left button plays a blip,
// panned by where it is across the window and louder towards the top; the cross hairs show green
// while the last blip plays, yellow once it has ended; the right button stops every blip.
//
//   sound [frames=N] [shot=FILE.bmp] [click=X,Y]
//
// frames=N runs N frames of one step each and ends, shot=FILE saves the last frame, and click=X,Y
// moves the mouse there and clicks on the second frame: what a test needs to run it without a screen
// or a mouse.
#include <kiv/ckivsystem.h>
#include <kiv/kivcommandline.h>
#include <kiv/kivmain.h>

#include <cstdio>

const SKivGameInfo& KIV_GameInfo()
{
    static const char* const kaszData[] = {"Blip.wav", "Fonts/", nullptr};
    static const SKivGameInfo ksInfo = {
        "Sound", "1.0", "Left button: a blip; right button: silence; Escape quits.\n", kaszData, nullptr};
    return ksInfo;
}

void KIV_Main()
{
    const int kiWidth = 320, kiHeight = 240;
    CKivSystem cSystem("Sound", kiWidth, kiHeight, EKMM_AbsoluteWithSystemCursor);
    if (cSystem.RetShouldQuit())
        return;
    int iFrames = -1;
    if (const char* szFrames = KivRetCommandValue("frames"))
        KivParseNumber(szFrames, 1, 100000, iFrames);
    const char* szShot = KivRetCommandValue("shot");
    if (szShot)
        cSystem.SetFrameCapture(true);
    int iClickX = -1, iClickY = -1;
    if (const char* szClick = KivRetCommandValue("click"))
        if (sscanf(szClick, "%d,%d", &iClickX, &iClickY) != 2)
            iClickX = iClickY = -1;

    IKivRenderTreeRef pcTree = cSystem.CreateRenderTree();
    cSystem.SetActiveRenderTree(pcTree);
    cSystem.SetClearColour(CKivColour(1.0f, 0.1f, 0.1f, 0.1f));
    IKivLineRef pcAcross = cSystem.CreateLine();
    IKivLineRef pcDown = cSystem.CreateLine();
    for (IKivLineRef pc : {pcAcross, pcDown})
    {
        pc->SetThickness(2.0f);
        pcTree->AddRenderObject(pc);
    }
    IKivTextRef pcCount = cSystem.CreateText(CKivVector2(4.0f, 4.0f), 0, cSystem.CreateFont(20), "Blips: 0");
    pcTree->AddRenderObject(pcCount);

    // A sound is loaded once by name; each play has an id to stop it or ask about it by.
    IKivSound* pcBlip = cSystem.LoadSound("Blip.wav");
    int iLastBlip = -1, iBlips = 0;
    bool bLeftWasDown = false;
    char szCount[32];
    for (int iFrame = 0; iFrames < 0 || iFrame < iFrames; ++iFrame)
    {
        if (cSystem.RetShouldQuit() || cSystem.RetIsKeyPressed(EKivKey_Escape))
            break;
        if (iFrame == 1 && iClickX >= 0)
        {
            cSystem.InjectMouseMove(iClickX, iClickY);
            cSystem.InjectKey(EKivKey_MouseLeft, true);
        }
        else if (iFrame == 2 && iClickX >= 0)
            cSystem.InjectKey(EKivKey_MouseLeft, false);

        CKivVector2 cMouse = cSystem.RetMousePositionAbsolute();
        bool bLeft = cSystem.RetIsKeyPressed(EKivKey_MouseLeft);
        if (bLeft && !bLeftWasDown && pcBlip)
        {
            float fPan = cMouse.x / static_cast<float>(kiWidth) * 2.0f - 1.0f;
            float fVolume = 1.0f - cMouse.y / static_cast<float>(kiHeight) * 0.75f;
            iLastBlip = pcBlip->Play(fVolume, fPan);
            snprintf(szCount, sizeof(szCount), "Blips: %d", ++iBlips);
            pcCount->SetText(szCount);
        }
        bLeftWasDown = bLeft;
        if (cSystem.RetIsKeyPressed(EKivKey_MouseRight) && pcBlip)
            pcBlip->StopAll();

        bool bPlaying = pcBlip && iLastBlip >= 0 && pcBlip->RetIsPlaying(iLastBlip);
        CKivColour cColour = bPlaying     ? CKivColour(1.0f, 0.2f, 1.0f, 0.2f)
                             : iBlips > 0 ? CKivColour(1.0f, 1.0f, 1.0f, 0.2f)
                                          : CKivColour(1.0f, 1.0f, 1.0f, 1.0f);
        pcAcross->SetPoints(0.0f, cMouse.y, static_cast<float>(kiWidth), cMouse.y);
        pcDown->SetPoints(cMouse.x, 0.0f, cMouse.x, static_cast<float>(kiHeight));
        pcAcross->SetColour(cColour);
        pcDown->SetColour(cColour);
        cSystem.RunFrame();
    }
    if (szShot && !cSystem.SaveFrame(szShot))
        giKivExitCode = 1;
    if (pcBlip)
        pcBlip->StopAll();
    cSystem.DestroyLine(pcAcross);
    cSystem.DestroyLine(pcDown);
    cSystem.DestroyText(pcCount);
    cSystem.DestroyRenderTree(pcTree);
}
