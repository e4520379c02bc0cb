// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ckivsystem"

#include "ckivsystem.h"
#include "ckivrendermanager.h"
#include "ckivsoundmanager.h"
#include "ckivtexturemanager.h"
#include "ckivinput.h"
#include "ckivwindow.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivplayer.h"
#include "kivstring.h"
#include "platform/kivaudio.h"
#include "platform/kivfont.h"
#include "platform/kivgfx.h"
#include "platform/kivplatform.h"

#include <cstdio>
#include <cstring>

// Starts and stops the engine and stands between the game and the render, sound and texture
// managers, passing creation and loading calls on to them. A frame goes through RunFrame, which
// pumps window messages, acts on the player's keys and renders, and stays there while the engine
// is inactive. The key counts and flags used on the way are globals. Start-up can end early with
// the managers still null and before gbRunning is set, so a caller must look at gbRunning before
// creating or loading anything.
bool gbRunning = false;
bool gbActive = true;
int giKivExitCode = 0;

CKivSystem::CKivSystem(const char* szTitle, int iWidth, int iHeight, EKivMouseMode eMouseMode)
{
    mpcRenderManager = nullptr;
    mpcSoundManager = nullptr;
    mpcTextureManager = nullptr;
    mfSecondsPerTick = 0.0f;
    miLastTime = 0;
    meMouseMode = eMouseMode;
    mbActive = true;
    // A process may run one engine after another (tests do): each starts with nothing held.
    ResetInputState();

    SetLogChannel("System");
    LogMessage("Initialising Kiv engine..");
    LogMessage("Version: Kiv Engine - Version 1.3");

    // The player's settings, and a scale asked for on the command line, which is kept once the window
    // shows what of it fits.
    SKivSettings sSettings = KivLoadSettings();
    bool bSaveScale = false;
    if (const char* szScale = KivRetCommandValue("scale"))
    {
        // Both fit and auto store scale 0, and bFit tells them apart. For auto the number is not
        // parsed, so iScale keeps its 0; auto or a number turns a saved fit off.
        bool bAuto = KivCompareNoCase(szScale, "auto") == 0;
        bool bFit = KivCompareNoCase(szScale, "fit") == 0;
        int iScale = 0;
        if (bFit)
        {
            // The window as large as fits; full screen fills the screen.
            sSettings.iScale = 0;
            sSettings.bFit = true;
            bSaveScale = true;
        }
        else if (bAuto || KivParseNumber(szScale, 0, 16, iScale))
        {
            sSettings.iScale = iScale;
            sSettings.bFit = false;
            bSaveScale = true;
        }
        else
        {
            LogMessage("Command word scale=%s ignored: give a whole number from 1 to 16, or 0, auto or fit",
                       szScale);
            KivNotify("scale=%.20s ignored: give 1 to 16, or fit", szScale);
        }
    }
    bool bSaveSettings = false;
    if (const char* szVolume = KivRetCommandValue("volume"))
    {
        int iVolume = 0;
        if (KivParseNumber(szVolume, 0, 100, iVolume))
        {
            sSettings.iVolume = iVolume;
            bSaveSettings = true;
        }
        else
        {
            LogMessage("Command word volume=%s ignored: give a whole number from 0 to 100", szVolume);
            KivNotify("volume=%.20s ignored: give 0 to 100", szVolume);
        }
    }
    if (const char* szSmooth = KivRetCommandValue("smooth"))
    {
        int iSmooth = 0;
        if (KivParseNumber(szSmooth, 0, 1, iSmooth))
        {
            sSettings.bSmooth = iSmooth == 1;
            bSaveSettings = true;
        }
        else
        {
            LogMessage("Command word smooth=%s ignored: give 0 or 1", szSmooth);
            KivNotify("smooth=%.20s ignored: give 0 or 1", szSmooth);
        }
    }
    SetSmoothMotion(sSettings.bSmooth);
    kivplat::WindowOptions sWindow;
    sWindow.iScale = sSettings.iScale;
    sWindow.bFullScreen = sSettings.bFullScreen;
    // This string has to outlive CreateMainWindow, because szIcon only points into its buffer.
    std::string sIcon = KivRetIconBitmap() ? KivRetDataPath(KivRetIconBitmap()) : std::string();
    sWindow.szIcon = sIcon.empty() ? nullptr : sIcon.c_str();
    kivplat::audio::SetMuted(sSettings.bMuted);
    kivplat::audio::SetVolume(sSettings.iVolume);
    kivplat::SetFitToOutput(sSettings.bFit);

    // A failed start is reported with its cause and ends the process with a non-zero code.
    if (!CreateMainWindow(szTitle, iWidth, iHeight, eMouseMode, sWindow))
    {
        SetLogChannel("System");
        LogMessage("Failed to create the main window (%s)", kivplat::LastError());
        giKivExitCode = 1;
        return;
    }
    if (!CreateGraphicsDevice())
    {
        SetLogChannel("System");
        LogMessage("Failed to create the graphics device (%s)", kivplat::LastError());
        giKivExitCode = 1;
        return;
    }
    SetUpProjection(iWidth, iHeight);
    // With 8 asked for and room for 5, the player is told and 5 goes into the settings, so a save
    // below stores the scale in use. A setting of 0 does not get here and is saved as 0.
    if (sSettings.iScale > kivplat::RetWindowScale())
    {
        SetLogChannel("System");
        LogMessage("Scale %d does not fit the desktop: %d is used", sSettings.iScale,
                   kivplat::RetWindowScale());
        KivNotify("SCALE %d DOES NOT FIT: %d IS USED", sSettings.iScale, kivplat::RetWindowScale());
        sSettings.iScale = kivplat::RetWindowScale();
    }
    if (bSaveScale || bSaveSettings)
        KivSaveSettings(sSettings);

    // Made after the device, which sprites and textures depend on: a sprite asks it for a vertex
    // buffer in its constructor.
    mpcRenderManager = new CKivRenderManager();
    mpcSoundManager = new CKivSoundManager();
    mpcTextureManager = new CKivTextureManager();

    if (meMouseMode == EKMM_Relative && CreateInput())
        SetUpMouse();

    uint64_t iFrequency = kivplat::RetCounterFrequency();
    miLastTime = static_cast<int64_t>(kivplat::RetCounter());
    // Divided in double and narrowed afterwards. With 10,000,000 counts a second this is
    // 0.0000001.
    mfSecondsPerTick = static_cast<float>(1.0 / static_cast<double>(iFrequency));
    SetLogChannel("System");
    LogMessage("Kiv engine initialised successfully");
    gbRunning = true;
}

