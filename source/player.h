// SPDX-License-Identifier: Zlib
// The ship the player steers with the arrow keys.
#ifndef PLAYER_H
#define PLAYER_H

#include "ckivsystem.h"

class CPlayer
{
  public:
    IKivSpriteRef mpcSprite;

    explicit CPlayer(const CKivVector2& cPos);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;
    void Update();
    CKivVector2 RetPosition() const { return mpcSprite->RetPosition(); }
};

#endif
