// SPDX-License-Identifier: Zlib
// Base of the objects a level script places: a fixed centre and one received-flag per message.
#ifndef GAMEOBJECT_H
#define GAMEOBJECT_H

#include <kiv/ckivsystem.h>

enum
{
    MESSAGE_TRIGGER = 0,
    MESSAGE_REVERSE = 1,
};

class CGameObject
{
  public:
    CKivVector2 mcPosition;
    bool mbMessageReceived[2];

    explicit CGameObject(const CKivVector2& cPos);
    virtual ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;
    virtual void Update();

    CKivVector2 RetPosition() const { return mcPosition; }
    void DeliverMessage(int iMessage);
    bool TakeMessage(int iMessage);

  protected:
    // The body sprite every kind shows: centred, layer 203, in the game's tree.
    IKivSpriteRef CreateBodySprite(const char* szTexture) const;
};

#endif