CKivSystem::~CKivSystem()
{
    gbKivSmoothMotion = false;
    gpcKivTextsOnlyIn = nullptr;
    // The managers go before the device: the destructors of textures and sprites give their
    // resources back through gpDevice and skip that once it is null. Sprites may still hold
    // pointers to deleted textures for a while, but their destructor does not follow them.
    if (mpcTextureManager)
    {
        delete mpcTextureManager;
        mpcTextureManager = nullptr;
    }
    if (mpcSoundManager)
    {
        delete mpcSoundManager;
        mpcSoundManager = nullptr;
    }
    if (mpcRenderManager)
    {
        delete mpcRenderManager;
        mpcRenderManager = nullptr;
    }
    if (gpDevice)
    {
        gpDevice->SetStreamSource(nullptr);
        gpDevice->Release();
        gpDevice = nullptr;
        gpBoundTexture = nullptr;
    }
    ReleaseInput();
    // The window would end with the process; it goes here so that one process can start the engine again.
    kivplat::Shutdown();
    ghWnd = nullptr;
    gbRunning = false;
    gbActive = true;
    SetLogChannel("System");
    LogMessage("Kiv engine freed successfully");
}

void CKivSystem::EnablePlayerControls(IKivRenderObjectRef pcPauseIndicator)
{
    mbPlayerControls = true;
    mpcPauseIndicator = pcPauseIndicator;
    if (mpcPauseIndicator)
        mpcPauseIndicator->SetVisible(!mbActive);
    // Presses counted before the controls were turned on are dropped, so that they do not act now.
    giKivPauseKeyPresses = giKivMuteKeyPresses = giKivScreenModeKeyPresses = giKivQuitKeyPresses = 0;
    giKivVolumeKeySteps = 0;
    giKivLetterPressed = 0;
}

