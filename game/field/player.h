// SPDX-License-Identifier: Zlib
// The ship the player steers with the arrow keys, and with keys of the player's choice (W, A, S and D
// unless the settings say otherwise).
#ifndef PLAYER_H
#define PLAYER_H

#include <kiv/ckivsystem.h>

// The other steering keys: left, right, up, down.
extern EKivKey gaeSteerKeys[4];
// From the settings' letters or digits.
void SetSteerKeys(const char acKeys[4]);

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
