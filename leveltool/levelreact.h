// SPDX-License-Identifier: Zlib
// Players with no foreknowledge, for the level tool's reaction figures: each sees the field as it was a
// reaction time ago, a little blurred, guesses where each bullet goes by its straight-line motion, and
// holds its arrows for some steps at a time. They differ as players do (see kasPanel). The bullets
// never depend on the ship, so they play on a recording of them, moving and hitting the ship as the
// game does.
#ifndef LEVELREACT_H
#define LEVELREACT_H

#include "levelrun.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zublevel
{
// The reference player's reaction time: 240 ms.
const int kiReactDelaySteps = 12;
// Its hands change arrows at most every 100 ms.
const int kiReactHold = 5;
// Runs per player, with seeds 1 to kiReactRuns.
const int kiReactRuns = 20;

// Where a player is drawn to when ways are about as roomy.
enum EReactPull
{
    ERP_None,   // nowhere: it drifts where the room is, corners and all
    ERP_Middle, // the middle of the field
    ERP_Start,  // where the ship starts, low in the middle
};

// How one player of the panel plays.
struct SReactStyle
{
    const char* szName;
    int iDelaySteps;   // how late it sees the field
    int iHold;         // steps between its changes of arrows
    int iHorizon;      // steps ahead each way to hold arrows is judged over
    EReactPull ePull;  // where it is drawn to
    double dPull;      // room given up for each unit away from there
    bool bNearestOnly; // it minds only the one bullet that would come nearest the ship
};

// The panel: players that differ in reaction time, pull, how far they look and how often they change
// arrows. The first is the reference player, whose reaction time --reaction-ms sets.
const int kiPanelSize = 5;
extern const SReactStyle kasPanel[kiPanelSize];

// Which bullet of the step before each recorded bullet was (its index there), -1 for a bullet fired in
// its own step: the game adds bullets at the front of its list and removes only those that leave.
std::vector<int32_t> TrackBullets(const SRecording& sRec);

struct SReactRun
{
    bool bSurvived = false;
    double dClosest = 1e9;         // nearest any bullet's centre came to the ship's, in units
    float fHitX = 0.0f, fHitY = 0.0f; // where the ship was hit, when it was
    int iHitStep = 0;
    std::vector<uint8_t> aiArrows; // what it held at each step, as a witness holds them
};

// One run with its own seed; aiTrack is TrackBullets(sRec).
SReactRun PlayReacting(const SRecording& sRec, const std::vector<int32_t>& aiTrack, uint32_t iSeed,
                       const SReactStyle& rsStyle);

// A place on the field where hits gather, for a player that more than half its hits put there.
struct STrap
{
    std::string sPlayer;
    std::string sPlace; // "the bottom-right corner", "the left edge", "the start", ...
    int iHits = 0, iOf = 0;
    double dSeconds = 0.0; // the median time of play of those hits
};

struct SReaction
{
    double adPassRate[kiPanelSize] = {}; // each player's share of its runs survived
    double dMin = 0.0, dMean = 0.0;      // over the panel
    double dClosest = 0.0;               // the reference player's median closest approach
    std::vector<STrap> asTraps;
};

// The place a hit at (fX, fY) falls in, or "" for the open field.
std::string RetHitPlace(float fX, float fY);

// Every player of the panel, kiReactRuns runs each; iDelaySteps is the reference player's reaction.
SReaction MeasureReaction(const SRecording& sRec, int iDelaySteps = kiReactDelaySteps);
} // namespace zublevel

#endif
