// SPDX-License-Identifier: Zlib
#include "ckivinput.h"
#include "kivlog.h"
#include "platform/kivkeycodes.h"
#include "platform/kivplatform.h"

// Holds the keyboard and mouse state that the engine shares through globals, and drives the
// platform's relative mouse. CreateInput comes first, then SetUpMouse, then ReadMouse as often as
// wanted; ReleaseInput switches the mouse off only if CreateInput had succeeded. The table is
// indexed by EKivKey, so its order must follow that enum.
const int giVirtualKeys[Total_EKivKey] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
    'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', kivkey::Escape, kivkey::Tab,
    kivkey::Return, kivkey::Shift, kivkey::Control, kivkey::Space, kivkey::Left, kivkey::Up, kivkey::Right,
    kivkey::Down, kivkey::F1, kivkey::F1 + 1, kivkey::F1 + 2, kivkey::F1 + 3, kivkey::F1 + 4, kivkey::F1 + 5,
    kivkey::F1 + 6, kivkey::F1 + 7, kivkey::F1 + 8, kivkey::F1 + 9, kivkey::F1 + 10, kivkey::F12, kivkey::None,
    kivkey::None,
};

bool gbKeyPressed[Total_EKivKey] = {};
int giMouseX = 0;
int giMouseY = 0;
int giMouseDeltaX = 0;
int giMouseDeltaY = 0;

// The relative mouse: "created" when the platform's relative mode exists, "acquired" once a read worked.
static bool gbInputCreated = false;
// Set up lasts until ReleaseInput; acquired drops at each failed read and returns with the next
// good one.
static bool gbMouseSetUp = false;
static bool gbMouseAcquired = false;

bool CreateInput()
{
    SetLogChannel("System");
    if (!kivplat::RetHasMainWindow())
    {
        LogMessage("Failed to create DirectInput object");
        return false;
    }
    gbInputCreated = true;
    LogMessage("DirectInput initialised ok!");
    return true;
}

bool SetUpMouse()
{
    if (!kivplat::EnableRelativeMouse())
    {
        SetLogChannel("System");
        LogMessage("Failed to create mouse device");
        return false;
    }
    gbMouseSetUp = true;
    gbMouseAcquired = false;
    SetLogChannel("System");
    LogVerbose("Mouse initialised ok!");
    return true;
}

void ReadMouse(EKivMouseMode eMouseMode)
{
    // In any other mode, or before SetUpMouse, the buttons and deltas are left as they are.
    if (eMouseMode != EKMM_Relative || !gbMouseSetUp)
        return;
    int iDeltaX = 0, iDeltaY = 0;
    bool bLeft = false, bRight = false;
    if (!kivplat::ReadRelativeMouse(iDeltaX, iDeltaY, bLeft, bRight))
    {
        // In the background the mouse cannot be had; the last values stay.
        gbMouseAcquired = false;
        return;
    }
    if (!gbMouseAcquired)
    {
        gbMouseAcquired = true;
        SetLogChannel("System");
        LogVerbose("Re-acquired mouse");
    }
    // The buttons live in the same array as the keys and are overwritten at every good read. The
    // deltas are replaced too, not summed.
    gbKeyPressed[EKivKey_MouseLeft] = bLeft;
    gbKeyPressed[EKivKey_MouseRight] = bRight;
    giMouseDeltaX = iDeltaX;
    giMouseDeltaY = iDeltaY;
}

void ReleaseInput()
{
    // The flags make a second call do nothing.
    if (gbInputCreated)
    {
        if (gbMouseSetUp)
        {
            kivplat::DisableRelativeMouse();
            gbMouseSetUp = false;
            gbMouseAcquired = false;
        }
        gbInputCreated = false;
    }
}

// Clears keys, step counting and mouse values only; the set-up flags are left to ReleaseInput.
void ResetInputState()
{
    KivReleaseAllKeys();
    KivForgetSteps();
    giMouseX = giMouseY = giMouseDeltaX = giMouseDeltaY = 0;
}
