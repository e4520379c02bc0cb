// SPDX-License-Identifier: Zlib
// What the play field draws into and fires into, set up by the game before any level is made. The
// field reaches the rest of the game through nothing else.
#ifndef FIELD_H
#define FIELD_H

#include <kiv/ckivsystem.h>

class CBulletManager;

extern CKivSystem* gpcSystem;
extern IKivRenderTreeRef gpcRenderTree;
extern CBulletManager* gpcBulletManager;

#endif
