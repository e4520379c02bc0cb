// SPDX-License-Identifier: Zlib
// Checks a level script: the game's own reader (its reports placed on the lines that caused them)
// and a line-by-line lint of what the reader accepts silently but a level cannot mean.
#ifndef LEVELCHECK_H
#define LEVELCHECK_H

#include "headless.h"
#include "level.h"
#include "levelscript.h"
#include "zubrules.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zublevel
{
struct SProblem
{
    int iLine; // 1-based; 0 for the file as a whole
    std::string sMessage;
};

// Plausible ranges: beyond them a number is a typo, not a design.
const double kdMaxTurretSpeed = 20.0;
const double kdMaxTimerSpeed = 20.0;
const int kiMaxBarrels = zubrules::kiPlausibleBarrels;
// The reader takes at most this many characters of a line at once (its buffer is 1024 bytes).
const size_t kiMaxLineLength = 1023;

// How far a turret as drawn reaches from its place: its barrels, with half their thickness.
const double kdTurretReach = zubrules::kfBarrelLength + 1.5;
// Whether a turret there has any of its drawing under the time bar, which hides it.
bool UnderTimeBar(double dX, double dY);

// Timer blips in all: the game makes a sprite of each.
const long kiBudgetBlips = 100000;

// The game's reader's reports, each on the line that caused it.
std::vector<SProblem> CheckWithGameReader(const SLevelScript& sScript);
std::vector<SProblem> CheckWithGameReader(const std::string& sPath);

// What the reader accepts silently but a level cannot mean, line by line.
std::vector<SProblem> LintLevel(const std::vector<SLevelLine>& asLines);

// The timer blips of the lines: the game makes a sprite of each.
long CountBlips(const std::vector<SLevelLine>& asLines);

// Both checks, in line order. Where the lint explains a line, the reader's own words for the same
// line are left out; what only the reader found is reported as it says it.
std::vector<SProblem> CheckLevel(const SLevelScript& sScript);
std::vector<SProblem> CheckLevel(const std::string& sPath);
} // namespace zublevel

#endif
