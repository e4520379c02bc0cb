// SPDX-License-Identifier: Zlib
// The engine's central object and the game's only door into it.
#ifndef CKIVSYSTEM_H
#define CKIVSYSTEM_H

#include "ckivcolour.h"
#include "kivkeys.h"
#include "ckivvector2.h"
#include "ikivrenderobject.h"
#include "kivsound.h"
#include "kivtexture.h"

#include <cstdint>

class CKivRenderManager;
class CKivSoundManager;
class CKivTextureManager;
class IKivTexture;
class IKivFont;
class IKivSound;

extern bool gbRunning;
extern bool gbActive;
// Exit code the entry point returns: 0, or non-zero after a failed start.
extern int giKivExitCode;

class CKivSystem
{
  public:
    CKivRenderManager* mpcRenderManager;
    CKivSoundManager* mpcSoundManager;
    CKivTextureManager* mpcTextureManager;
    float mfSecondsPerTick;
    int64_t miLastTime;
    EKivMouseMode meMouseMode;
    bool mbActive;

    CKivSystem(const char* szTitle, int iWidth, int iHeight, EKivMouseMode eMouseMode);
    ~CKivSystem();
    CKivSystem(const CKivSystem&) = delete;
    CKivSystem& operator=(const CKivSystem&) = delete;

    void RunFrame();
    float RetTimeSinceLastCall();
    bool RetShouldQuit() const { return !gbRunning; }

    IKivRenderTreeRef CreateRenderTree();
    void DestroyRenderTree(IKivRenderTreeRef pcTree);
    void SetActiveRenderTree(IKivRenderTreeRef pcTree);
    void SetClearColour(const IKivColour& rcColour);
    IKivSpriteRef CreateSprite();
    IKivSpriteRef CreateSprite(const CKivVector2& rcPosition, int iAlignment, IKivTexture* pcTexture);
    void DestroySprite(IKivSpriteRef pcSprite);
    IKivLineRef CreateLine();
    IKivLineRef CreateLine(const CKivVector2& rcStart, const CKivVector2& rcEnd, int bExtendEnds);
    void DestroyLine(IKivLineRef pcLine);
    IKivFont* CreateFont(int iHeight);
    IKivTextRef CreateText();
    IKivTextRef CreateText(const CKivVector2& rcPosition, int iAlignment, IKivFont* pcFont, const char* szText);
    void DestroyText(IKivTextRef pcText);
    IKivTexture* LoadTexture(const char* szName);
    IKivSound* LoadSound(const char* szName);

    // The comforts players expect, for a game that asks for them: P and Escape pause as a lost focus does
    // (pcPauseIndicator, hidden now, shows while paused), M mutes all sound, F11 and Alt+Enter toggle
    // full screen. Mute and full screen are kept in the user's settings (KivSetApplication).
    void EnablePlayerControls(IKivRenderObjectRef pcPauseIndicator);
    // Turns them off again (before the indicator goes), ending a pause.
    void DisablePlayerControls();
    bool RetIsPausedByPlayer() const { return mbPausedByPlayer; }

    bool RetIsKeyPressed(EKivKey eKey);
    // A key going down or up as the keyboard would send it, handled at once: for runs without a
    // keyboard (tests, replays). False for a key the engine does not track.
    bool InjectKey(EKivKey eKey, bool bDown);
    /// The mouse moved to a pixel of the drawing area, handled at once as InjectKey() handles a key.
    /// False for a point outside the area or no window.
    bool InjectMouseMove(int iX, int iY);
    /// Keeps a copy of every frame drawn from now on (or stops), so that a program without a screen
    /// can look at what it drew: RetFramePixel() and SaveFrame().
    void SetFrameCapture(bool bCapture);
    /// A pixel of the last frame drawn while capturing, as 0xAARRGGBB; 0 outside it or before one.
    uint32_t RetFramePixel(int iX, int iY) const;
    /// Writes the last frame drawn while capturing as a BMP file; false when there is none or the
    /// file could not be written.
    bool SaveFrame(const char* szFileName) const;
    // All sound silenced, or back, without touching the player's saved choice.
    void SetMuted(bool bMuted);
    bool RetIsMuted() const;
    CKivVector2 RetMousePositionAbsolute();
    CKivVector2 RetMousePositionRelativeSinceLastCall();

  private:
    // One pass of RunFrame's loop: messages, mouse, focus change, one frame.
    void ServiceOnce();
    void HandlePlayerKeys();

    bool mbPlayerControls = false;
    bool mbPausedByPlayer = false;
    IKivRenderObjectRef mpcPauseIndicator = nullptr;
};

#endif
