// SPDX-License-Identifier: Zlib
// The game run without a window or sound, one fixed step at a time, for the level tool and the tests:
// a level entered from any file, arrows held as a player's keyboard holds them, the bullets read back.
// Nothing here needs SDL or the engine's internals.
#ifndef HEADLESS_H
#define HEADLESS_H

#include "replay.h"

#include <string>
#include <vector>

struct SLevelScript;

// Arrow bits of one step.
enum
{
    HEADLESS_LEFT = REPLAY_LEFT,
    HEADLESS_RIGHT = REPLAY_RIGHT,
    HEADLESS_UP = REPLAY_UP,
    HEADLESS_DOWN = REPLAY_DOWN,
};

enum EHeadlessStep
{
    EHS_Running, // the level goes on
    EHS_Won,     // the step that showed "WIN!"
    EHS_Hit,     // the step that hit the ship
    EHS_Left,    // the in-game state has ended some other way
};

struct SHeadlessPoint
{
    float x, y;
};

// A report of the game (an assertion it went on from), with the level file's line when it was reading
// one (1 for the first, 0 otherwise).
struct SHeadlessReport
{
    int iLine;
    std::string sMessage;
};

// The working folder the game reads Gfx/, Audio/ and Levels/ from, as the game's own entry point chooses it.
void Headless_ChooseDataFolder();
// Engine log lines are dropped; reports are kept for Headless_TakeReports instead of asked about.
void Headless_Quiet();
std::vector<SHeadlessReport> Headless_TakeReports();

// Brings the engine and the game up without a window; false when the engine did not start.
bool Headless_Start();
void Headless_Stop();

// Enters the in-game state for the level in sPath (the game's own level NNN when the file is named
// LevelNNN.txt; any other file is read by the same reader in its place). With bGhost the ship is
// parked far off the field, where no bullet reaches it: the bullets never depend on the ship.
void Headless_EnterLevel(const std::string& sPath, bool bGhost);
// The same with sPath's script read before: the file is not read again (the game's own level is still
// read by the in-game state, as in play).
void Headless_EnterLevel(const std::string& sPath, const SLevelScript& sScript, bool bGhost);
// One fixed step with the arrows (HEADLESS_* bits) held.
EHeadlessStep Headless_Step(int iArrows);
// Appends the centres of the bullets in flight; returns how many.
int Headless_AppendBullets(std::vector<SHeadlessPoint>& asOut);
SHeadlessPoint Headless_Ship();

// The game's reader's reports for a file, each on its line, as the game raises them while it builds the
// level (the engine must be running); a script's own asReports hold the same without building it.
std::vector<SHeadlessReport> Headless_ReadLevel(const std::string& sPath);

// Presses and releases arrows through the keyboard's own events so that iHeld becomes iArrows; for
// tests that step the game themselves.
void Headless_HoldArrows(int iArrows, int& iHeld);

#endif
