// SPDX-License-Identifier: Zlib
/// @file
/// The engine's central object and the game's only door into it.
#ifndef CKIVSYSTEM_H
#define CKIVSYSTEM_H

#include "ckivcolour.h"
#include "kivkeys.h"
#include "ckivvector2.h"
#include "ikivrenderobject.h"
#include "kivsound.h"
#include "kivtexture.h"
#include "kivplayer.h"

#include <cstdint>

class CKivRenderManager;
class CKivSoundManager;
class CKivTextureManager;
class IKivTexture;
class IKivFont;
class IKivSound;

/// True from a successful start of the system until its window closes (close box, Q on the pause
/// screen) or the system is destroyed; CKivSystem::RetShouldQuit() is its negation.
extern bool gbRunning;
/// Whether the window has the focus; false while it is in the background.
extern bool gbActive;
/// Exit code the entry point returns: 0, or non-zero after a failed start.
extern int giKivExitCode;

/// The engine: the window, its drawing and sound, the keyboard and mouse, and the clock. A game makes
/// one, calls RunFrame() once a turn until RetShouldQuit(), and deletes it, which destroys every
/// object, texture, font and sound it made. One system at a time; a process may make another once the
/// first is gone.
///
/// Everything a Create or Load call returns belongs to the system. Sprites, lines, texts and trees may
/// go earlier through the matching Destroy call; textures, fonts and sounds stay until the system goes.
class CKivSystem
{
  public:
    CKivRenderManager* mpcRenderManager;   ///< Engine-side: owner of every tree, sprite, line, text and font.
    CKivSoundManager* mpcSoundManager;     ///< Engine-side: owner of every sound.
    CKivTextureManager* mpcTextureManager; ///< Engine-side: owner of every texture.
    float mfSecondsPerTick;                ///< Engine-side: the clock's resolution.
    int64_t miLastTime;                    ///< Engine-side: the clock when RetTimeSinceLastCall() last read it.
    EKivMouseMode meMouseMode;             ///< How the mouse is read, as the constructor was given it.
    bool mbActive;                         ///< False while the game is paused or in the background.

    /// Opens a window titled "KIV Engine - " followed by @p szTitle, its drawing area @p iWidth by
    /// @p iHeight pixels: the game's coordinates, whatever size the window is shown at. It starts the
    /// clock, sound (a game without audio goes on in silence) and the mouse in @p eMouseMode, and
    /// reads the player's settings (KivSetApplication() comes first) and the command words "scale=N"
    /// and "volume=N". A failed start is logged with its cause: RetShouldQuit() is then true at once and
    /// giKivExitCode 1, and the system is good for nothing but delete.
    CKivSystem(const char* szTitle, int iWidth, int iHeight, EKivMouseMode eMouseMode);
    /// Destroys every sprite, line, text, tree, font, texture and sound still there, so that every
    /// reference to them goes stale, and closes the window.
    ~CKivSystem();
    /// Not copied: there is one engine.
    CKivSystem(const CKivSystem&) = delete;
    /// Not copied: there is one engine.
    CKivSystem& operator=(const CKivSystem&) = delete;

    /// One turn of the engine: takes the window's messages (keys, mouse, focus, close), handles the
    /// player controls, then draws the active tree and shows it, which may wait for the screen's
    /// refresh. While the game is paused or in the background it does not return: it keeps the window
    /// served, ten times a second, with sound paused, until the game is active again or the window
    /// closes; that time is not counted by RetTimeSinceLastCall().
    void RunFrame();
    /// Real seconds since the last call (the first call: since the system was made), not counting a
    /// pause that RunFrame() sat out. Feed it to a fixed-step loop rather than moving things by it.
    float RetTimeSinceLastCall();
    /// Takes the window's messages now and handles the player controls, as RunFrame() does first. Call
    /// it at the start of a turn, before its fixed steps, so that a key pressed while the last frame
    /// waited for the screen reaches the very next step. Key states change only here and in
    /// RunFrame(), never during a step.
    void DispatchMessages();
    /// Tells the engine that one fixed step of the game has run. From the first call on, a key pressed
    /// and let go between two steps is down for exactly the next step and up after it, whether or not
    /// that step read it (before, it stays down until the game reads any key). With smooth motion on,
    /// it also notes where every sprite and line stands.
    void EndStep();
    /// Smooth motion: each frame draws every sprite and line that moved in the last step between its
    /// places at the last two steps, as far along as SetStepFraction() says, so that motion does not
    /// stop for a frame when frames come faster than steps. What the steps compute is the same; off
    /// (the default), everything is drawn where it stands. The setting "smooth" and the command words
    /// "smooth" and "smooth=0|1" set it at the start.
    void SetSmoothMotion(bool bSmooth);
    /// True while smooth motion is on.
    bool RetSmoothMotion() const;
    /// How far the clock is into the next step, 0 to 1 (clamped), for smooth motion's frames: call it
    /// before RunFrame(). Drawn at 1, everything stands where the last step left it.
    void SetStepFraction(float fFraction);
    /// True once the window has closed, or after a failed start: time to leave the game's loop.
    bool RetShouldQuit() const { return !gbRunning; }

