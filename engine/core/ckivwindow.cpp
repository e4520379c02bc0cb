// SPDX-License-Identifier: Zlib
#include "ckivwindow.h"
#include "platform/kivkeycodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void* ghWnd = nullptr;
kivplat::GfxDevice* gpDevice = nullptr;
SKivPresentParams gPresentParams = {0, 0};
kivplat::Texture* gpBoundTexture = nullptr;

extern bool gbRunning;
extern bool gbActive;

int giKivPauseKeyPresses = 0, giKivMuteKeyPresses = 0, giKivScreenModeKeyPresses = 0, giKivQuitKeyPresses = 0;
bool gbKivEscapePauses = true;
int giKivVolumeKeySteps = 0;
int giKivLetterPressed = 0;

bool CreateMainWindow(const char* szTitle, int iWidth, int iHeight, EKivMouseMode eMouseMode,
                      const kivplat::WindowOptions& rsOptions)
{
    static const char szPrefix[] = "KIV Engine - ";
    size_t iSize = strlen(szPrefix) + strlen(szTitle) + 1;
    char* szCaption = static_cast<char*>(malloc(iSize));
    if (!szCaption)
        return false;
    snprintf(szCaption, iSize, "%s%s", szPrefix, szTitle);
    bool bCreated = kivplat::CreateMainWindow(szCaption, iWidth, iHeight, rsOptions);
    free(szCaption);
    ghWnd = kivplat::RetMainWindowHandle();
    if (bCreated && eMouseMode != EKMM_AbsoluteWithSystemCursor)
        kivplat::ShowCursorCount(-1);
    return bCreated;
}

// A tap is kept down until the game has had a chance to see it: one fixed step where the game names its
// steps (KivNoteStep), else one read of any key. giKeyReads counts those chances.
static uint32_t giKeyReads = 0;
static uint32_t giKeyDownAtRead[Total_EKivKey] = {}; // giKeyReads when the key went down
static bool gbKeyLetGo[Total_EKivKey] = {};          // up already, kept down for the game to see
static int giKeysLetGo = 0;                          // how many gbKeyLetGo are set
static bool gbCountSteps = false;                    // the game names its steps

// The key of a virtual-key code, from the keys' one table; -1 for a code no key has.
static int KivKeyOfVirtualKey(int iCode)
{
    // The table turned round once, so that a message finds its key at once.
    struct SKeysOfCodes
    {
        signed char aiKey[256];
        SKeysOfCodes()
        {
            for (signed char& i : aiKey)
                i = -1;
            for (int i = 0; i < Total_EKivKey; ++i)
                if (giVirtualKeys[i] >= 0 && giVirtualKeys[i] < 256)
                    aiKey[giVirtualKeys[i]] = static_cast<signed char>(i);
        }
    };
    static const SKeysOfCodes sTable;
    return iCode >= 0 && iCode < 256 ? sTable.aiKey[iCode] : -1;
}

static void SetKeyFromCode(uint32_t iCode, bool bDown)
{
    int i = KivKeyOfVirtualKey(static_cast<int>(iCode));
    if (i < 0)
        return;
    if (bDown)
    {
        if (!gbKeyPressed[i] || gbKeyLetGo[i])
            giKeyDownAtRead[i] = giKeyReads;
        if (gbKeyLetGo[i])
            --giKeysLetGo;
        gbKeyPressed[i] = true;
        gbKeyLetGo[i] = false;
    }
    else if (giKeyDownAtRead[i] == giKeyReads)
    {
        if (!gbKeyLetGo[i])
            ++giKeysLetGo;
        gbKeyLetGo[i] = true;
    }
    else
        gbKeyPressed[i] = false;
}

// Down on the keyboard now, not only kept down for the game to see.
static bool RetIsHeld(int iKey)
{
    return gbKeyPressed[iKey] && !gbKeyLetGo[iKey];
}

void KivNoteKeyRead()
{
    if (!gbCountSteps)
        ++giKeyReads;
}

void KivSettleKeys()
{
    if (giKeysLetGo == 0)
        return;
    for (int i = 0; i < Total_EKivKey; ++i)
        if (gbKeyLetGo[i] && giKeyDownAtRead[i] != giKeyReads)
        {
            gbKeyPressed[i] = false;
            gbKeyLetGo[i] = false;
            --giKeysLetGo;
        }
}

