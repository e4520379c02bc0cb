// SPDX-License-Identifier: Zlib
// The options screen: volume, mute, the window's size, full screen, smooth motion, the steering keys
// and the assist speed, chosen with the arrows, Return and Escape (a pad's D-pad, A and B). It opens
// over the title (O) or from the pause screen (O); what lies beneath stands still while it shows.
// Every change is applied at once and saved in settings.txt.
#ifndef OPTIONS_H
#define OPTIONS_H

#include <kiv/ckivsystem.h>

enum EOptionsEntry
{
    EOE_Volume = 0,
    EOE_Mute,
    EOE_Window,
    EOE_FullScreen,
    EOE_Smooth,
    EOE_SteerLeft,
    EOE_SteerRight,
    EOE_SteerUp,
    EOE_SteerDown,
    EOE_Speed,
    EOE_Back,
    Total_EOE,
};

// bFromPause: closing it goes back to the pause screen.
void Options_Open(bool bFromPause);
bool Options_IsOpen();
// One fixed step while it shows, in place of the state's.
void Options_Update();
void Options_Close();

// For the tests: the entry chosen, each entry's value as shown, the word under them ("" for none).
extern int giOptionsEntry;
extern IKivTextRef gapcOptionsValues[Total_EOE];
extern IKivTextRef gpcOptionsWord;

#endif
