// SPDX-License-Identifier: Zlib
// Kiv example: a ship steered with the arrow keys, moved in fixed steps of 1/50 s.
//
//   steer [frames=N] [shot=FILE.bmp] [hold=left|right|up|down]
//
// frames=N runs N frames of one step each and ends, shot=FILE saves the last frame, and hold= holds
// an arrow key from the start: what a test needs to run it without a screen or a keyboard.
#include <kiv/ckivsystem.h>
#include <kiv/kivcommandline.h>
#include <kiv/kivmain.h>

#include <cstring>

static const float kfStep = 0.02f;   // seconds of one fixed step
static const float kfSpeed = 120.0f; // pixels per second

const SKivGameInfo& KIV_GameInfo()
{
    static const char* const kaszData[] = {"Ship.bmp", nullptr};
    static const SKivGameInfo ksInfo = {"Steer", "1.0", "Arrow keys steer the ship; Escape quits.\n",
                                        kaszData, nullptr};
    return ksInfo;
}

void KIV_Main()
{
    CKivSystem cSystem("Steer", 320, 240, EKMM_AbsoluteWithSystemCursor);
    if (cSystem.RetShouldQuit())
        return;

    int iFrames = -1;
    if (const char* szFrames = KivRetCommandValue("frames"))
        KivParseNumber(szFrames, 1, 100000, iFrames);
    const char* szShot = KivRetCommandValue("shot");
    if (szShot)
        cSystem.SetFrameCapture(true);
    if (const char* szHold = KivRetCommandValue("hold"))
    {
        static const struct
        {
            const char* szName;
            EKivKey eKey;
        } kasKeys[] = {
            {"left", EKivKey_Left}, {"right", EKivKey_Right}, {"up", EKivKey_Up}, {"down", EKivKey_Down}};
        for (const auto& rs : kasKeys)
            if (strcmp(szHold, rs.szName) == 0)
                cSystem.InjectKey(rs.eKey, true);
    }

    IKivRenderTreeRef pcTree = cSystem.CreateRenderTree();
    cSystem.SetActiveRenderTree(pcTree);
    cSystem.SetClearColour(CKivColour(1.0f, 0.05f, 0.05f, 0.2f));
    // Alignment 5: the sprite's centre is its position.
    IKivSpriteRef pcShip =
        cSystem.CreateSprite(CKivVector2(160.0f, 120.0f), 5, cSystem.LoadTexture("Ship.bmp"));
    pcTree->AddRenderObject(pcShip);

    float fAccumulator = 0.0f;
    for (int iFrame = 0; iFrames < 0 || iFrame < iFrames; ++iFrame)
    {
        // The newest keys before the steps: a press during the last frame's wait counts at once.
        cSystem.DispatchMessages();
        if (cSystem.RetShouldQuit() || cSystem.RetIsKeyPressed(EKivKey_Escape))
            break;
        // Real time in play, one step per frame under test: the same moves either way.
        fAccumulator += iFrames < 0 ? cSystem.RetTimeSinceLastCall() : kfStep;
        while (fAccumulator >= kfStep)
        {
            fAccumulator -= kfStep;
            CKivVector2 cMove(0.0f, 0.0f);
            if (cSystem.RetIsKeyPressed(EKivKey_Left))
                cMove.x -= 1.0f;
            if (cSystem.RetIsKeyPressed(EKivKey_Right))
                cMove.x += 1.0f;
            if (cSystem.RetIsKeyPressed(EKivKey_Up))
                cMove.y -= 1.0f;
            if (cSystem.RetIsKeyPressed(EKivKey_Down))
                cMove.y += 1.0f;
            CKivVector2 cPos = pcShip->RetPosition();
            cPos.x += cMove.x * kfSpeed * kfStep;
            cPos.y += cMove.y * kfSpeed * kfStep;
            // The ship stays whole on screen.
            cPos.x = cPos.x < 12.0f ? 12.0f : cPos.x > 308.0f ? 308.0f : cPos.x;
            cPos.y = cPos.y < 12.0f ? 12.0f : cPos.y > 228.0f ? 228.0f : cPos.y;
            pcShip->SetPosition(cPos);
            cSystem.EndStep();
        }
        // For smooth motion (off unless the player chose it): how far into the next step this frame is.
        cSystem.SetStepFraction(fAccumulator / kfStep);
        cSystem.RunFrame();
    }
    if (szShot && !cSystem.SaveFrame(szShot))
        giKivExitCode = 1;
    cSystem.DestroySprite(pcShip);
    cSystem.DestroyRenderTree(pcTree);
}
