// SPDX-License-Identifier: Zlib
// Replays: the arrows of every attempt are kept, step by step, in the witness format ("COUNT ARROWS"
// lines: L R U D, or '-' for none). On "Continue?", R shows the last 8 seconds of the attempt again in
// the field; replay=FILE plays a witness file from its level's intro. A replay changes no progress and
// no record.
#ifndef REPLAY_H
#define REPLAY_H

#include <cstdint>
#include <string>
#include <vector>

// Arrow bits of one step, as the ship takes them.
enum
{
    REPLAY_LEFT = 1,
    REPLAY_RIGHT = 2,
    REPLAY_UP = 4,
    REPLAY_DOWN = 8,
};

// Steps a witness may hold in all: "GET READY", the countdown, 45 seconds of play and room for the
// last bullets to leave.
extern const int kiReplayMaxSteps;
// Steps of an attempt the R replay shows: its last 8 seconds.
const int kiReplayShownSteps = 400;

// Reads a witness, opened as a level is (a regular file of a sane size); false with the reason.
bool Replay_ReadWitness(const std::string& sPath, std::vector<uint8_t>& aiArrows, std::string& sError);

// The arrows of the attempt being played, one entry a step from the first in-game step.
extern std::vector<uint8_t> gaiAttemptArrows;
// While true, the ship takes its arrows from the replay, not the keys.
extern bool gbReplaying;
// The arrows for this step of the replay (none past its end), moving it on a step.
int Replay_NextArrows();
void Replay_Start(const std::vector<uint8_t>& aiArrows);
void Replay_Stop();

// The command word replay=FILE: reads the witness and chooses its level (level= when given, else the
// number in the witness's name, Levels/witness/Level013.txt playing level 13). True when the game is
// to start at that level's intro with the replay.
bool Replay_Init();
// A replay of a witness file runs: every attempt at the level replays it.
extern bool gbReplayFile;
extern std::vector<uint8_t> gaiReplayFileArrows;

#endif
