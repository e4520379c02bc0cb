// SPDX-License-Identifier: Zlib
/// @file
/// The keys and mouse buttons a game can ask about, and how the mouse is read.
#ifndef KIVKEYS_H
#define KIVKEYS_H

/// A key or mouse button for CKivSystem::RetIsKeyPressed() and CKivSystem::InjectKey(). Keys are named
/// for what they type in the keyboard's layout: EKivKey_A is the key that types A. Keys pressed while
/// Alt is held are not reported. A game controller's D-pad and left stick press the arrows, its A and
/// Start buttons Return (A also Y), its B button N, its Back button O.
enum EKivKey : int
{
    EKivKey_A,          ///< The A key.
    EKivKey_B,          ///< The B key.
    EKivKey_C,          ///< The C key.
    EKivKey_D,          ///< The D key.
    EKivKey_E,          ///< The E key.
    EKivKey_F,          ///< The F key.
    EKivKey_G,          ///< The G key.
    EKivKey_H,          ///< The H key.
    EKivKey_I,          ///< The I key.
    EKivKey_J,          ///< The J key.
    EKivKey_K,          ///< The K key.
    EKivKey_L,          ///< The L key.
    EKivKey_M,          ///< The M key.
    EKivKey_N,          ///< The N key.
    EKivKey_O,          ///< The O key.
    EKivKey_P,          ///< The P key.
    EKivKey_Q,          ///< The Q key.
    EKivKey_R,          ///< The R key.
    EKivKey_S,          ///< The S key.
    EKivKey_T,          ///< The T key.
    EKivKey_U,          ///< The U key.
    EKivKey_V,          ///< The V key.
    EKivKey_W,          ///< The W key.
    EKivKey_X,          ///< The X key.
    EKivKey_Y,          ///< The Y key.
    EKivKey_Z,          ///< The Z key.
    EKivKey_0,          ///< The 0 key of the row above the letters.
    EKivKey_1,          ///< The 1 key of the row above the letters.
    EKivKey_2,          ///< The 2 key of the row above the letters.
    EKivKey_3,          ///< The 3 key of the row above the letters.
    EKivKey_4,          ///< The 4 key of the row above the letters.
    EKivKey_5,          ///< The 5 key of the row above the letters.
    EKivKey_6,          ///< The 6 key of the row above the letters.
    EKivKey_7,          ///< The 7 key of the row above the letters.
    EKivKey_8,          ///< The 8 key of the row above the letters.
    EKivKey_9,          ///< The 9 key of the row above the letters.
    EKivKey_Escape,     ///< Escape; with player controls on, it pauses as P does.
    EKivKey_Tab,        ///< Tab.
    EKivKey_Return,     ///< Return, or Enter on the keypad.
    EKivKey_Shift,      ///< Either Shift key.
    EKivKey_Control,    ///< Either Control key.
    EKivKey_Space,      ///< The space bar.
    EKivKey_Left,       ///< The left arrow.
    EKivKey_Up,         ///< The up arrow.
    EKivKey_Right,      ///< The right arrow.
    EKivKey_Down,       ///< The down arrow.
    EKivKey_F1,         ///< F1.
    EKivKey_F2,         ///< F2.
    EKivKey_F3,         ///< F3.
    EKivKey_F4,         ///< F4.
    EKivKey_F5,         ///< F5.
    EKivKey_F6,         ///< F6.
    EKivKey_F7,         ///< F7.
    EKivKey_F8,         ///< F8.
    EKivKey_F9,         ///< F9.
    EKivKey_F10,        ///< F10: a system key, so never reported as pressed.
    EKivKey_F11,        ///< F11; with player controls on, it toggles full screen as well.
    EKivKey_F12,        ///< F12.
    EKivKey_MouseLeft,  ///< The left mouse button.
    EKivKey_MouseRight, ///< The right mouse button.
    Total_EKivKey       ///< How many keys there are; not a key: any value from here on is refused.
};

/// How the mouse is read, chosen once when the system is made (see CKivSystem::CKivSystem()).
enum EKivMouseMode
{
    /// The system's cursor shows over the window; read positions with
    /// CKivSystem::RetMousePositionAbsolute().
    EKMM_AbsoluteWithSystemCursor = 0,
    /// As EKMM_AbsoluteWithSystemCursor, with the cursor hidden over the window, for a game that draws
    /// its own.
    EKMM_Absolute = 1,
    /// The cursor is hidden and held by the window; read movement with
    /// CKivSystem::RetMousePositionRelativeSinceLastCall().
    EKMM_Relative = 2,
};

#endif
