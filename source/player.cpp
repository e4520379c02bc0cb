// SPDX-License-Identifier: Zlib
#include "player.h"
#include "game.h"
#include "zubrules.h"

using namespace zubrules;

// The sprite holds the ship's only position: the constructor creates it at cPos, Update reads the
// position, changes it and stores it back, and the destructor destroys it. Movement is a fixed
// step per Update call, so the ship's speed follows the call rate.
CPlayer::CPlayer(const CKivVector2& cPos)
{
    IKivTexture* pcTexture = gpcSystem->LoadTexture("Gfx/Player.bmp");
    mpcSprite = gpcSystem->CreateSprite(cPos, 5, pcTexture);
    mpcSprite->SetLayer(201);
    gpcRenderTree->AddRenderObject(mpcSprite);
}

CPlayer::~CPlayer()
{
    gpcSystem->DestroySprite(mpcSprite);
}

void CPlayer::Update()
{
    // Keys in the order left, right, up, down; each clamp right after its own move.
    CKivVector2 cNewPos = mpcSprite->RetPosition();
    if (gpcSystem->RetIsKeyPressed(EKivKey_Left))
    {
        cNewPos.x -= kfShipStep * 1.0f;
        if (cNewPos.x < kfShipMinX)
            cNewPos.x = kfShipMinX;
    }
    // With left and right both held the steps cancel, except near the left edge: there the left
    // move is clamped first and the right move then gains ground.
    if (gpcSystem->RetIsKeyPressed(EKivKey_Right))
    {
        cNewPos.x += kfShipStep * 1.0f;
        if (cNewPos.x > kfShipMaxX)
            cNewPos.x = kfShipMaxX;
    }
    if (gpcSystem->RetIsKeyPressed(EKivKey_Up))
    {
        cNewPos.y -= kfShipStep * 1.0f;
        if (cNewPos.y < kfShipMinY)
            cNewPos.y = kfShipMinY;
    }
    if (gpcSystem->RetIsKeyPressed(EKivKey_Down))
    {
        cNewPos.y += kfShipStep * 1.0f;
        if (cNewPos.y > kfShipMaxY)
            cNewPos.y = kfShipMaxY;
    }
    mpcSprite->SetPosition(cNewPos);
}
