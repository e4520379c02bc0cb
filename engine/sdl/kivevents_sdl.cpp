// SPDX-License-Identifier: Zlib
// The window's messages from SDL's events: keys by virtual-key code, focus, the close box, the mouse.
#include "kivplatform.h"
#include "kivplatform_internal.h"
#include "kivkeycodes.h"

namespace kivplat
{
// Virtual-key code of an SDL key code, 0 when it has none.
static int VirtualKeyFromKeycode(int32_t iKeycode)
{
    if (iKeycode >= SDLK_a && iKeycode <= SDLK_z)
        return 'A' + (iKeycode - SDLK_a);
    if (iKeycode >= SDLK_0 && iKeycode <= SDLK_9)
        return '0' + (iKeycode - SDLK_0);
    if (iKeycode >= SDLK_F1 && iKeycode <= SDLK_F12)
        return kivkey::F1 + (iKeycode - SDLK_F1);
    switch (iKeycode)
    {
    case SDLK_ESCAPE:
        return kivkey::Escape;
    case SDLK_TAB:
        return kivkey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return kivkey::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return kivkey::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return kivkey::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return kivkey::Alt;
    case SDLK_SPACE:
        return kivkey::Space;
    case SDLK_LEFT:
        return kivkey::Left;
    case SDLK_UP:
        return kivkey::Up;
    case SDLK_RIGHT:
        return kivkey::Right;
    case SDLK_DOWN:
        return kivkey::Down;
    case SDLK_BACKSPACE:
        return kivkey::Backspace;
    case SDLK_PAUSE:
        return kivkey::Pause;
    case SDLK_PAGEUP:
        return kivkey::PageUp;
    case SDLK_PAGEDOWN:
        return kivkey::PageDown;
    case SDLK_END:
        return kivkey::End;
    case SDLK_HOME:
        return kivkey::Home;
    case SDLK_INSERT:
        return kivkey::Insert;
    case SDLK_DELETE:
        return kivkey::Delete;
    default:
        return 0;
    }
}

static void HandleKey(const SDL_KeyboardEvent& sKey, bool bDown, MessageProc pfnProc)
{
    // F11 and Alt+Enter ask for the other screen mode, once per press.
    if (bDown && !sKey.repeat &&
        (sKey.keysym.sym == SDLK_F11 || ((sKey.keysym.mod & KMOD_ALT) && (sKey.keysym.sym == SDLK_RETURN ||
                                                                          sKey.keysym.sym == SDLK_KP_ENTER))))
        pfnProc(EM_ScreenModeKey, 0);
    // Minus and plus (or equals, plus's key without Shift), on the main keys or the keypad.
    if (bDown && !sKey.repeat && !(sKey.keysym.mod & KMOD_ALT))
    {
        switch (sKey.keysym.sym)
        {
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            pfnProc(EM_VolumeKey, 0);
            break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            pfnProc(EM_VolumeKey, 1);
            break;
        default:
            break;
        }
    }
    // Keys with Alt held, Alt itself and F10 are system keys: they never reach key-down or key-up.
    if ((sKey.keysym.mod & KMOD_ALT) || sKey.keysym.sym == SDLK_F10 || sKey.keysym.sym == SDLK_LALT ||
        sKey.keysym.sym == SDLK_RALT)
        return;
    int iVirtualKey = VirtualKeyFromKeycode(sKey.keysym.sym);
    if (iVirtualKey == 0)
        return;
    pfnProc(bDown ? EM_KeyDown : EM_KeyUp, static_cast<uint32_t>(iVirtualKey));
}

void PumpMessages(MessageProc pfnProc)
{
#ifdef __EMSCRIPTEN__
    // The page's focus is the canvas's: keys typed elsewhere on the page are not the game's.
    static bool s_bFocused = true;
    bool bFocused = web::RetHasFocus();
    if (bFocused != s_bFocused)
        pfnProc(bFocused ? EM_SetFocus : EM_KillFocus, 0);
    s_bFocused = bFocused;
#endif
    SDL_Event sEvent;
    while (SDL_PollEvent(&sEvent))
    {
        switch (sEvent.type)
        {
        case SDL_QUIT:
            if (RetHasMainWindow())
            {
                CloseMainWindow();
                pfnProc(EM_Destroy, 0);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (sEvent.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                // The close box ends the window; its end is what tells the engine to quit.
                if (RetHasMainWindow())
                {
                    CloseMainWindow();
                    pfnProc(EM_Destroy, 0);
                }
                break;
#ifndef __EMSCRIPTEN__
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                pfnProc(EM_SetFocus, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                pfnProc(EM_KillFocus, 0);
                break;
#endif
            default:
                break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandlePadEvent(sEvent, pfnProc);
            break;
        case SDL_KEYDOWN:
            HandleKey(sEvent.key, true, pfnProc);
            break;
        case SDL_KEYUP:
            HandleKey(sEvent.key, false, pfnProc);
            break;
        case SDL_MOUSEMOTION:
        {
            int iW = 0, iH = 0, iLeft = 0, iTop = 0, iShownW = 1, iShownH = 1;
            RetClientSize(iW, iH);
            RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
            if (sEvent.motion.x < iLeft || sEvent.motion.y < iTop || iShownW <= 0 || iShownH <= 0)
                break;
            // Back to the area's own pixels, however it is scaled on screen.
            int iX = (sEvent.motion.x - iLeft) * iW / iShownW, iY = (sEvent.motion.y - iTop) * iH / iShownH;
            // Only movement over the client area is reported.
            if (iX >= 0 && iY >= 0 && iX < iW && iY < iH)
                pfnProc(EM_MouseMove, (static_cast<uint32_t>(iX) & 0xFFFFu) |
                                          ((static_cast<uint32_t>(iY) & 0xFFFFu) << 16));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            bool bDown = sEvent.type == SDL_MOUSEBUTTONDOWN;
            if (sEvent.button.button == SDL_BUTTON_LEFT)
                pfnProc(bDown ? EM_LButtonDown : EM_LButtonUp, 0);
            else if (sEvent.button.button == SDL_BUTTON_RIGHT)
                pfnProc(bDown ? EM_RButtonDown : EM_RButtonUp, 0);
            break;
        }
        default:
            break;
        }
    }
}
} // namespace kivplat
