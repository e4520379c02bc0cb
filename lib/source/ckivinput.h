// SPDX-License-Identifier: Zlib
// Keyboard and mouse state: the keys the engine tracks, their virtual-key codes, and the mouse.
#ifndef CKIVINPUT_H
#define CKIVINPUT_H

enum EKivKey : int
{
    EKivKey_A,
    EKivKey_B,
    EKivKey_C,
    EKivKey_D,
    EKivKey_E,
    EKivKey_F,
    EKivKey_G,
    EKivKey_H,
    EKivKey_I,
    EKivKey_J,
    EKivKey_K,
    EKivKey_L,
    EKivKey_M,
    EKivKey_N,
    EKivKey_O,
    EKivKey_P,
    EKivKey_Q,
    EKivKey_R,
    EKivKey_S,
    EKivKey_T,
    EKivKey_U,
    EKivKey_V,
    EKivKey_W,
    EKivKey_X,
    EKivKey_Y,
    EKivKey_Z,
    EKivKey_0,
    EKivKey_1,
    EKivKey_2,
    EKivKey_3,
    EKivKey_4,
    EKivKey_5,
    EKivKey_6,
    EKivKey_7,
    EKivKey_8,
    EKivKey_9,
    EKivKey_Escape,
    EKivKey_Tab,
    EKivKey_Return,
    EKivKey_Shift,
    EKivKey_Control,
    EKivKey_Space,
    EKivKey_Left,
    EKivKey_Up,
    EKivKey_Right,
    EKivKey_Down,
    EKivKey_F1,
    EKivKey_F2,
    EKivKey_F3,
    EKivKey_F4,
    EKivKey_F5,
    EKivKey_F6,
    EKivKey_F7,
    EKivKey_F8,
    EKivKey_F9,
    EKivKey_F10,
    EKivKey_F11,
    EKivKey_F12,
    EKivKey_MouseLeft,
    EKivKey_MouseRight,
    Total_EKivKey
};

enum EKivMouseMode
{
    EKMM_AbsoluteWithSystemCursor = 0,
    EKMM_Absolute = 1,
    EKMM_Relative = 2,
};

extern const int giVirtualKeys[Total_EKivKey];
extern bool gbKeyPressed[Total_EKivKey];
// A key let go before the game read any key since it went down stays down until the game has, so that
// a tap between two steps still reaches a step: RetIsKeyPressed notes each read, and the system settles
// the keys let go before it takes the next messages.
void KivNoteKeyRead();
void KivSettleKeys();
void KivReleaseAllKeys();
extern int giMouseX;
extern int giMouseY;
extern int giMouseDeltaX;
extern int giMouseDeltaY;

bool CreateInput();
bool SetUpMouse();
void ReadMouse(EKivMouseMode eMouseMode);
void ReleaseInput();
// Back to the state of a new process (tests run many engines in one process).
void ResetInputState();

#endif
