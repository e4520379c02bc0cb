// SPDX-License-Identifier: Zlib
// An endless run: levels made one after another by the level tool (zub-level generate, run beside the
// game as a child process in the background), of rising difficulty through the six families, all
// chosen by the run's seed. The levels are kept in the player's folder, endless/SEED/, and a level
// made once for a seed is played again from there. The furthest level reached with each seed is kept
// in "endless.txt". An endless run changes neither progress nor records.
#ifndef ENDLESS_H
#define ENDLESS_H

#include <cstdint>
#include <string>
#include <vector>

// An endless run is being played: giLevel is its level number, from 1.
extern bool gbEndless;
// The run's seed, 0 to kiEndlessMaxSeed: endless=SEED plays the same levels again.
extern int giEndlessSeed;
const int kiEndlessMaxSeed = 999999999;
// Seeds the level tool is given for one level before the run gives up on it.
const int kiEndlessTries = 4;
// Steps (50 a second) one try of the tool may run before it is ended and the next seed is tried: two
// minutes, where a level takes a few seconds.
const int kiEndlessToolSteps = 120 * 50;

// What the level tool is asked for one level of a run.
struct SEndlessRequest
{
    const char* szFamily;
    int iTenths;    // the difficulty, in tenths
    uint64_t iSeed; // the generator's seed
    // The panel's mean pass rate asked for, in hundredths: the run climbs by it, whatever the family.
    int iPanelLow, iPanelHigh;
};
// The request for a level (from 1) of the run with that seed, at its iTry-th try (from 0), a function
// of those three alone: the difficulty follows the run's curve, and the families take turns, a family
// passing its turn while the curve is past what it reaches (rested, never asked at its top again and
// again). The third and fourth tries go to the families two and three turns on, a little easier.
SEndlessRequest Endless_Request(int iRunSeed, int iLevel, int iTry);
// The run's difficulty at a level, in tenths: from 1.0, up 0.2 a level, to a top.
int Endless_CurveTenths(int iLevel);
// The panel's mean pass rate the run asks for at a level, in hundredths: from 0.95 down 0.02 a level
// to a bottom; a level is asked within kiEndlessPanelSpread of it.
int Endless_PanelHundredths(int iLevel);
const int kiEndlessPanelSpread = 12;
// The index of a family of the run (-1 for none), and whether it reaches a difficulty in tenths.
int Endless_FamilyIndex(const char* szFamily);
bool Endless_FamilyReaches(int iFamily, int iTenths);
// The level tool's words for a request writing to sOut, its bullets kept apart from asApart's levels.
std::vector<std::string> Endless_ToolArguments(const SEndlessRequest& sRequest, const std::string& sOut,
                                               const std::vector<std::string>& asApart = {});

// Reads endless.txt and the command word endless=SEED; true when a run is to start at once (a run
// was chosen and neither level= nor replay= was).
bool Endless_Init(bool bOtherChosen);
// Starts a run at its first level; a run already on is left first.
void Endless_Start(int iSeed);
// Leaves the run: the level tool, when it runs, is killed.
void Endless_Leave();
// A seed for a new run, from the clock.
int Endless_NewSeed();
// Once a step during a run: asks whether the level tool has ended (never waiting), takes what it
// made, and starts it on the level to be played or the one after.
void Endless_Update();

enum EEndlessLevel
{
    EEL_Making, // not yet known to be there: being made, or about to be
    EEL_Ready,  // the level and its witness stand in the player's folder
    EEL_Failed, // it cannot be made; Endless_RetWhy() says why
};
EEndlessLevel Endless_RetState(int iLevel);
// Why the level cannot be made, for the intro: a short line.
std::string Endless_RetWhy(int iLevel);
// The level's file in the player's folder (endless/SEED/LevelNNN.txt); empty without that folder.
std::string Endless_LevelFile(int iLevel);
// The program that makes the levels (empty: zub-level beside the game's executable) and the steps one
// try may run. For the tests.
void Endless_SetTool(const std::string& sProgram, int iMaxSteps = kiEndlessToolSteps);

// The furthest level reached with each seed.
struct SEndlessRecord
{
    int iSeed;
    int iLevel;
};
// The lines of endless.txt ("SEED LEVEL"; blank lines and # comments skipped, a byte-order mark and
// CRLF taken); false when a line could not be taken (the rest still are). With szFile, each line not
// taken is logged with that name and its number (ten, then one line for the rest).
bool Endless_ParseRecords(const std::string& sText, std::vector<SEndlessRecord>& asOut,
                          const char* szFile = nullptr);
std::string Endless_FormatRecords(const std::vector<SEndlessRecord>& asRecords);
// The furthest level reached with that seed, 0 for none.
int Endless_RetFurthest(int iSeed);
// The run's level is being played: kept when it is further than any before with that seed.
void Endless_Reached(int iSeed, int iLevel);

#endif
