// SPDX-License-Identifier: Zlib
// The object that shoots: turns steadily, fires one bullet per barrel on a trigger, reverses on a reversal.
#ifndef GAMEOBJECT_TURRET_H
#define GAMEOBJECT_TURRET_H

#include "gameobject.h"

class CGameObject_Turret : public CGameObject
{
  public:
    IKivSpriteRef mpcSprite;
    IKivLineRef* mapcBarrelLines;
    float mfAngle;
    float mfSpeed;
    int miNumBarrels;
    int miChannel;

    CGameObject_Turret(const CKivVector2& cPos, float fAngle, float fSpeed, int iNumBarrels);
    ~CGameObject_Turret() override;
    void Update() override;
    void UpdateBarrels();
};

#endif
