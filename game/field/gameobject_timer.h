// SPDX-License-Identifier: Zlib
// The clock of a level: a hand turning over a dial of blips, triggering at the blips marked "1".
#ifndef GAMEOBJECT_TIMER_H
#define GAMEOBJECT_TIMER_H

#include "gameobject.h"

class CGameObject_Timer : public CGameObject
{
  public:
    IKivSpriteRef mpcSprite;
    IKivLineRef mpcHandLine;
    char* mszTriggerString;
    IKivSpriteRef* mapcBlipSprites;
    float mfAngle;
    float mfSpeed;

    CGameObject_Timer(const CKivVector2& cPos, float fAngle, float fSpeed, const char* szTriggerString);
    ~CGameObject_Timer() override;
    void Update() override;
    void UpdateHand();
    static bool RetHasHandPassed(float fOldAngle, float fNewAngle, float fBlipAngle);

  private:
    int miNumBlips;
};

#endif
