// SPDX-License-Identifier: Zlib
// Keyboard and mouse state: the keys the engine tracks, their virtual-key codes, and the mouse.
#ifndef CKIVINPUT_H
#define CKIVINPUT_H

#include "kivkeys.h"

// Each key's virtual-key code: the one table of the keys the engine tracks.
extern const int giVirtualKeys[Total_EKivKey];
extern bool gbKeyPressed[Total_EKivKey];
// A key let go before the game could see it stays down until it could, so that a tap between two steps
// reaches exactly one step: once the game names its steps (CKivSystem::EndStep), the step after the
// press; before that, the game's next read of any key (RetIsKeyPressed notes each read). The system
// settles the keys let go before it takes the next messages, and after each step.
void KivNoteKeyRead();
void KivNoteStep();
void KivSettleKeys();
void KivReleaseAllKeys();
// Back to counting reads, as a new engine does.
void KivForgetSteps();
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