void CKivSystem::DisablePlayerControls()
{
    mbPlayerControls = false;
    // With this flag down, the next DispatchMessages finds the engine active again, provided the
    // window is, and resumes the sound.
    mbPausedByPlayer = false;
    mpcPauseIndicator = nullptr;
    gpcKivTextsOnlyIn = nullptr;
}

void CKivSystem::SetPausedByPlayer(bool bPaused)
{
    // A pause is refused while player controls are off. The sound and the indicator follow in the
    // next DispatchMessages.
    mbPausedByPlayer = mbPlayerControls && bPaused;
}

void CKivSystem::SetPauseChoices(const char* szKeys)
{
    snprintf(macPauseChoices, sizeof(macPauseChoices), "%s", szKeys ? szKeys : "");
    // Total_EKivKey stands for no choice, so one made under the old keys is forgotten.
    mePauseChoice = Total_EKivKey;
}

void CKivSystem::OfferKeys(const char* szOffers)
{
    snprintf(macOffers, sizeof(macOffers), "%s", szOffers ? szOffers : "");
}

EKivKey CKivSystem::TakePauseChoice()
{
    // Reading clears the choice, so it is handed out once; Total_EKivKey means that none was made.
    EKivKey eChoice = mePauseChoice;
    mePauseChoice = Total_EKivKey;
    return eChoice;
}

int CKivSystem::RetVolume() const
{
    return kivplat::audio::RetVolume();
}

bool CKivSystem::RetIsFullScreen() const
{
    return kivplat::RetIsFullScreen();
}

int CKivSystem::RetLargestWindowScale() const
{
    return kivplat::RetLargestWindowScale();
}

bool CKivSystem::ApplySettings(const SKivSettings& rsSettings)
{
    kivplat::audio::SetMuted(rsSettings.bMuted);
    kivplat::audio::SetVolume(rsSettings.iVolume);
    if (rsSettings.bFullScreen != kivplat::RetIsFullScreen())
        kivplat::SetFullScreen(rsSettings.bFullScreen);
    // The window is sized afresh only when its factor or fit changed.
    int iLargest = kivplat::RetLargestWindowScale();
    // A factor of 0 or less, or beyond the largest, counts as the largest: with room for 5, both 0
    // and 9 compare as 5. Only the comparison uses this; SetWindowScale and the saved settings get
    // the value as given.
    int iScale = rsSettings.iScale <= 0 || rsSettings.iScale > iLargest ? iLargest : rsSettings.iScale;
    if (rsSettings.bFit != kivplat::RetIsFitToOutput() || iScale != kivplat::RetWindowScale())
    {
        kivplat::SetFitToOutput(rsSettings.bFit);
        kivplat::SetWindowScale(rsSettings.iScale);
    }
    SetSmoothMotion(rsSettings.bSmooth);
    return KivSaveSettings(rsSettings);
}

void CKivSystem::SetEscapePauses(bool bPauses)
{
    gbKivEscapePauses = bPauses;
}

