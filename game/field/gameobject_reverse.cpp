// SPDX-License-Identifier: Zlib
#include "gameobject_reverse.h"
#include <kiv/kivsound.h>
#include "field.h"
#include "level.h"

// Answers a trigger by queueing a reversal under its own address; CLevel::Update hands it to the
// links from this object at the next step.
CGameObject_Reverse::CGameObject_Reverse(const CKivVector2& cPos)
    : CGameObject(cPos), mpcSprite(nullptr), miChannel(-1)
{
    mpcSprite = CreateBodySprite("Gfx/GOReverse.bmp");
}

CGameObject_Reverse::~CGameObject_Reverse()
{
    gpcSystem->DestroySprite(mpcSprite);
}

void CGameObject_Reverse::Update()
{
    if (!TakeMessage(MESSAGE_TRIGGER))
        return;
    CLevel::SendMessageFromGameObject(this, MESSAGE_REVERSE);
    IKivSound* pcSound = gpcSystem->LoadSound("Audio/Reverse.wav");
    // Keeps this object to one playing sound at most.
    pcSound->Stop(miChannel);
    miChannel = pcSound->Play(1.0f, 0.0f);
}
