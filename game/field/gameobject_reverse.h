// SPDX-License-Identifier: Zlib
// Turns a trigger into a reversal sent along its own links.
#ifndef GAMEOBJECT_REVERSE_H
#define GAMEOBJECT_REVERSE_H

#include "gameobject.h"

class CGameObject_Reverse : public CGameObject
{
  public:
    IKivSpriteRef mpcSprite;
    int miChannel;

    explicit CGameObject_Reverse(const CKivVector2& cPos);
    ~CGameObject_Reverse() override;
    void Update() override;
};

#endif
