// SPDX-License-Identifier: Zlib
// A level script's fingerprint, positions left out: what each turret is (barrels, turning speed), what
// fires it (timer rates and blip patterns, and how many turrets share that clock) and what turns it
// back (how often). Two levels that differ only in where the guns stand print the same.
#ifndef SCRIPTPRINT_H
#define SCRIPTPRINT_H

#include "levelscript.h"

#include <string>
#include <vector>

namespace zublevel
{
struct STurretPrint
{
    int iBarrels = 0;
    double dSpeed = 0.0;                 // turning speed, either way
    double dFirePerSecond = 0.0;         // triggers from every timer linked to it
    std::vector<std::string> asPatterns; // those timers' blip patterns, sorted
    int iShare = 1;                      // most turrets fired by one of its timers
    double dReversePerSecond = 0.0;      // turns back, through every reverse object linked to it
};

struct SScriptPrint
{
    std::vector<STurretPrint> asTurrets;
};

SScriptPrint MakeScriptPrint(const std::vector<SLevelStatement>& asStatements);

// 1 for scripts alike but for positions, towards 0 the more their turrets and clocks differ.
double ScriptSimilarity(const SScriptPrint& a, const SScriptPrint& b);

// A script's skeleton: what is left with every number and position taken out. One word for each object
// ("turret/5-8" by its class of barrels, "timer/01" by the shape of its blip pattern, runs drawn once,
// "reverse"), each link ("timer/01>turret/5-8"), each timer's fan ("fan/2t1r": two turrets and one
// reverse object) and each group of linked objects ("group/1r2tm3t": one reverse object, two timers,
// three turrets), sorted. Levels that differ only in their numbers have one skeleton.
std::vector<std::string> MakeSkeleton(const std::vector<SLevelStatement>& asStatements);

// How much two skeletons share, counting each word as often as it comes: 1 for one skeleton, 0 for
// nothing in common.
double SkeletonSimilarity(const std::vector<std::string>& a, const std::vector<std::string>& b);
} // namespace zublevel

#endif
