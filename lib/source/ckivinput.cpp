// SPDX-License-Identifier: Zlib
#include "ckivinput.h"
#include "kivlog.h"
#include "platform/kivplatform.h"

// Keeps keyboard and mouse state in globals indexed by EKivKey. CreateInput comes first, then
// SetUpMouse; after that each successful ReadMouse copies one platform reading into the globals,
// and ReleaseInput undoes the setup. The code table must keep the order of EKivKey; its last two
// entries are -1 because the mouse buttons have no key code here and get their state from
// ReadMouse.
const int giVirtualKeys[Total_EKivKey] = {
    65, 66, 67, 68, 69, 70, 71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83, 84,
    85, 86, 87, 88, 89, 90, 48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  27,  9,   13, 16,
    17, 32, 37, 38, 39, 40, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, -1, -1,
};

bool gbKeyPressed[Total_EKivKey] = {};
int giMouseX = 0;
int giMouseY = 0;
int giMouseDeltaX = 0;
int giMouseDeltaY = 0;

// The relative mouse: "created" when the platform's relative mode exists, "acquired" once a read worked.
static bool gbInputCreated = false;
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
    // Starting as not acquired makes the first read that works log once; later reads stay quiet
    // until one fails.
    gbMouseAcquired = false;
    SetLogChannel("System");
    LogVerbose("Mouse initialised ok!");
    return true;
}

void ReadMouse(EKivMouseMode eMouseMode)
{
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
    gbKeyPressed[EKivKey_MouseLeft] = bLeft;
    gbKeyPressed[EKivKey_MouseRight] = bRight;
    // Each successful read replaces the deltas rather than adding to them.
    giMouseDeltaX = iDeltaX;
    giMouseDeltaY = iDeltaY;
}

void ReleaseInput()
{
    if (gbInputCreated)
    {
        // This sits under gbInputCreated, so relative mode is switched off only if CreateInput
        // succeeded as well as SetUpMouse.
        if (gbMouseSetUp)
        {
            kivplat::DisableRelativeMouse();
            gbMouseSetUp = false;
            gbMouseAcquired = false;
        }
        gbInputCreated = false;
    }
}

void ResetInputState()
{
    KivReleaseAllKeys();
    giMouseX = giMouseY = giMouseDeltaX = giMouseDeltaY = 0;
}
