// SPDX-License-Identifier: Zlib
// A level generator: a level of one of the shipped families, near a difficulty the tool measures, made
// from a seed alone, proven survivable by a player's hands and not parkable before it is given out.
//
// The same family, difficulty and seed give the same script byte for byte everywhere: the parameters
// come from a small integer generator and integer arithmetic, the numbers are written with fixed
// decimals, and the search is bounded by a count of candidates, never by the clock. It keeps no state
// of its own between calls; it plays its candidates on the headless game (levelrun.h), which the
// caller has started.
#ifndef LEVELGEN_H
#define LEVELGEN_H

#include "levelprove.h"
#include "levelreact.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zublevel
{
// The families, as the shipped levels' first comment lines describe them.
const char* const kaszGenFamilies[] = {"rings",  "spirals", "curtains", "wipers",
                                       "bursts", "finales", "gates",    "crossfire"};
const int kiGenFamilies = 8;
// The difficulty a request may ask for.
const double kdGenMaxDifficulty = 30.0;
// Candidates proven at most before the generator gives up.
const int kiGenMaxCandidates = 8;

struct SGenRequest
{
    std::string sFamily; // one of kaszGenFamilies
    double dDifficulty = 0.0;
    uint64_t iSeed = 0;
    // A file the generator may write its candidates to and delete (a level is proven from a file);
    // nothing else in its folder is read.
    std::string sScratchPath;
    int iMaxCandidates = kiGenMaxCandidates;
    // Other levels the one given out must not be alike to (the earlier levels of an endless run, say),
    // besides the shipped ones.
    std::vector<std::string> asApart;
    // The panel's mean pass rate the level must have, when asked for (an endless run's climb).
    double dPanelLow = 0.0, dPanelHigh = 1.0;
    // The least share of its runs the panel's best player must pass.
    double dPanelFloor = 0.2;
};

// What the generator refuses besides a level it cannot prove: a level whose panel's best player
// survives fewer of its runs than SGenRequest::dPanelFloor; one whose loudest moment in the mix (every shot
// and reverse at the step it sounds, over the loudest voice) reaches kiGenMixFullScale; one whose
// bullets are more alike than kdGenMostAlike (the tool's similarity) to a shipped level or to a
// level of SGenRequest::asApart.
const int kiGenMixFullScale = 32767;
const double kdGenMostAlike = 0.9;

// The words of "zub-level generate", read.
struct SGenWords
{
    std::string sFamily; // one of kaszGenFamilies
    double dDifficulty = 0.0;
    unsigned long long iSeed = 0;
    std::string sOut;
    bool bQuiet = false;
    bool bJson = false;
    std::vector<std::string> asApart;         // --apart FILE, each time it is given
    double dPanelLow = 0.0, dPanelHigh = 1.0; // --panel-mean LOW-HIGH
};
// Reads the generator's words from asWords[iFirst] on: 0 when they ask for a level, else the tool's
// exit status for words it refuses (2), with why in sWhy.
int ReadGenerateWords(const std::vector<std::string>& asWords, size_t iFirst, SGenWords& rsWords,
                      std::string& sWhy);

struct SGenerated
{
    std::string sScript;            // the level, its first line a comment naming it
    std::vector<uint8_t> aiWitness; // a human witness: arrows that change at most every 5 steps
    SResult sProof;                 // the proof's figures of the level given out
    int iCandidates = 0;            // candidates proven, the one given out among them
    int iLoudest = 0;               // its loudest moment in the mix, of kiGenMixFullScale
    std::string sAlike;             // the shipped or other level most alike to it, and how much
    double dAlike = 0.0;
    double dApartAlike = 0.0;         // how alike it is to the most alike level of SGenRequest::asApart
    std::vector<std::string> asNotes; // what the generator could not weigh (no shipped levels found, say)
};

// The loudest moment of a level in the mix: the shots and reverses counted at each step of sPath's
// play, each sound's samples laid from its step on, their sum's peak plus the loudest voice's. -1 with
// sError when the sounds cannot be read.
int LoudestMoment(CHeadlessGame& cGame, const std::string& sPath, std::string& sError);

// False with the reason in sError for a request it cannot take (unknown family, difficulty out of
// range, no scratch path) or when no candidate within the count was proven as asked; sOut then
// still tells the candidates tried.
bool GenerateLevel(CHeadlessGame& cGame, const SGenRequest& sRequest, SGenerated& sOut, std::string& sError);

// The family's index in kaszGenFamilies, -1 for none.
int GenFamilyIndex(const std::string& sFamily);

// How long a turret stands in the thick of other bullets than those it has just fired: the share of the
// steps of play with more than kiGenCrowdBullets of them within kdGenCrowdReach of (x, y). aiTrack is
// TrackBullets(sRec). A generated level keeps it at most kdGenMaxCrowding for every turret.
const int kiGenCrowdBullets = 6;
const double kdGenCrowdReach = 24.0;
const double kdGenMaxCrowding = 0.25;
double TurretCrowding(const SRecording& sRec, const std::vector<int32_t>& aiTrack, double dX, double dY);
} // namespace zublevel

#endif
