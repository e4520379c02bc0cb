// SPDX-License-Identifier: Zlib
// Steering with other keys than the arrows, and with game controllers.
#include "playertest.h"

#include "game.h"
#include "ingame.h"
#include "player.h"
#include "zubrules.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// W, A, S and D steer as the arrows do; the settings may choose other keys, and a choice that is no
// key, or a key the game uses, is said and ignored.
TEST_F(Player, OtherKeysSteer)
{
    KivSetKeysInUse("CNY");
    const float f = zubrules::kfShipStep;
    const struct
    {
        const char* szSettings;
        int32_t iKey;
        float fDx, fDy;
        const char* szSaid;
    } asCases[] = {{"", SDLK_a, -f, 0.0f, nullptr},
                   {"", SDLK_s, 0.0f, f, nullptr},
                   {"up = i\nleft = 7\n", SDLK_i, 0.0f, -f, nullptr},
                   {"up = i\nleft = 7\n", SDLK_7, -f, 0.0f, nullptr},
                   {"right = c\ndown = kk\n", SDLK_d, f, 0.0f, "line 1 ignored: 'right = c'"},
                   {"down = p\n", SDLK_s, 0.0f, f, "line 1 ignored: 'down = p'"}};
    for (const auto& c : asCases)
    {
        std::filesystem::remove_all(UserFile(""));
        if (*c.szSettings)
        {
            std::filesystem::create_directories(UserFile(""));
            Write(UserFile("settings.txt"), c.szSettings);
        }
        LogCapture cLog;
        GameHarness cGame;
        giLevel = 0;
        GameState_Change(EGS_LevelIntro);
        PlayFromIntro(cGame);
        CKivVector2 cBefore = gpcPlayer->RetPosition();
        cGame.Key(c.iKey, true);
        cGame.Step();
        cGame.Key(c.iKey, false);
        cGame.Step();
        EXPECT_NEAR(gpcPlayer->RetPosition().x - cBefore.x, c.fDx, 1e-4f) << c.szSettings << c.iKey;
        EXPECT_NEAR(gpcPlayer->RetPosition().y - cBefore.y, c.fDy, 1e-4f) << c.szSettings << c.iKey;
        if (c.szSaid)
        {
            EXPECT_NE(cLog.Take().find(c.szSaid), std::string::npos) << c.szSettings;
        }
    }
}

// A virtual pad: buttons and axes as a controller reports them.
static SDL_Joystick* AttachPad()
{
    int iIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    return iIndex < 0 ? nullptr : SDL_JoystickOpen(iIndex);
}

TEST_F(Player, GamepadsActAsTheKeys)
{
    // A headless window never has the focus, without which SDL keeps pads quiet.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EngineHarness cEngine;
    SDL_Joystick* pPad = AttachPad();
    SDL_Joystick* pOther = AttachPad();
    ASSERT_NE(pPad, nullptr) << SDL_GetError();
    ASSERT_NE(pOther, nullptr);
    cEngine.Frame();
    auto Press = [&](SDL_Joystick* p, int iButton, bool bDown)
    {
        SDL_JoystickSetVirtualButton(p, iButton, bDown);
        SDL_JoystickUpdate();
        cEngine.Frame();
    };
    const struct
    {
        int iButton;
        std::vector<EKivKey> aeKeys;
    } asCases[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, {EKivKey_Left}},
                   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {EKivKey_Down}},
                   {SDL_CONTROLLER_BUTTON_A, {EKivKey_Return, EKivKey_Y}},
                   {SDL_CONTROLLER_BUTTON_START, {EKivKey_Return}},
                   {SDL_CONTROLLER_BUTTON_B, {EKivKey_N}}};
    CKivSystem* pcSystem = cEngine.System();
    for (const auto& c : asCases)
    {
        Press(pPad, c.iButton, true);
        for (EKivKey e : c.aeKeys)
            EXPECT_TRUE(pcSystem->RetIsKeyPressed(e)) << c.iButton;
        Press(pPad, c.iButton, false);
        for (EKivKey e : c.aeKeys)
            EXPECT_FALSE(pcSystem->RetIsKeyPressed(e)) << c.iButton;
    }
    // The stick steers past its dead zone only.
    SDL_JoystickSetVirtualAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX, 4000);
    SDL_JoystickUpdate();
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    SDL_JoystickSetVirtualAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickUpdate();
    cEngine.Frame();
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    // Two pads on one key: it stays down until both let go; a pad unplugged lets go of its keys.
    Press(pOther, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SDL_JoystickSetVirtualAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickUpdate();
    cEngine.Frame();
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    Press(pOther, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    SDL_JoystickDetachVirtual(1);
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Right));
    EXPECT_TRUE(pcSystem->RetIsKeyPressed(EKivKey_Up)) << "a press the game has not seen is seen once";
    cEngine.Frame();
    EXPECT_FALSE(pcSystem->RetIsKeyPressed(EKivKey_Up));
    SDL_JoystickClose(pOther);
    SDL_JoystickClose(pPad);
    SDL_JoystickDetachVirtual(0);
}