void KivNoteStep()
{
    // Whether or not the step read a key, a tap has now been seen by one: it is up for the next.
    gbCountSteps = true;
    ++giKeyReads;
    KivSettleKeys();
}

void KivReleaseAllKeys()
{
    for (int i = 0; i < Total_EKivKey; ++i)
        gbKeyPressed[i] = gbKeyLetGo[i] = false;
    giKeysLetGo = 0;
}

void KivForgetSteps()
{
    gbCountSteps = false;
}

void WindowProc(kivplat::EMessage eMessage, uint32_t iParam)
{
    switch (eMessage)
    {
    case kivplat::EM_Destroy:
        gbRunning = false;
        ghWnd = nullptr;
        break;
    case kivplat::EM_SetFocus:
        gbActive = true;
        break;
    case kivplat::EM_KillFocus:
        // Keys released while the window is in the background must not stay down.
        KivReleaseAllKeys();
        gbActive = false;
        break;
    case kivplat::EM_KeyDown:
        // Presses, not the repeats of a held key.
        if ((iParam == 'P' && !RetIsHeld(EKivKey_P)) ||
            (gbKivEscapePauses && iParam == kivkey::Escape && !RetIsHeld(EKivKey_Escape)))
            ++giKivPauseKeyPresses;
        if (iParam == 'M' && !RetIsHeld(EKivKey_M))
            ++giKivMuteKeyPresses;
        if (iParam == 'Q' && !RetIsHeld(EKivKey_Q))
            ++giKivQuitKeyPresses;
        if (iParam >= 'A' && iParam <= 'Z' && giKivLetterPressed == 0 &&
            !RetIsHeld(EKivKey_A + static_cast<int>(iParam - 'A')))
            giKivLetterPressed = static_cast<int>(iParam);
        SetKeyFromCode(iParam, true);
        break;
    case kivplat::EM_ScreenModeKey:
        ++giKivScreenModeKeyPresses;
        break;
    case kivplat::EM_VolumeKey:
        giKivVolumeKeySteps += iParam ? 1 : -1;
        break;
    case kivplat::EM_KeyUp:
        SetKeyFromCode(iParam, false);
        break;
    case kivplat::EM_MouseMove:
        giMouseX = static_cast<int>(iParam & 0xFFFFu);
        giMouseY = static_cast<int>((iParam >> 16) & 0xFFFFu);
        break;
    case kivplat::EM_LButtonDown:
        gbKeyPressed[EKivKey_MouseLeft] = true;
        break;
    case kivplat::EM_LButtonUp:
        gbKeyPressed[EKivKey_MouseLeft] = false;
        break;
    case kivplat::EM_RButtonDown:
        gbKeyPressed[EKivKey_MouseRight] = true;
        break;
    case kivplat::EM_RButtonUp:
        gbKeyPressed[EKivKey_MouseRight] = false;
        break;
    }
}

bool CreateGraphicsDevice()
{
    gpDevice = kivplat::GfxDevice::Create();
    if (!gpDevice)
        return false;
    int iWidth = 0, iHeight = 0;
    kivplat::RetClientSize(iWidth, iHeight);
    gPresentParams.BackBufferWidth = static_cast<unsigned int>(iWidth);
    gPresentParams.BackBufferHeight = static_cast<unsigned int>(iHeight);
    return true;
}

void SetUpProjection(int iWidth, int iHeight)
{
    kivplat::Matrix matOrtho, matIdentity;
    kivplat::MatrixOrthoLH(matOrtho, static_cast<float>(iWidth), static_cast<float>(iHeight), 1.0f, 10.0f);
    kivplat::MatrixIdentity(matIdentity);
    gpDevice->SetTransform(kivplat::ET_Projection, matOrtho);
    gpDevice->SetTransform(kivplat::ET_View, matIdentity);
    gpDevice->SetTransform(kivplat::ET_World, matIdentity);
    // Blending (source alpha over inverse source alpha), texture x vertex colour and no culling are
    // the device's fixed behaviour.
}
