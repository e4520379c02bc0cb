// SPDX-License-Identifier: Zlib
// Headless play of one level with the game's own code, for the level tool and the level tests:
// the engine and game brought up without a window, the in-game state driven step by step, the
// bullets recorded, and a witness (the arrows held at every step) read, written and replayed.
#ifndef LEVELRUN_H
#define LEVELRUN_H

#include "headless.h"
#include "level.h"
#include "levelscript.h"
#include "replay.h"
#include <kiv/kivfile.h>
#include "zubrules.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace zublevel
{
// Arrow bits of one step of a witness.
enum
{
    ARROW_LEFT = HEADLESS_LEFT,
    ARROW_RIGHT = HEADLESS_RIGHT,
    ARROW_UP = HEADLESS_UP,
    ARROW_DOWN = HEADLESS_DOWN,
};

// Steps of the in-game state before the level first updates ("GET READY" and the countdown), and
// the steps that update it.
const int kiFirstPlayStep = zubrules::kiFirstPlayStep;
const int kiPlaySteps = zubrules::kiPlaySteps;
// Bullets leave the field within about 570 steps of the last volley; a run is bounded as a witness is.
const int kiMaxSteps = kiReplayMaxSteps;

std::string ArrowsToText(int iArrows);

// Witness file: '#' comment lines, then lines "COUNT ARROWS": hold ARROWS (letters L R U D, or '-'
// for none) for COUNT in-game steps, from the first step after the level is entered. A witness is
// opened as a level is (a regular file of a sane size) and holds at most kiMaxSteps steps in all.
bool ReadWitness(const std::string& sPath, std::vector<uint8_t>& aiArrows, std::string& sError);

bool WriteWitness(const std::string& sPath, const std::vector<uint8_t>& aiArrows, const std::string& sLevel);

// Presses and releases arrows as a player's keyboard would.
void SetArrows(int iArrows, int& iHeld);

// What one headless run saw: bullet centres after every in-game step, counted from 1.
// What the tool spends on one level at most: past it the level is left unproven with the reason. The
// busiest shipped level keeps a few thousand bullets in flight and plays in well under a second.
const int kiBudgetBullets = 20000;
const size_t kiBudgetRecorded = 16u << 20; // bullet positions over the whole run, 8 bytes each
const double kdBudgetSeconds = 8.0;

struct SRecording
{
    std::vector<uint32_t> aiFirst; // index into acBullets of step s's first bullet, for s in 0..iSteps
    std::vector<SHeadlessPoint> acBullets;
    int iSteps = 0; // steps until "WIN!" (the step that reached EIGP_Won), or until the run stopped
    bool bReachedWin = false;
    int iPeakBullets = 0;
    int iLastBulletStep = 0; // last step with a bullet in flight, 0 when none flew
    std::string sOverBudget; // why the run stopped before its end, when it outgrew the tool's budget

    int Count(int iStep) const { return static_cast<int>(aiFirst[iStep + 1] - aiFirst[iStep]); }
    const SHeadlessPoint* Bullets(int iStep) const { return acBullets.data() + aiFirst[iStep]; }
};

// The engine and the game, headless: no window to see, no sound to hear.
class CHeadlessGame
{
  public:
    CHeadlessGame() { mbStarted = Headless_Start(); }
    ~CHeadlessGame() { Headless_Stop(); }
    CHeadlessGame(const CHeadlessGame&) = delete;
    CHeadlessGame& operator=(const CHeadlessGame&) = delete;
    bool Started() const { return mbStarted; }

    // Plays the level with no arrow held and the ship where no bullet reaches it, so that no bullet
    // can end the run: the bullets never depend on the ship.
    // fAfterStep(step) is called once a step's bullets are recorded; false ends the run there.
    // sScript is sPath's, read before: the file is not read again.
    void Record(const std::string& sPath, const SLevelScript& sScript, SRecording& sRec,
                const std::function<bool(int)>& fAfterStep);
    void Record(const std::string& sPath, SRecording& sRec, const std::function<bool(int)>& fAfterStep);

    // Plays the level with the witness's arrows pressed step by step. Returns the step of the hit,
    // 0 when the run reached "WIN!", -1 when it ended otherwise.
    int Replay(const std::string& sPath, const SLevelScript& sScript, const std::vector<uint8_t>& aiArrows,
               SHeadlessPoint* pcHitPos = nullptr);
    int Replay(const std::string& sPath, const std::vector<uint8_t>& aiArrows,
               SHeadlessPoint* pcHitPos = nullptr);

  private:
    bool mbStarted = false;
};
} // namespace zublevel

#endif