    /// A new, empty, visible tree of layer 0. It is drawn when it is the active tree or lies in it.
    IKivRenderTreeRef CreateRenderTree();
    /// Destroys a tree; the objects in it leave it and live on. When it was the active tree, frames
    /// show the clear colour alone. A null or stale reference is reported and nothing happens.
    void DestroyRenderTree(IKivRenderTreeRef pcTree);
    /// The tree each frame draws, everything in it and in the trees it holds. A null or stale reference
    /// draws nothing but the clear colour.
    void SetActiveRenderTree(IKivRenderTreeRef pcTree);
    /// The colour each frame starts from, behind everything drawn; opaque blue until set.
    void SetClearColour(const IKivColour& rcColour);
    /// A new sprite with the defaults IKivSprite lists, in no tree: add it to one to draw it.
    IKivSpriteRef CreateSprite();
    /// A new sprite at @p rcPosition with that alignment (see IKivSprite::SetAlignment()) and texture
    /// (null: none yet), in no tree.
    IKivSpriteRef CreateSprite(const CKivVector2& rcPosition, int iAlignment, IKivTexture* pcTexture);
    /// Destroys a sprite, taking it out of its tree; every copy of the reference goes stale. A null or
    /// stale reference is reported and nothing happens.
    void DestroySprite(IKivSpriteRef pcSprite);
    /// A new line with the defaults IKivLine lists, in no tree.
    IKivLineRef CreateLine();
    /// A new line from @p rcStart to @p rcEnd, its ends extended when @p bExtendEnds is non-zero (see
    /// IKivLine::SetExtendEnds()), in no tree.
    IKivLineRef CreateLine(const CKivVector2& rcStart, const CKivVector2& rcEnd, int bExtendEnds);
    /// Destroys a line, as DestroySprite() destroys a sprite.
    void DestroyLine(IKivLineRef pcLine);
    /// A font of the engine's bold face whose lines are @p iHeight pixels tall, ascent and descent
    /// (1 to 1000; any other draws nothing). Its file is the TrueType face in the data folder's Fonts/
    /// folder; without it texts draw nothing. One font is made for each height and kept until the
    /// system goes: a second call with the same height returns the same font. Never null.
    IKivFont* CreateFont(int iHeight);
    /// A new text with the defaults IKivText lists, in no tree.
    IKivTextRef CreateText();
    /// A new text at @p rcPosition with that alignment (see IKivText::SetAlignment()), font and string
    /// (copied), in no tree.
    IKivTextRef CreateText(const CKivVector2& rcPosition, int iAlignment, IKivFont* pcFont, const char* szText);
    /// Destroys a text, as DestroySprite() destroys a sprite.
    void DestroyText(IKivTextRef pcText);
    /// The texture of a BMP file, @p szName a path in the data folder (KivRetDataPath()), or a rooted
    /// one. Opaque magenta (255, 0, 255) pixels become transparent. Each name (in any letter case) is
    /// loaded once and the same texture returned after. A file that does not load is logged, and a 0
    /// by 0 texture returned that draws nothing: never null. The system owns it.
    IKivTexture* LoadTexture(const char* szName);
    /// The sound of a WAV file (8 or 16 bits, mono or stereo), @p szName a path in the data folder
    /// (KivRetDataPath()), or a rooted one. Each name (in any letter case) is loaded once and the same
    /// sound returned after. A file that does not load is logged, and a sound returned that plays
    /// nothing: never null. The system owns it.
    IKivSound* LoadSound(const char* szName);