void CKivSystem::HandlePlayerKeys()
{
    // Taken and zeroed before the controls are tested, so presses made while they are off are
    // dropped and cannot act later.
    int iPause = giKivPauseKeyPresses, iMute = giKivMuteKeyPresses, iScreen = giKivScreenModeKeyPresses;
    int iQuit = giKivQuitKeyPresses, iVolume = giKivVolumeKeySteps, iLetter = giKivLetterPressed;
    giKivPauseKeyPresses = giKivMuteKeyPresses = giKivScreenModeKeyPresses = giKivQuitKeyPresses = 0;
    giKivVolumeKeySteps = 0;
    giKivLetterPressed = 0;
    if (!mbPlayerControls)
        return;
    // A choice on the pause screen ends the pause; the game acts on it in its next step.
    if (iLetter != 0 && mbPausedByPlayer && iPause % 2 == 0 && strchr(macPauseChoices, iLetter))
    {
        mbPausedByPlayer = false;
        // The letter C gives EKivKey_A + 2, which relies on the letters following one another in
        // the enum. The test for 0 above is needed because strchr would match the string's closing
        // zero. The return drops the other presses of this round.
        mePauseChoice = static_cast<EKivKey>(EKivKey_A + (iLetter - 'A'));
        return;
    }
#ifdef __EMSCRIPTEN__
    // A page is left by its tab: Q there would end the game with no way back but a reload.
    (void)iQuit;
#else
    // Q on the pause screen does what the close box does.
    if (iQuit > 0 && mbPausedByPlayer && iPause % 2 == 0)
        kivplat::RequestClose();
#endif
    // Only an odd number of presses changes anything: two since the last call cancel out. Mute and
    // full screen below count the same way.
    if (iPause % 2)
        mbPausedByPlayer = !mbPausedByPlayer;
    if (iMute % 2 || iScreen % 2 || iVolume != 0)
    {
        // Loaded anew, so that the settings these keys leave alone are written back as they were
        // saved.
        SKivSettings sSettings = KivLoadSettings();
        if (iMute % 2)
            kivplat::audio::SetMuted(!kivplat::audio::RetIsMuted());
        // A step is ten points, so two steps up from 50 ask for 70.
        if (iVolume != 0)
            kivplat::audio::SetVolume(kivplat::audio::RetVolume() + 10 * iVolume);
        // Read back, as are the mute and screen states below, so that what is saved is what took
        // effect.
        sSettings.iVolume = kivplat::audio::RetVolume();
        if (iScreen % 2)
            kivplat::SetFullScreen(!kivplat::RetIsFullScreen());
        sSettings.bMuted = kivplat::audio::RetIsMuted();
        sSettings.bFullScreen = kivplat::RetIsFullScreen();
        KivSaveSettings(sSettings);
        // What the keys did, on screen; full screen shows for itself.
        if (iVolume != 0)
            KivNotify(sSettings.bMuted ? "VOLUME %d%%  (MUTED)" : "VOLUME %d%%", sSettings.iVolume);
        else if (iMute % 2)
            KivNotify(sSettings.bMuted ? "MUTED" : "SOUND ON");
    }
}

void CKivSystem::DispatchMessages()
{
    KivSettleKeys();
    // The order counts: messages come in before HandlePlayerKeys takes the key counts, and that
    // runs before the pause state is worked out, so a key press takes effect in the same call.
    kivplat::PumpMessages(WindowProc);
    ReadMouse(meMouseMode);
    HandlePlayerKeys();
    // A pause asked for by the player is a lost focus in all but name, and either shows the indicator.
    bool bActive = gbActive && !mbPausedByPlayer;
    // Acts on a change only, so the sound and the indicator are switched once and not on every
    // frame.
    if (bActive != mbActive)
    {
        if (mpcSoundManager)
            mpcSoundManager->SetPaused(!bActive);
        if (mpcPauseIndicator)
            mpcPauseIndicator->SetVisible(!bActive);
        mbActive = bActive;
        // Only the pause screen's texts are drawn while it shows.
        gpcKivTextsOnlyIn = !bActive && mpcPauseIndicator ? mpcPauseIndicator->RetRenderObject() : nullptr;
    }
    // During the player's pause an empty list is passed on; macOffers keeps its text, so the
    // offers return with the game. The platform is called only when the text or the pause flag
    // differs from what it last got.
    const char* szOffers = mbPausedByPlayer ? "" : macOffers;
    if (mbPausedByPlayer != mbOffersPaused || strcmp(szOffers, macOffersShown) != 0)
    {
        snprintf(macOffersShown, sizeof(macOffersShown), "%s", szOffers);
        mbOffersPaused = mbPausedByPlayer;
        kivplat::ShowTouchChoices(macOffersShown, mbOffersPaused);
    }
}

void CKivSystem::ServiceOnce()
{
    DispatchMessages();
    if (mpcRenderManager)
        mpcRenderManager->Render();
}

// Call this when the step's moves are done, since the places are noted as they stand. With smooth
// motion off only KivNoteStep runs.
void CKivSystem::EndStep()
{
    KivNoteStep();
    if (gbKivSmoothMotion && mpcRenderManager)
        mpcRenderManager->NoteStepPlaces();
}

void CKivSystem::SetSmoothMotion(bool bSmooth)
{
    // Noted afresh from the next step: places from before it was turned on are stale.
    if (bSmooth && !gbKivSmoothMotion && mpcRenderManager)
        mpcRenderManager->ForgetStepPlaces();
    gbKivSmoothMotion = bSmooth;
}

bool CKivSystem::RetSmoothMotion() const
{
    return gbKivSmoothMotion;
}

