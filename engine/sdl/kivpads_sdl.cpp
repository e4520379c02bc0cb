// SPDX-License-Identifier: Zlib
// Game controllers over SDL's controller subsystem, as keys.
#include "kivplatform.h"
#include "kivplatform_internal.h"
#include "kivkeycodes.h"

namespace kivplat
{
static bool gbPadsUp = false;

// Game controllers stand in for keys: the D-pad and the left stick for the arrows, A and Start for
// Return, and on a yes-or-no question A for Y and B for N; Back is O, the options. Each pad's keys
// are held apart, so that pads pressed together, and a pad unplugged while it holds a key, behave.
static const int kaiPadKeys[] = {kivkey::Left,   kivkey::Up, kivkey::Right, kivkey::Down,
                                 kivkey::Return, 'Y',        'N',           'O'};
enum
{
    PK_Left = 1 << 0,
    PK_Up = 1 << 1,
    PK_Right = 1 << 2,
    PK_Down = 1 << 3,
    PK_Return = 1 << 4,
    PK_Yes = 1 << 5,
    PK_No = 1 << 6,
    PK_Options = 1 << 7,
};
static const int kiStickDeadZone = 10000; // of 32767: a stick at rest never steers

struct SPad
{
    SDL_GameController* pController;
    SDL_JoystickID iId;
    unsigned iButtons;
    unsigned iStick;
};
static SPad gasPads[8];
static int giNumPads = 0;
static unsigned giPadKeysHeld = 0;

// Sends the key changes that the pads' combined state makes.
static void UpdatePadKeys(MessageProc pfnProc)
{
    unsigned iHeld = 0;
    for (int i = 0; i < giNumPads; ++i)
        iHeld |= gasPads[i].iButtons | gasPads[i].iStick;
    unsigned iChanged = iHeld ^ giPadKeysHeld;
    giPadKeysHeld = iHeld;
    for (int i = 0; i < static_cast<int>(sizeof(kaiPadKeys) / sizeof(kaiPadKeys[0])); ++i)
        if (iChanged & (1u << i))
            pfnProc((iHeld & (1u << i)) ? EM_KeyDown : EM_KeyUp, static_cast<uint32_t>(kaiPadKeys[i]));
}

static SPad* FindPad(SDL_JoystickID iId)
{
    for (int i = 0; i < giNumPads; ++i)
        if (gasPads[i].iId == iId)
            return &gasPads[i];
    return nullptr;
}

static unsigned PadButtonKeys(uint8_t iButton)
{
    switch (iButton)
    {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PK_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PK_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PK_Right;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PK_Down;
    case SDL_CONTROLLER_BUTTON_A:
        return PK_Return | PK_Yes;
    case SDL_CONTROLLER_BUTTON_START:
        return PK_Return;
    case SDL_CONTROLLER_BUTTON_B:
        return PK_No;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PK_Options;
    default:
        return 0;
    }
}

void HandlePadEvent(const SDL_Event& sEvent, MessageProc pfnProc)
{
    switch (sEvent.type)
    {
    case SDL_CONTROLLERDEVICEADDED:
    {
        if (giNumPads == static_cast<int>(sizeof(gasPads) / sizeof(gasPads[0])))
            return;
        SDL_GameController* pController = SDL_GameControllerOpen(sEvent.cdevice.which);
        if (!pController)
            return;
        SDL_JoystickID iId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pController));
        if (FindPad(iId))
            return; // already open: SDL counts opens, so this one is given back
        gasPads[giNumPads++] = SPad{pController, iId, 0, 0};
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
    {
        SPad* psPad = FindPad(sEvent.cdevice.which);
        if (!psPad)
            return;
        SDL_GameControllerClose(psPad->pController);
        *psPad = gasPads[--giNumPads];
        break; // its keys go up below
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        SPad* psPad = FindPad(sEvent.cbutton.which);
        if (!psPad)
            return;
        unsigned iKeys = PadButtonKeys(sEvent.cbutton.button);
        if (sEvent.type == SDL_CONTROLLERBUTTONDOWN)
            psPad->iButtons |= iKeys;
        else
            psPad->iButtons &= ~iKeys;
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        SPad* psPad = FindPad(sEvent.caxis.which);
        if (!psPad)
            return;
        int iValue = sEvent.caxis.value;
        if (sEvent.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            psPad->iStick = (psPad->iStick & ~(PK_Left | PK_Right)) |
                            (iValue < -kiStickDeadZone ? PK_Left : 0) |
                            (iValue > kiStickDeadZone ? PK_Right : 0);
        else if (sEvent.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            psPad->iStick = (psPad->iStick & ~(PK_Up | PK_Down)) | (iValue < -kiStickDeadZone ? PK_Up : 0) |
                            (iValue > kiStickDeadZone ? PK_Down : 0);
        else
            return;
        break;
    }
    default:
        return;
    }
    UpdatePadKeys(pfnProc);
}

static void CloseAllPads()
{
    for (int i = 0; i < giNumPads; ++i)
        SDL_GameControllerClose(gasPads[i].pController);
    giNumPads = 0;
    giPadKeysHeld = 0;
}

void StartPads()
{
    if (!gbPadsUp && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        gbPadsUp = true;
}

void StopPads()
{
    CloseAllPads();
    if (gbPadsUp)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        gbPadsUp = false;
    }
}
} // namespace kivplat
