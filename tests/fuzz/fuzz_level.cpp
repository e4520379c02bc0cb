// SPDX-License-Identifier: Zlib
// The game's level reader on any bytes, then a few hundred steps of the level and its bullets, and one
// drawn frame: nothing the file says may crash, hang or poison the field.
#include "fuzzsupport.h"

#include "bulletmanager.h"
#include "ckivsystem.h"
#include "game.h"
#include "level.h"

#include <cmath>

static const int kiSteps = 300;
static const int kiMaxBullets = 5000;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    zubfuzz::StartGame({"Gfx/Bullet.bmp", "Gfx/GOTurret.bmp", "Gfx/GOTimer.bmp", "Gfx/GOTimerBlip0.bmp",
                        "Gfx/GOTimerBlip1.bmp", "Gfx/GOReverse.bmp"},
                       {"Audio/Fire.wav", "Audio/Reverse.wav"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    CLevel* pcLevel = new CLevel(zubfuzz::WriteInput(piData, iSize).c_str());
    // A level firing a thousand barrels every step makes tens of thousands of bullets within a few
    // steps; past this many the input has shown what it can, and more steps only spend the fuzzer's
    // time.
    for (int i = 0; i < kiSteps && gpcBulletManager->miNumBullets <= kiMaxBullets; ++i)
    {
        pcLevel->Update();
        gpcBulletManager->Update();
        for (SBullet* ps = gpcBulletManager->mpsBullets; ps; ps = ps->psNext)
        {
            CKivVector2 c = ps->pcSprite->RetPosition();
            if (!std::isfinite(c.x) || !std::isfinite(c.y))
                abort(); // a bullet that is not a number never leaves: the level would never end
        }
    }
    gpcSystem->RunFrame();
    delete pcLevel;
    gpcBulletManager->DestroyAllBullets();
    return 0;
}
