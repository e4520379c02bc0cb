// SPDX-License-Identifier: Zlib
// The level tool's proof of a level: its checks, a headless run of its bullets, a way through them
// on the lattice of the ship's places replayed in the game as a witness, and the level's figures.
#ifndef LEVELPROVE_H
#define LEVELPROVE_H

#include "levelcheck.h"
#include "levelreact.h"
#include "levelrun.h"
#include "scriptprint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zublevel
{
// The tool's own failure, told apart from a level's.
const int kiToolFailed = 3;

struct SFigures
{
    double dCoverage = 0.0;        // share of the field's cells a bullet's centre ever passed through
    std::vector<double> adDensity; // mean bullets in flight during each second of play
    std::vector<double> adShape;   // bullets per shape cell and phase, for similarity
};

// How alike two levels' bullets are: the cosine of their shapes (where bullets are, and when), 0 to 1.
double Similarity(const std::vector<double>& a, const std::vector<double>& b);

struct SResult
{
    std::string sName;
    int iProblems = 0;
    std::string sVerdict = "unproven";
    bool bSurvivable = false;
    bool bParkable = false;
    bool bHuman = false;
    int iTightStep = 0;
    int64_t iTightPlaces = 0;
    double dTightShare = 0.0;
    int iPeak = 0;
    double dDifficulty = 0.0;
    double dSeconds = 0.0; // CPU
    SFigures sFigures;
    std::vector<double> adBurial; // for each turret, the share of play it lies under bullets
    double dRiskMean = 0.0;
    int iRiskPeak = 0;
    std::string sNearest;
    double dSimilarity = 0.0;
    // The reacting player's runs (see levelreact.h), when the level was played to its end.
    bool bReaction = false;
    double dReaction = 0.0; // the reference player's share of runs survived
    SReaction sReaction;    // each player's, the panel's least and mean, and the traps
    double dClosest = 0.0;  // the reference player's median closest approach, in units
    // The script's fingerprint, and the other level in the run whose script is most alike.
    SScriptPrint sScript;
    std::string sScriptNearest;
    double dScriptSimilarity = 0.0;
    // The script's skeleton, and the other level in the run whose skeleton is most alike.
    std::vector<std::string> asSkeleton;
    std::string sSkeletonNearest;
    double dSkeletonSimilarity = 0.0;
    bool bWriteFailed = false;      // a file the tool was asked to write could not be written
    std::vector<uint8_t> aiWitness; // the witness written (the human one when there is one)
};

struct SOptions
{
    bool bQuiet = false;
    bool bJson = false;
    std::string sPlot;
    std::string sWitnessOut, sWitnessDir;
    int iReactionSteps = kiReactDelaySteps; // the reacting player's reaction time, in steps
    bool bStoredWitness = true; // try a stored witness beside the level (a generator's scratch has none)
    SRecording* pcRecording = nullptr; // when set, receives the bullets of a level played to its end
    bool bReaction = true;             // play the reacting player beside the proof
};

class CSolver;

// Proves levels one after another on the ship's lattices, made once: the whole lattice and the
// start's own sub-lattice. A lattice that is not periodic ends the process with kiToolFailed.
class CProver
{
  public:
    CProver();
    ~CProver();
    CProver(const CProver&) = delete;
    CProver& operator=(const CProver&) = delete;

    // Checks and plays the level in sPath, printing its problems as "SHOWN:LINE: MESSAGE" and, unless
    // quiet, its figures (nothing at all with --json).
    SResult CheckOne(CHeadlessGame& cGame, const std::string& sShown, const std::string& sPath,
                     const SOptions& sOpt);

  private:
    std::unique_ptr<CSolver> mpcSolver, mpcOwn;
};
} // namespace zublevel

#endif
