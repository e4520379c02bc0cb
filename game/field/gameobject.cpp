// SPDX-License-Identifier: Zlib
#include "gameobject.h"
#include "field.h"

// Holds a placed object's centre and one flag per message. Delivery raises a flag and taking it
// reads and lowers it, so a message delivered twice before it is taken counts once.
CGameObject::CGameObject(const CKivVector2& cPos) : mcPosition(cPos)
{
    mbMessageReceived[MESSAGE_TRIGGER] = false;
    mbMessageReceived[MESSAGE_REVERSE] = false;
}

CGameObject::~CGameObject() {}

void CGameObject::Update() {}

void CGameObject::DeliverMessage(int iMessage)
{
    if (iMessage == MESSAGE_TRIGGER || iMessage == MESSAGE_REVERSE)
        mbMessageReceived[iMessage] = true;
}

bool CGameObject::TakeMessage(int iMessage)
{
    // Checked before the number is used as an index, as the array has only two entries.
    if (iMessage != MESSAGE_TRIGGER && iMessage != MESSAGE_REVERSE)
        return false;
    bool bReceived = mbMessageReceived[iMessage];
    mbMessageReceived[iMessage] = false;
    return bReceived;
}

IKivSpriteRef CGameObject::CreateBodySprite(const char* szTexture) const
{
    IKivTexture* pcTexture = gpcSystem->LoadTexture(szTexture);
    IKivSpriteRef pcSprite = gpcSystem->CreateSprite(mcPosition, 5, pcTexture);
    pcSprite->SetLayer(203);
    gpcRenderTree->AddRenderObject(pcSprite);
    return pcSprite;
}
