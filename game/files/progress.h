// SPDX-License-Identifier: Zlib
// The player's progress, kept between runs, and a level chosen on the command line.
#ifndef PROGRESS_H
#define PROGRESS_H

#include <string>

// The highest level reached in an earlier game, or -1 when none was saved.
extern int giSavedLevel;
// A level chosen with level=N or level=PATH: it is played alone, and a win or a no leads to the title.
extern bool gbSingleLevel;

// Reads the saved progress ("progress.txt" in the user data folder) and the command word "level";
// true when a level was chosen on the command line (giLevel is then its number).
bool Progress_Init();
// The level is about to be played: it is saved when it is further than any before.
void Progress_Reached(int iLevel);
// The script file of a level number: the chosen file in a single-level game, else Levels/LevelNNN.txt.
std::string Progress_LevelFile(int iLevel);
// The name of a chosen level file without its folder and ".txt", as the intro shows a level whose file
// name holds no number; at most 16 characters.
std::string Progress_LevelShortName();
// Whether the script of that level number is a regular file the game can open.
bool Progress_LevelExists(int iLevel);

#endif
