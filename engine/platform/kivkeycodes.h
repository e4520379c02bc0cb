// SPDX-License-Identifier: Zlib
// The virtual-key codes the window's messages carry: the one place they are written out. Letters
// and digits are their capital ASCII codes ('A', '7').
#ifndef KIVKEYCODES_H
#define KIVKEYCODES_H

namespace kivkey
{
enum : int
{
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Pause = 19,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    F1 = 112, // to F12 = 123
    F12 = 123,
    None = -1, // a key of the mouse, which has no code
};
}

#endif
