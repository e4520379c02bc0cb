#include "player.h"
#include "game.h"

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
        cNewPos.x -= 1.8f * 1.0f;
        if (cNewPos.x < 9.0f)
            cNewPos.x = 9.0f;
    }
    if (gpcSystem->RetIsKeyPressed(EKivKey_Right))
    {
        cNewPos.x += 1.8f * 1.0f;
        if (cNewPos.x > 471.0f)
            cNewPos.x = 471.0f;
    }
    if (gpcSystem->RetIsKeyPressed(EKivKey_Up))
    {
        cNewPos.y -= 1.8f * 1.0f;
        if (cNewPos.y < 9.0f)
            cNewPos.y = 9.0f;
    }
    if (gpcSystem->RetIsKeyPressed(EKivKey_Down))
    {
        cNewPos.y += 1.8f * 1.0f;
        if (cNewPos.y > 631.0f)
            cNewPos.y = 631.0f;
    }
    mpcSprite->SetPosition(cNewPos);
}
