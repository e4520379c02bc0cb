// SPDX-License-Identifier: Zlib
// Every bullet in flight: added by turrets' volleys, moved once per fixed step, tested against the ship.
#ifndef BULLETMANAGER_H
#define BULLETMANAGER_H

#include <kiv/ckivsystem.h>
#include <kiv/kivslab.h>

struct SBullet
{
    IKivSpriteRef pcSprite; // the bullet's position is its sprite's
    CKivVector2 cVelocity;
    SBullet* psNext;

    // Thousands come and go: kept side by side in the order they are made, as their sprites are.
    KIV_SLAB_ALLOCATED(SBullet)
};

class CBulletManager
{
  public:
    SBullet* mpsBullets;
    int miNumBullets;

    CBulletManager();
    ~CBulletManager();

    void AddBullet(const CKivVector2& cPosition, const CKivVector2& cVelocity);
    void Update();
    bool RetIsCollidingWithBullet(const CKivVector2& cPosition, float fDiameter) const;
    bool RetAreBulletsActive() const { return miNumBullets > 0; }
    void DestroyAllBullets();
};

#endif
