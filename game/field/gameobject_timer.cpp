// SPDX-License-Identifier: Zlib
#include "gameobject_timer.h"
#include "field.h"
#include "level.h"

#include <cmath>
#include <cstring>

// A full turn and a half turn as the game reckons them (a little more than two pi and pi).
static const float kfFullTurn = 6.2831926f;
static const float kfHalfTurn = 3.1415963f;

CGameObject_Timer::CGameObject_Timer(const CKivVector2& cPos, float fAngle, float fSpeed,
                                     const char* szTriggerString)
    : CGameObject(cPos), mpcSprite(nullptr), mpcHandLine(nullptr), mszTriggerString(nullptr),
      mapcBlipSprites(nullptr), mfAngle(fAngle), mfSpeed(fSpeed), miNumBlips(0)
{
    mpcSprite = CreateBodySprite("Gfx/GOTimer.bmp");

    mpcHandLine = gpcSystem->CreateLine();
    mpcHandLine->SetThickness(3.0f);
    mpcHandLine->SetLayer(202);
    gpcRenderTree->AddRenderObject(mpcHandLine);

    miNumBlips = static_cast<int>(strlen(szTriggerString));
    // The caller's string may die with the script it came from, so the timer keeps its own copy,
    // terminating zero included.
    mszTriggerString = new char[miNumBlips + 1];
    memcpy(mszTriggerString, szTriggerString, miNumBlips + 1);
    mapcBlipSprites = new IKivSpriteRef[miNumBlips > 0 ? miNumBlips : 1];

    // Each character is a blip, but only '1' triggers: "1001" puts blips at about 0, 1.57, 3.14
    // and 4.71 radians and triggers at the first and last. With no blips the spacing goes unused.
    float fSpacing = kfFullTurn / static_cast<float>(miNumBlips);
    float fBlipAngle = 0.0f;
    for (int i = 0; i < miNumBlips; ++i)
    {
        CKivVector2 cNormal(0.0f, -1.0f);
        cNormal.Rotate(fBlipAngle);
        IKivTexture* pcTexture = gpcSystem->LoadTexture(mszTriggerString[i] == '1' ? "Gfx/GOTimerBlip1.bmp"
                                                                                   : "Gfx/GOTimerBlip0.bmp");
        mapcBlipSprites[i] = gpcSystem->CreateSprite(mcPosition + cNormal * 25.0f, 5, pcTexture);
        mapcBlipSprites[i]->SetLayer(203);
        gpcRenderTree->AddRenderObject(mapcBlipSprites[i]);
        fBlipAngle += fSpacing;
    }
    UpdateHand();
}

CGameObject_Timer::~CGameObject_Timer()
{
    gpcSystem->DestroySprite(mpcSprite);
    gpcSystem->DestroyLine(mpcHandLine);
    for (int i = 0; i < miNumBlips; ++i)
        gpcSystem->DestroySprite(mapcBlipSprites[i]);
    delete[] mapcBlipSprites;
    delete[] mszTriggerString;
}

void CGameObject_Timer::UpdateHand()
{
    CKivVector2 cStartPos = CKivVector2(0.0f, 0.0f) + mcPosition;
    CKivVector2 cEndPos(0.0f, -19.0f);
    // Turned before the position is added, since Rotate turns about the origin.
    cEndPos.Rotate(mfAngle);
    cEndPos += mcPosition;
    mpcHandLine->SetPoints(cStartPos, cEndPos);
}

// Remainder with the dividend's sign, taken in double and rounded to a float.
static float WrapAngle(float fAngle)
{
    return static_cast<float>(std::fmod(static_cast<double>(fAngle), static_cast<double>(kfFullTurn)));
}

// Tests a half-open range, old angle included and new one excluded: a blip right on the edge
// between two steps waits for the second, and a hand that stands still passes nothing.
bool CGameObject_Timer::RetHasHandPassed(float fOldAngle, float fNewAngle, float fBlipAngle)
{
    // From 6.27 to 6.29 the new angle wraps to about 0.007; shifted, the range is about 3.128 to
    // 3.148 and blip 0, now at 3.1416, lies in it.
    if (WrapAngle(fNewAngle) < WrapAngle(fOldAngle))
    {
        // The hand passed the top: shift everything by half a turn so the test does not wrap.
        fOldAngle += kfHalfTurn;
        fNewAngle += kfHalfTurn;
        fBlipAngle += kfHalfTurn;
    }
    return WrapAngle(fOldAngle) <= fBlipAngle && fBlipAngle < WrapAngle(fNewAngle);
}

void CGameObject_Timer::Update()
{
    float fOldAngle = mfAngle;
    // Speed 1 turns the hand 0.02 radians a call. The sum is stored unwrapped; RetHasHandPassed
    // wraps its own copies.
    mfAngle += mfSpeed * 0.02f;

    float fSpacing = kfFullTurn / static_cast<float>(miNumBlips);
    float fBlipAngle = 0.0f;
    for (int i = 0; i < miNumBlips; ++i)
    {
        if (mszTriggerString[i] == '1' && RetHasHandPassed(fOldAngle, mfAngle, fBlipAngle))
        {
            CLevel::SendMessageFromGameObject(this, MESSAGE_TRIGGER);
            // One message a step at most, even when a fast hand passes several blips: CLevel sizes
            // its queue by that.
            break;
        }
        fBlipAngle += fSpacing;
    }
    UpdateHand();
}
