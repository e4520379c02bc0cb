// SPDX-License-Identifier: Zlib
// What the proof's own files share: the figures of a level's bullets, its picture, and parking.
#ifndef LEVELPROVE_INTERNAL_H
#define LEVELPROVE_INTERNAL_H

#include "levellattice.h"
#include "levelprove.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zublevel
{
// Coverage, density and shape of the bullets of a run.
SFigures MeasureBullets(const SRecording& sRec);

const int kiBuryingBullets = 8;
// Buried for longer than this share of play (a ninth, five seconds in all) is a turret the player
// mostly does not see.
const double kdBuriedShare = 1.0 / 9.0;

// For each turret in file order, the share of the steps of play in which it is buried.
std::vector<double> MeasureBurial(const SRecording& sRec, const std::vector<SLevelStatement>& asStatements);

// Bullets near the ship along a witness: the ship's nominal place at each step (as the lattice moves
// it), and the bullets within kdRiskReach of it.
const double kdRiskReach = 3.0 * kdHitDistance;

void MeasureRisk(const CSolver& cSolver, const SRecording& sRec, const std::vector<uint8_t>& aiArrows,
                 double& dMean, int& iPeak);

// The field, the witness's path on pcLattice (none when null) and the bullets in flight, as a PNG.
bool Plot(const std::string& sOut, const SRecording& sRec, const SFigures& sFigures, const CSolver* pcLattice,
          const std::vector<uint8_t>& aiWitness, int iTightStep);

// Arrows held before play to a place no bullet comes near, replayed to "WIN!"; empty when none.
std::vector<uint8_t> FindParking(CHeadlessGame& cGame, CSolver& cSolver, const SRecording& sRec,
                                 const std::string& sPath, const SLevelScript& sScript);
} // namespace zublevel

#endif
