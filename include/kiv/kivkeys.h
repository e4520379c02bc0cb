// SPDX-License-Identifier: Zlib
// The keys and mouse buttons a game can ask about, and how the mouse is read.
#ifndef KIVKEYS_H
#define KIVKEYS_H

// Keyboard keys and mouse buttons share one unbroken run of numbers from 0, so a single value
// names either in a query such as CKivSystem::RetIsKeyPressed.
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
    // Digits follow Z in rising order, so digit d is EKivKey_0 + d: 7 is 26 + 7 = 33.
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
    // One past the last key, 60 here; a new key goes above it so that it stays the count.
    Total_EKivKey
};

enum EKivMouseMode
{
    EKMM_AbsoluteWithSystemCursor = 0,
    EKMM_Absolute = 1,
    EKMM_Relative = 2,
};

#endif
