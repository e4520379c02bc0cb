// SPDX-License-Identifier: Zlib
// The player's records, kept beside the progress in "records.txt": for each level the attempts, the
// wins and the longest time survived under fire; for the game, how often it was completed. Only whole
// games count: a level chosen on the command line is practice. Records made with an assist speed are
// kept apart from those at full speed, and each mode sees only its own.
#ifndef RECORDS_H
#define RECORDS_H

#include <string>

struct SLevelRecord
{
    int iAttempts = 0;
    int iWins = 0;
    int iLongestSteps = 0; // fixed steps under fire, at most the 45 seconds of play
};

// Reads "records.txt" from the user data folder; a file the game cannot take is kept aside.
void Records_Init();
// The record of a level, or null when it has none.
const SLevelRecord* Records_RetLevel(int iLevel);
int Records_RetCompletions();
// An attempt at a level ended, hit after iSurvivedSteps under fire, or won.
void Records_AttemptEnded(int iLevel, int iSurvivedSteps, bool bWon);
void Records_GameCompleted();
// "Tried 12 times, won 3, longest 31.42 s", or empty without a record.
std::string Records_RetLevelLine(int iLevel);

#endif
