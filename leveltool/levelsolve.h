// SPDX-License-Identifier: Zlib
// The search for a way through a level's recorded bullets on the ship's lattice, and its witnesses.
#ifndef LEVELSOLVE_H
#define LEVELSOLVE_H

#include "levellattice.h"
#include "levelrun.h"

#include <cstdint>
#include <vector>

namespace zublevel
{
struct SSolution
{
    bool bThrough = false;          // some way through the lattice
    int iDeadStep = 0;              // otherwise the step at which no place was left
    std::vector<uint8_t> aiArrows;  // the witness, one entry per step from step 1
    std::vector<int64_t> aiWinning; // by step: places reached that still lead through
    std::vector<int64_t> aiReach;   // by step: places the ship could reach with no bullet at all
    std::vector<double> adCrowding; // by step with bullets: CrowdingBits, or -1 where not measured
};

// The ways through the bullets, each reaching dMargin past the hit distance: how many places win at
// each step, and a witness.
SSolution Solve(CSolver& cSolver, const SRecording& sRec, double dMargin);

// The step at which no place is left even with the hits narrowed by 0.3 units, 0 when some is.
int LooseDeadStep(CSolver& cSolver, const SRecording& sRec);

// A player's held arrows change at most once every kiHumanHold steps.
const int kiHumanHold = 5;

// A witness whose arrows change only every kiHumanHold steps, on the start's own sub-lattice; empty
// when there is none.
std::vector<uint8_t> SolveHuman(const CSolver& cOwn, const SRecording& sRec, double dMargin);

// Whether a witness's arrows never change twice within kiHumanHold steps.
bool HeldLikeAHuman(const std::vector<uint8_t>& aiArrows);
} // namespace zublevel

#endif
