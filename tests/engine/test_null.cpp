// SPDX-License-Identifier: Zlib
// The engine on its null backend: no window, no audio device and no SDL, and still the whole engine
// for whoever steps it: render trees, textures, texts, frames counted, keys put straight in.
#include "kivtest.h"

#include "ckivinput.h"
#include "ckivwindow.h"
#include <kiv/ckivsystem.h>

#include <gtest/gtest.h>

class NullEngine : public testing::Test
{
  protected:
    void SetUp() override
    {
        ResetInputState();
        mpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    }
    void TearDown() override { delete mpcSystem; }
    CKivSystem* mpcSystem = nullptr;
};

TEST_F(NullEngine, RunsWithNoDeviceAndCountsFramesItDrawsNowhere)
{
    // Drivers a run might name are SDL's business, not this engine's: these would stop SDL at once.
    ScopedEnv cVideo("SDL_VIDEODRIVER", "none");
    ScopedEnv cAudio("SDL_AUDIODRIVER", "none");
    delete mpcSystem;
    mpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    ASSERT_FALSE(mpcSystem->RetShouldQuit());
    ASSERT_NE(gpDevice, nullptr);

    IKivRenderTreeRef pcTree = mpcSystem->CreateRenderTree();
    mpcSystem->SetActiveRenderTree(pcTree);
    // The shipped bitmaps are read for their sizes, as the rules and layouts may need them.
    IKivTexture* pcShip = mpcSystem->LoadTexture("Gfx/Player.bmp");
    EXPECT_EQ(pcShip->RetWidth(), 19);
    EXPECT_EQ(pcShip->RetHeight(), 19);
    IKivSpriteRef pcSprite = mpcSystem->CreateSprite(CKivVector2(240.0f, 320.0f), 5, pcShip);
    IKivTextRef pcText = mpcSystem->CreateText(CKivVector2(240.0f, 100.0f), 5, mpcSystem->CreateFont(40),
                                               "Press ENTER to start");
    pcTree->AddRenderObject(pcSprite);
    pcTree->AddRenderObject(pcText);
    // No sound device: the sound loads as a working handle that plays nothing, and the run goes on.
    EXPECT_NE(mpcSystem->LoadSound("Audio/Tick.wav"), nullptr);

    mpcSystem->SetFrameCapture(true);
    long iFrames = gpDevice->RetStats().iFrames, iDraws = gpDevice->RetStats().iDrawCalls;
    for (int i = 0; i < 3; ++i)
        mpcSystem->RunFrame();
    EXPECT_EQ(gpDevice->RetStats().iFrames - iFrames, 3);
    EXPECT_GT(gpDevice->RetStats().iDrawCalls, iDraws);
    EXPECT_EQ(mpcSystem->RetFramePixel(240, 320), 0u);
    EXPECT_FALSE(mpcSystem->RetShouldQuit());
    mpcSystem->DestroyText(pcText);
    mpcSystem->DestroySprite(pcSprite);
}

TEST_F(NullEngine, InjectedKeysAndMouseEnterTheStateAtOnce)
{
    // In at once, with no message pumped.
    EXPECT_TRUE(mpcSystem->InjectKey(EKivKey_Left, true));
    EXPECT_TRUE(mpcSystem->RetIsKeyPressed(EKivKey_Left));
    EXPECT_TRUE(mpcSystem->InjectKey(EKivKey_Left, false));
    EXPECT_FALSE(mpcSystem->RetIsKeyPressed(EKivKey_Left));
    // A tap no read has seen stays down until one has, then goes up between frames.
    mpcSystem->InjectKey(EKivKey_Return, true);
    mpcSystem->InjectKey(EKivKey_Return, false);
    EXPECT_TRUE(mpcSystem->RetIsKeyPressed(EKivKey_Return));
    mpcSystem->RunFrame();
    EXPECT_FALSE(mpcSystem->RetIsKeyPressed(EKivKey_Return));
    // Once the game names its steps, a tap is down for the next step whatever reads it, then up.
    mpcSystem->EndStep();
    mpcSystem->InjectKey(EKivKey_Return, true);
    mpcSystem->InjectKey(EKivKey_Return, false);
    mpcSystem->RunFrame();
    EXPECT_TRUE(mpcSystem->RetIsKeyPressed(EKivKey_Return));
    mpcSystem->RunFrame();
    EXPECT_TRUE(mpcSystem->RetIsKeyPressed(EKivKey_Return)) << "frames without a step keep it";
    mpcSystem->EndStep();
    EXPECT_FALSE(mpcSystem->RetIsKeyPressed(EKivKey_Return));
    mpcSystem->InjectKey(EKivKey_Space, true);
    mpcSystem->InjectKey(EKivKey_Space, false);
    mpcSystem->EndStep();
    EXPECT_FALSE(mpcSystem->RetIsKeyPressed(EKivKey_Space)) << "unread, and still gone";
    mpcSystem->InjectKey(EKivKey_Up, true);
    mpcSystem->EndStep();
    mpcSystem->DispatchMessages();
    EXPECT_TRUE(mpcSystem->RetIsKeyPressed(EKivKey_Up)) << "held keys stay down";
    mpcSystem->InjectKey(EKivKey_Up, false);
    // F10 is the system's key, as on a keyboard; keys outside the table are refused.
    EXPECT_TRUE(mpcSystem->InjectKey(EKivKey_F10, true));
    EXPECT_FALSE(mpcSystem->RetIsKeyPressed(EKivKey_F10));
    EXPECT_FALSE(mpcSystem->InjectKey(static_cast<EKivKey>(Total_EKivKey), true));
    EXPECT_TRUE(mpcSystem->InjectKey(EKivKey_MouseLeft, true));
    EXPECT_TRUE(mpcSystem->RetIsKeyPressed(EKivKey_MouseLeft));

    EXPECT_TRUE(mpcSystem->InjectMouseMove(100, 200));
    CKivVector2 cAt = mpcSystem->RetMousePositionAbsolute();
    EXPECT_EQ(cAt.x, 100.0f);
    EXPECT_EQ(cAt.y, 200.0f);
    EXPECT_FALSE(mpcSystem->InjectMouseMove(480, 10));
    EXPECT_FALSE(mpcSystem->InjectMouseMove(-1, 10));
}