    /// The comforts players expect, for a game that asks for them: P and Escape pause as a lost focus does
    /// (pcPauseIndicator, hidden now, shows while paused), M mutes all sound, F11 and Alt+Enter toggle
    /// full screen. Mute and full screen are kept in the user's settings (KivSetApplication).
    /// Minus and Plus also step the master volume by 10 per cent (kept too), and Q while paused closes
    /// the window. The indicator may be any render object, a tree of them included, or null.
    void EnablePlayerControls(IKivRenderObjectRef pcPauseIndicator);
    /// Turns them off again (before the indicator goes), ending a pause.
    void DisablePlayerControls();
    /// Whether Escape pauses (the default); a screen that takes Escape as "back" turns it off while it
    /// shows, and reads the key as any other.
    void SetEscapePauses(bool bPauses);
    /// Whether the player has paused the game with P or Escape.
    bool RetIsPausedByPlayer() const { return mbPausedByPlayer; }
    /// Pauses as P does, or ends the pause: for a game that comes back to its pause screen.
    void SetPausedByPlayer(bool bPaused);
    /// Letter keys (capitals, "RT") that, pressed on the pause screen, end the pause and are handed to
    /// the game through TakePauseChoice(); null or "" for none. While paused, texts outside the pause
    /// indicator are not drawn, so that nothing beneath reads over it.
    void SetPauseChoices(const char* szKeys);
    /// The key chosen on the pause screen since the last call (EKivKey_A to EKivKey_Z), or
    /// Total_EKivKey for none.
    EKivKey TakePauseChoice();
    /// The keys a screen with no keyboard offers as buttons while the game's question shows, as
    /// "Y:Yes N:No" (a capital letter, a colon and a one-word label each); null or "" for none. A
    /// pause hides them. Only the page in a browser shows them.
    void OfferKeys(const char* szOffers);

    /// The master volume in per cent, 0 to 100, as set, muted or not.
    int RetVolume() const;
    /// Full screen now.
    bool RetIsFullScreen() const;
    /// The largest whole factor of the drawing area that fits the desktop, at least 1.
    int RetLargestWindowScale() const;
    /// Applies the settings that are the engine's (mute, volume, full screen, the window's scale and
    /// fit, smooth motion) at once, and saves them all, the steering keys as given, to settings.txt.
    /// False when they could not be saved.
    bool ApplySettings(const SKivSettings& rsSettings);

    /// Whether the key or mouse button is down, as of the last RunFrame() or InjectKey(). A key tapped
    /// and let go between two turns still reads as down until the game has read any key once, so that
    /// no tap is lost. Every key reads as up after the window loses the focus. A value outside EKivKey
    /// is reported and reads as up.
    bool RetIsKeyPressed(EKivKey eKey);
    /// A key going down or up as the keyboard would send it, handled at once: for runs without a
    /// keyboard (tests, replays). False for a key the engine does not track. The mouse buttons go down
    /// and up as the mouse would send them. Player-control keys (P, M, F11) act as if typed.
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
    /// All sound silenced, or back, without touching the player's saved choice.
    void SetMuted(bool bMuted);
    /// Whether all sound is muted, by SetMuted(), the M key or the player's settings.
    bool RetIsMuted() const;
    /// The mouse's last position over the drawing area, in its pixels from the top-left corner whatever
    /// the window's scale; a mouse off the area leaves the last position inside. (0, 0) until it moves.
    /// Asking in EKMM_Relative is reported.
    CKivVector2 RetMousePositionAbsolute();
    /// In EKMM_Relative, how far the mouse moved, in pixels, as the last RunFrame() read it: each call
    /// within one turn gives the same. Asking in another mode is reported, and gives (0, 0).
    CKivVector2 RetMousePositionRelativeSinceLastCall();

  private:
    // One pass of RunFrame's loop: messages, mouse, focus change, one frame.
    void ServiceOnce();
    void HandlePlayerKeys();

    bool mbPlayerControls = false;
    bool mbPausedByPlayer = false;
    IKivRenderObjectRef mpcPauseIndicator = nullptr;
    char macPauseChoices[27] = {};
    EKivKey mePauseChoice = Total_EKivKey;
    char macOffers[64] = {};
    // What the platform was last told, so that it hears of changes only.
    char macOffersShown[64] = {};
    bool mbOffersPaused = false;
};

#endif