void CKivSystem::SetStepFraction(float fFraction)
{
    // Kept within 0 and 1: -0.2 gives 0, 1.7 gives 1, and a NaN fails the first test and gives 0.
    // At 1 a sprite drawn in between is at its newest place, at 0 where it was a step earlier.
    gfKivStepFraction = fFraction > 0.0f ? (fFraction < 1.0f ? fFraction : 1.0f) : 0.0f;
}

// Returns after one pass while active. Otherwise it stays in the loop, still pumping and drawing
// up to about ten times a second, until the engine is active again or gbRunning falls.
void CKivSystem::RunFrame()
{
    for (;;)
    {
        ServiceOnce();
        if (!mbActive)
        {
            kivplat::SleepMilliseconds(100);
            // The result is dropped on purpose: the call moves miLastTime on, so the time spent
            // paused does not reach the game as one long step.
            RetTimeSinceLastCall();
        }
        if (mbActive || !gbRunning)
            return;
    }
}

// A call starts the next interval, so two callers would split the time between them. The
// subtraction is done on whole counts, because a float cannot hold a large counter exactly. At
// 10,000,000 counts a second, 200,000 counts give 0.02 seconds.
float CKivSystem::RetTimeSinceLastCall()
{
    int64_t iNow = static_cast<int64_t>(kivplat::RetCounter());
    int64_t iDelta = iNow - miLastTime;
    float fSeconds = static_cast<float>(static_cast<float>(iDelta) * mfSecondsPerTick);
    miLastTime = iNow;
    return fSeconds;
}

IKivRenderTreeRef CKivSystem::CreateRenderTree()
{
    return mpcRenderManager->CreateRenderTree();
}

void CKivSystem::DestroyRenderTree(IKivRenderTreeRef pcTree)
{
    mpcRenderManager->DestroyRenderTree(pcTree);
}

void CKivSystem::SetActiveRenderTree(IKivRenderTreeRef pcTree)
{
    mpcRenderManager->SetActiveRenderTree(pcTree);
}

void CKivSystem::SetClearColour(const IKivColour& rcColour)
{
    mpcRenderManager->SetClearColour(rcColour);
}

IKivSpriteRef CKivSystem::CreateSprite()
{
    return mpcRenderManager->CreateSprite();
}

IKivSpriteRef CKivSystem::CreateSprite(const CKivVector2& rcPosition, int iAlignment, IKivTexture* pcTexture)
{
    IKivSpriteRef pcSprite = mpcRenderManager->CreateSprite();
    if (pcSprite)
    {
        pcSprite->SetPosition(rcPosition);
        pcSprite->SetAlignment(iAlignment);
        // Last, so that the alignment offsets come from the texture's size.
        pcSprite->SetTexture(pcTexture);
    }
    return pcSprite;
}

void CKivSystem::DestroySprite(IKivSpriteRef pcSprite)
{
    mpcRenderManager->DestroySprite(pcSprite);
}

IKivLineRef CKivSystem::CreateLine()
{
    return mpcRenderManager->CreateLine();
}

IKivLineRef CKivSystem::CreateLine(const CKivVector2& rcStart, const CKivVector2& rcEnd, int bExtendEnds)
{
    IKivLineRef pcLine = mpcRenderManager->CreateLine();
    if (pcLine)
    {
        pcLine->SetPoints(rcStart, rcEnd);
        pcLine->SetExtendEnds(bExtendEnds);
    }
    return pcLine;
}

void CKivSystem::DestroyLine(IKivLineRef pcLine)
{
    mpcRenderManager->DestroyLine(pcLine);
}

IKivFont* CKivSystem::CreateFont(int iHeight)
{
    return mpcRenderManager->CreateFont(iHeight);
}

IKivTextRef CKivSystem::CreateText()
{
    return mpcRenderManager->CreateText();
}

IKivTextRef CKivSystem::CreateText(const CKivVector2& rcPosition, int iAlignment, IKivFont* pcFont,
                                   const char* szText)
{
    IKivTextRef pcText = mpcRenderManager->CreateText();
    if (pcText)
    {
        pcText->SetPosition(rcPosition);
        pcText->SetAlignment(iAlignment);
        pcText->SetFont(pcFont);
        pcText->SetText(szText);
    }
    return pcText;
}

