// SPDX-License-Identifier: Zlib
// The numbers the game plays by, shared by the game, the level tool and the tests, so that a tool
// that reasons about a level reasons about the game as it is.
#ifndef ZUBRULES_H
#define ZUBRULES_H

namespace zubrules
{
// The field, y growing downwards.
const float kfFieldWidth = 480.0f;
const float kfFieldHeight = 640.0f;

// In-game phases, counted in fixed steps: each phase ends on the update where its step counter
// reaches the last value below.
const int kiGetReadyLast = 50;
const int kiCountdownLast = 125;
const int kiPlayLast = 2250;
// The first in-game update that runs the level (counted from 1, entering the state), and how many
// updates run it.
const int kiFirstPlayStep = (kiGetReadyLast + 1) + (kiCountdownLast + 1) + 1;
const int kiPlaySteps = kiPlayLast + 1;
static_assert(kiFirstPlayStep == 178 && kiPlaySteps == 2251, "the level tool's proofs count on these");

// The ship: where it starts, how far one arrow moves it in a step, and the edges it is clamped to.
const float kfShipStartX = 240.0f;
const float kfShipStartY = 480.0f;
const float kfShipStep = 1.8f;
const float kfShipMinX = 9.0f;
const float kfShipMaxX = 471.0f;
const float kfShipMinY = 9.0f;
const float kfShipMaxY = 631.0f;

// One step of the ship: the arrows in the order left, right, up, down, each clamped right after its
// own move. The game moves the ship with it, and so do the tools that play as it.
inline void StepShip(bool bLeft, bool bRight, bool bUp, bool bDown, float& rfX, float& rfY)
{
    if (bLeft)
    {
        rfX -= kfShipStep * 1.0f;
        if (rfX < kfShipMinX)
            rfX = kfShipMinX;
    }
    if (bRight)
    {
        rfX += kfShipStep * 1.0f;
        if (rfX > kfShipMaxX)
            rfX = kfShipMaxX;
    }
    if (bUp)
    {
        rfY -= kfShipStep * 1.0f;
        if (rfY < kfShipMinY)
            rfY = kfShipMinY;
    }
    if (bDown)
    {
        rfY += kfShipStep * 1.0f;
        if (rfY > kfShipMaxY)
            rfY = kfShipMaxY;
    }
}

// A hit: a bullet whose centre is closer to the ship's than the square root of the sum of the two
// squared radii (the ship's diameter is kfShipDiameter, a bullet's radius squared kfBulletRadiusSquared).
const float kfShipDiameter = 18.0f;
const float kfBulletRadiusSquared = 81.0f;
const double kdHitDistance = 12.727922061357855; // sqrt(9 * 9 + 81)
// The squared distance under which a bullet hits a body of that diameter: the two squares added, not
// the square of the summed radii.
inline float RetHitThresholdSquared(float fDiameter)
{
    float fHalf = fDiameter / 2.0f;
    return fHalf * fHalf + kfBulletRadiusSquared;
}

// The time bar across the top of the field during play: a line this thick from (left, y) towards
// (right, y), drawn over whatever is under it.
const float kfTimeBarLeft = 50.0f;
const float kfTimeBarRight = 430.0f;
const float kfTimeBarY = 50.0f;
const float kfTimeBarThickness = 20.0f;

// A turret as drawn: its body a square this wide round its place, its barrels this long from there.
const float kfTurretBodySize = 21.0f;
const float kfBarrelLength = 19.0f;

// A bullet is removed once its centre leaves this box.
const float kfBulletMinX = -20.0f;
const float kfBulletMaxX = 500.0f;
const float kfBulletMinY = -20.0f;
const float kfBulletMaxY = 660.0f;

// A full turn as the game reckons it (a little more than two pi): timers' blips and turrets' barrels
// are spaced by it.
const float kfFullTurn = 6.2831926f;

// The most barrels one turret may plausibly have: beyond it a number is a typo, not a design (the
// reader's own cap, LEVEL_MAX_BARRELS, is for all turrets together and guards memory).
const int kiPlausibleBarrels = 64;
} // namespace zubrules

#endif
