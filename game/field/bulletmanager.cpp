// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "source/bulletmanager"

#include "bulletmanager.h"
#include "field.h"
#include <kiv/kivlog.h>
#include "zubrules.h"

using namespace zubrules;

// Keeps the bullets in flight on a singly linked list that owns its nodes, each bullet's position
// being held by its sprite. New bullets go in at the head, the update moves or unlinks them, and
// the hit test walks the same list without changing it. The count must change with each link and
// unlink, since RetAreBulletsActive reads it and not the list.
KIV_SLAB_ALLOCATED_DEFINE(SBullet)

CBulletManager::CBulletManager() : mpsBullets(nullptr), miNumBullets(0) {}

CBulletManager::~CBulletManager()
{
    DestroyAllBullets();
}

void CBulletManager::AddBullet(const CKivVector2& cPosition, const CKivVector2& cVelocity)
{
    IKivTexture* pcTexture = gpcSystem->LoadTexture("Gfx/Bullet.bmp");
    IKivSpriteRef pcSprite = gpcSystem->CreateSprite(cPosition, 5, pcTexture);
    pcSprite->SetLayer(200);
    gpcRenderTree->AddRenderObject(pcSprite);

    SBullet* psBullet = new SBullet;
    psBullet->pcSprite = pcSprite;
    psBullet->cVelocity = cVelocity;
    psBullet->psNext = mpsBullets;
    mpsBullets = psBullet;
    ++miNumBullets;
}

void CBulletManager::Update()
{
    SBullet* psPrev = nullptr;
    SBullet* psBullet = mpsBullets;
    while (psBullet)
    {
        SBullet* psNext = psBullet->psNext;
        // A step moves a bullet by 1.2 times its velocity (0.02 * 60), so 5 along x adds 6 to x.
        CKivVector2 cNewPos = psBullet->pcSprite->RetPosition() + (psBullet->cVelocity * 0.02f) * 60.0f;
        // Bounds are inclusive; a bullet that leaves is removed from where it was. Written as "not
        // inside" so that a position that is not a number counts as outside: such a bullet could
        // never leave, and the level would never end.
        bool bInside = cNewPos.x >= kfBulletMinX && cNewPos.x <= kfBulletMaxX && cNewPos.y >= kfBulletMinY &&
                       cNewPos.y <= kfBulletMaxY;
        if (!bInside)
        {
            gpcSystem->DestroySprite(psBullet->pcSprite);
            // psPrev is the last bullet kept, so it stays put after a removal; while it is null
            // the bullet leaving is the head.
            if (psPrev)
                psPrev->psNext = psNext;
            else
                mpsBullets = psNext;
            delete psBullet;
            --miNumBullets;
            KIV_ASSERT(miNumBullets >= 0, "Bullet count just went negative!");
        }
        else
        {
            psBullet->pcSprite->SetPosition(cNewPos);
            psPrev = psBullet;
        }
        psBullet = psNext;
    }
}

bool CBulletManager::RetIsCollidingWithBullet(const CKivVector2& cPosition, float fDiameter) const
{
    // Squared distances are compared, which spares a root; a bullet exactly at the threshold does
    // not hit.
    float fThreshold = RetHitThresholdSquared(fDiameter);
    for (SBullet* ps = mpsBullets; ps; ps = ps->psNext)
    {
        CKivVector2 cOffset = cPosition - ps->pcSprite->RetPosition();
        if (cOffset.RetLengthSquared() < fThreshold)
            return true;
    }
    return false;
}

void CBulletManager::DestroyAllBullets()
{
    SBullet* psBullet = mpsBullets;
    while (psBullet)
    {
        SBullet* psNext = psBullet->psNext;
        gpcSystem->DestroySprite(psBullet->pcSprite);
        delete psBullet;
        psBullet = psNext;
    }
    // Reset so that a later call, such as the destructor's, finds no freed nodes and new bullets
    // can be added.
    mpsBullets = nullptr;
    miNumBullets = 0;
}
