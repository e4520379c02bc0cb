// SPDX-License-Identifier: Zlib
#include "player.h"
#include "field.h"
#include "replay.h"
#include "zubrules.h"

using namespace zubrules;

// Owns the ship's sprite and moves it once per Update. The arrows of a step, from the keys or a
// running replay, are logged and then go through StepShip, so a log played again from the same
// start gives the same path.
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

EKivKey gaeSteerKeys[4] = {EKivKey_A, EKivKey_D, EKivKey_W, EKivKey_S};

void SetSteerKeys(const char acKeys[4])
{
    for (int i = 0; i < 4; ++i)
    {
        // A character that is neither a capital letter nor a digit leaves that way's key as it
        // was.
        char c = acKeys[i];
        if (c >= 'A' && c <= 'Z')
            gaeSteerKeys[i] = static_cast<EKivKey>(EKivKey_A + (c - 'A'));
        else if (c >= '0' && c <= '9')
            gaeSteerKeys[i] = static_cast<EKivKey>(EKivKey_0 + (c - '0'));
    }
}

// An arrow, or the player's own key for the same way.
static bool RetIsSteering(EKivKey eArrow, int iWay)
{
    return gpcSystem->RetIsKeyPressed(eArrow) || gpcSystem->RetIsKeyPressed(gaeSteerKeys[iWay]);
}

void CPlayer::Update()
{
    // The arrows of this step, from the keys or a replay, kept for the next replay.
    int iArrows = gbReplaying ? Replay_NextArrows()
                              : (RetIsSteering(EKivKey_Left, 0) ? REPLAY_LEFT : 0) |
                                    (RetIsSteering(EKivKey_Right, 1) ? REPLAY_RIGHT : 0) |
                                    (RetIsSteering(EKivKey_Up, 2) ? REPLAY_UP : 0) |
                                    (RetIsSteering(EKivKey_Down, 3) ? REPLAY_DOWN : 0);
    // The log grows only within the room already reserved; once it is full, the ship still moves
    // but the step is not kept.
    if (gaiAttemptArrows.size() < gaiAttemptArrows.capacity())
        gaiAttemptArrows.push_back(static_cast<uint8_t>(iArrows));

    CKivVector2 cNewPos = mpcSprite->RetPosition();
    // At x = 10 with left and right both held, 8.2 is clamped to 9 and the right move then gives
    // 10.8.
    StepShip(iArrows & REPLAY_LEFT, iArrows & REPLAY_RIGHT, iArrows & REPLAY_UP, iArrows & REPLAY_DOWN,
             cNewPos.x, cNewPos.y);
    mpcSprite->SetPosition(cNewPos);
}
