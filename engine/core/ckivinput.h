// SPDX-License-Identifier: Zlib
// Keyboard and mouse state: the keys the engine tracks, their virtual-key codes, and the mouse.
#ifndef CKIVINPUT_H
#define CKIVINPUT_H

#include "kivkeys.h"

// Each key's virtual-key code: the one table of the keys the engine tracks.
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
