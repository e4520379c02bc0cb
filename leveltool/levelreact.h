// SPDX-License-Identifier: Zlib
// A player with no foreknowledge, for the level tool's reaction figure: it sees the field as it was a
// reaction time ago, a little blurred, guesses where each bullet goes by its straight-line motion,
// and holds its arrows for at least kiReactHold steps at a time. The bullets never depend on the ship,
// so it plays on a recording of them, moving and hitting the ship as the game does.
#ifndef LEVELREACT_H
#define LEVELREACT_H

#include "levelrun.h"

#include <cstdint>
#include <vector>

namespace zublevel
{
// Default reaction time: 240 ms.
const int kiReactDelaySteps = 12;
// The hands change arrows at most every 100 ms.
const int kiReactHold = 5;
// Runs per level, with seeds 1 to kiReactRuns.
const int kiReactRuns = 20;

// Which bullet of the step before each recorded bullet was (its index there), -1 for a bullet fired in
// its own step: the game adds bullets at the front of its list and removes only those that leave.
std::vector<int32_t> TrackBullets(const SRecording& sRec);

struct SReactRun
{
    bool bSurvived = false;
    double dClosest = 1e9;         // nearest any bullet's centre came to the ship's, in units
    std::vector<uint8_t> aiArrows; // what it held at each step, as a witness holds them
};

// One run with its own seed; aiTrack is TrackBullets(sRec).
SReactRun PlayReacting(const SRecording& sRec, const std::vector<int32_t>& aiTrack, uint32_t iSeed,
                       int iDelaySteps = kiReactDelaySteps);

struct SReaction
{
    double dPassRate = 0.0; // share of the runs that survived
    double dClosest = 0.0;  // median over the runs of the closest approach
};

// kiReactRuns runs, seeds 1 to kiReactRuns.
SReaction MeasureReaction(const SRecording& sRec, int iDelaySteps = kiReactDelaySteps);
} // namespace zublevel

#endif
