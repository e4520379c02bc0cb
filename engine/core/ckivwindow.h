// SPDX-License-Identifier: Zlib
// The main window, its message procedure, the graphics device and the projection.
#ifndef CKIVWINDOW_H
#define CKIVWINDOW_H

#include "ckivinput.h"
#include "platform/kivgfx.h"
#include "platform/kivplatform.h"

struct SKivPresentParams
{
    unsigned int BackBufferWidth;
    unsigned int BackBufferHeight;
};

extern void* ghWnd;
extern kivplat::GfxDevice* gpDevice;
extern SKivPresentParams gPresentParams;
// The texture last set on stage 0 by a texture's Bind, or null (lines clear it).
extern kivplat::Texture* gpBoundTexture;

bool CreateMainWindow(const char* szTitle, int iWidth, int iHeight, EKivMouseMode eMouseMode,
                      const kivplat::WindowOptions& rsOptions);
void WindowProc(kivplat::EMessage eMessage, uint32_t iParam);
// Keys of the player's comforts, pressed since the system last looked (P or Escape, M, F11 or Alt+Enter,
// and Q, which quits only while the player has paused).
extern int giKivPauseKeyPresses, giKivMuteKeyPresses, giKivScreenModeKeyPresses, giKivQuitKeyPresses;
// Escape pauses as P does; off while a screen takes Escape as "back".
extern bool gbKivEscapePauses;
// Plus presses less minus presses since the system last looked: steps of 10 % of the volume.
extern int giKivVolumeKeySteps;
// The first letter key pressed since the system last looked ('A' to 'Z'), or 0: a choice on the pause
// screen.
extern int giKivLetterPressed;
bool CreateGraphicsDevice();
void SetUpProjection(int iWidth, int iHeight);

#endif