void CKivSystem::DestroyText(IKivTextRef pcText)
{
    mpcRenderManager->DestroyText(pcText);
}

IKivTexture* CKivSystem::LoadTexture(const char* szName)
{
    return mpcTextureManager->LoadTexture(szName);
}

IKivSound* CKivSystem::LoadSound(const char* szName)
{
    return mpcSoundManager->LoadSound(szName, 50);
}

bool CKivSystem::RetIsKeyPressed(EKivKey eKey)
{
    KIV_ASSERT(eKey >= 0 && eKey < Total_EKivKey, "Unknown key value passed to RetIsKeyPressed");
    // Tested again beside the assert, so that a bad key reads as not pressed and does not index
    // gbKeyPressed.
    if (eKey < 0 || eKey >= Total_EKivKey)
        return false;
    KivNoteKeyRead();
    return gbKeyPressed[eKey];
}

// True means that the key value was in range, not that a state changed: F10 returns true with
// nothing sent.
bool CKivSystem::InjectKey(EKivKey eKey, bool bDown)
{
    if (eKey < 0 || eKey >= Total_EKivKey)
        return false;
    // Straight into the key state, where the window's messages put it.
    if (eKey == EKivKey_MouseLeft)
        WindowProc(bDown ? kivplat::EM_LButtonDown : kivplat::EM_LButtonUp, 0);
    else if (eKey == EKivKey_MouseRight)
        WindowProc(bDown ? kivplat::EM_RButtonDown : kivplat::EM_RButtonUp, 0);
    else if (eKey != EKivKey_F10) // the system's key, as on the keyboard: no key state changes
    {
        // F11 sends the screen mode message on the press alone, ahead of the ordinary key message,
        // which follows for press and release.
        if (eKey == EKivKey_F11 && bDown)
            WindowProc(kivplat::EM_ScreenModeKey, 0);
        WindowProc(bDown ? kivplat::EM_KeyDown : kivplat::EM_KeyUp,
                   static_cast<uint32_t>(giVirtualKeys[eKey]));
    }
    return true;
}

bool CKivSystem::InjectMouseMove(int iX, int iY)
{
    int iW = 0, iH = 0;
    kivplat::RetClientSize(iW, iH);
    if (iX < 0 || iY < 0 || iX >= iW || iY >= iH)
        return false;
    // The low 16 bits carry x and the high ones y: (10, 20) is packed as 20 * 65536 + 10 =
    // 1310730.
    WindowProc(kivplat::EM_MouseMove,
               (static_cast<uint32_t>(iX) & 0xFFFFu) | ((static_cast<uint32_t>(iY) & 0xFFFFu) << 16));
    return true;
}

void CKivSystem::SetFrameCapture(bool bCapture)
{
    if (gpDevice)
        gpDevice->SetFrameCapture(bCapture);
}

uint32_t CKivSystem::RetFramePixel(int iX, int iY) const
{
    return gpDevice ? gpDevice->RetCapturedPixel(iX, iY) : 0;
}

bool CKivSystem::SaveFrame(const char* szFileName) const
{
    return gpDevice && szFileName && gpDevice->SaveCapturedFrame(szFileName);
}

void CKivSystem::SetMuted(bool bMuted)
{
    kivplat::audio::SetMuted(bMuted);
}

bool CKivSystem::RetIsMuted() const
{
    return kivplat::audio::RetIsMuted();
}

CKivVector2 CKivSystem::RetMousePositionAbsolute()
{
    // The condition's text is reported letter for letter, its missing blank included.
    // clang-format off
    KIV_ASSERT(meMouseMode == EKMM_AbsoluteWithSystemCursor|| meMouseMode == EKMM_Absolute,
               "Trying to read absolute mouse movement when mouse set to relative");
    // clang-format on
    return CKivVector2(static_cast<float>(giMouseX), static_cast<float>(giMouseY));
}

CKivVector2 CKivSystem::RetMousePositionRelativeSinceLastCall()
{
    KIV_ASSERT(meMouseMode == EKMM_Relative,
               "Trying to read relative mouse movement when mouse set to absolute");
    // The deltas are read but not cleared here: a second call before they are refreshed returns
    // the same movement.
    return CKivVector2(static_cast<float>(giMouseDeltaX), static_cast<float>(giMouseDeltaY));
}
