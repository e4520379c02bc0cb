// SPDX-License-Identifier: Zlib
#include "gameobject_turret.h"
#include "bulletmanager.h"
#include <kiv/kivsound.h>
#include "field.h"
#include "zubrules.h"

// A full turn as the game reckons it (a little more than two pi).
static const float kfFullTurn = 6.2831926f;

// A negative count becomes 0, so the array size and the loops over the barrels can rely on it.
CGameObject_Turret::CGameObject_Turret(const CKivVector2& cPos, float fAngle, float fSpeed, int iNumBarrels)
    : CGameObject(cPos), mpcSprite(nullptr), mapcBarrelLines(nullptr), mfAngle(fAngle), mfSpeed(fSpeed),
      miNumBarrels(iNumBarrels < 0 ? 0 : iNumBarrels), miChannel(-1)
{
    mpcSprite = CreateBodySprite("Gfx/GOTurret.bmp");
    mapcBarrelLines = new IKivLineRef[miNumBarrels > 0 ? miNumBarrels : 1];
    for (int i = 0; i < miNumBarrels; ++i)
    {
        mapcBarrelLines[i] = gpcSystem->CreateLine();
        mapcBarrelLines[i]->SetThickness(3.0f);
        mapcBarrelLines[i]->SetLayer(202);
        gpcRenderTree->AddRenderObject(mapcBarrelLines[i]);
    }
    UpdateBarrels();
}

CGameObject_Turret::~CGameObject_Turret()
{
    gpcSystem->DestroySprite(mpcSprite);
    // The lines go first, while the array still holds their references.
    for (int i = 0; i < miNumBarrels; ++i)
        gpcSystem->DestroyLine(mapcBarrelLines[i]);
    delete[] mapcBarrelLines;
}

void CGameObject_Turret::UpdateBarrels()
{
    CKivVector2 cStartPos = mcPosition;
    // Three barrels stand about 2.094 radians apart. With none, the spacing goes unused because
    // the loop does not run.
    float fSpacing = kfFullTurn / static_cast<float>(miNumBarrels);
    float fAngle = mfAngle;
    for (int i = 0; i < miNumBarrels; ++i)
    {
        CKivVector2 cNormal(0.0f, -1.0f);
        cNormal.Rotate(fAngle);
        mapcBarrelLines[i]->SetPoints(cStartPos, cStartPos + cNormal * zubrules::kfBarrelLength);
        fAngle += fSpacing;
    }
}

void CGameObject_Turret::Update()
{
    // Turning comes before firing, so the bullets leave along the angles at which UpdateBarrels
    // draws the barrels at the end of this same step.
    mfAngle += mfSpeed * 0.02f;

    if (TakeMessage(MESSAGE_TRIGGER))
    {
        CKivVector2 cStartPos = mcPosition;
        float fSpacing = kfFullTurn / static_cast<float>(miNumBarrels);
        float fAngle = mfAngle;
        for (int i = 0; i < miNumBarrels; ++i)
        {
            CKivVector2 cNormal(0.0f, -1.0f);
            cNormal.Rotate(fAngle);
            // Bullets start at the turret's centre, not at the barrel's tip.
            gpcBulletManager->AddBullet(cStartPos, cNormal);
            fAngle += fSpacing;
        }
        // One fire sound per turret at a time; different turrets' sounds overlap.
        IKivSound* pcSound = gpcSystem->LoadSound("Audio/Fire.wav");
        pcSound->Stop(miChannel);
        miChannel = pcSound->Play(1.0f, 0.0f);
    }

    // Handled after the turn and the volley: a trigger and a reversal in one step both take
    // effect, and the new direction shows from the next step on.
    if (TakeMessage(MESSAGE_REVERSE))
        mfSpeed = -mfSpeed;

    UpdateBarrels();
}
