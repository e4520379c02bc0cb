// SPDX-License-Identifier: Zlib
// The level script's grammar, read once: the statements the game builds a level from, the reports its
// reader makes, and the file's lines as words for the level tool's lint.
#ifndef LEVELSCRIPT_H
#define LEVELSCRIPT_H

#include "level.h"

#include <cstddef>
#include <string>
#include <vector>

enum ELevelCommand
{
    ELC_Reverse, // reverse NAME X Y
    ELC_Timer,   // timer NAME X Y SPEED TRIGGERS
    ELC_Turret,  // turret NAME X Y SPEED BARRELS
    ELC_Link,    // link FROM TO
    ELC_Unknown,
};

// The command a word names (in any case), ELC_Unknown for none.
ELevelCommand LevelCommandOf(const char* szWord);
// The command's word as the game writes it, its argument count and its usage line.
const char* LevelCommandWord(ELevelCommand eCommand);
int LevelCommandArguments(ELevelCommand eCommand);
const char* LevelCommandUsage(ELevelCommand eCommand);

// A line's words, as the game splits them: at blanks, tabs and line ends. Every byte of the text counts,
// a zero byte too; at most iMaxWords of them.
std::vector<std::string> LevelWords(const std::string& sText, size_t iMaxWords = static_cast<size_t>(-1));

enum ELevelNumber
{
    ELN_Read,       // a number, read whole or in part (see iLength)
    ELN_None,       // no decimal number at the start: reads 0
    ELN_NotFinite,  // reads 0
    ELN_OutOfRange, // beyond LEVEL_MAX_MAGNITUDE: reads 0
};

struct SLevelNumber
{
    ELevelNumber eStatus;
    size_t iLength;  // characters read from the start of the word (LevelNumberLength)
    double dValue;   // what the game reads
    double dWritten; // the value of those characters, within the limits or not (0 when there are none)
};
// A word as the game reads a number from it: its longest decimal prefix (no hexadecimal, no "inf" or
// "nan"); a value that is not finite, or too large for any place or speed the field can use, reads 0.
SLevelNumber ReadLevelNumber(const char* szWord);

// A report of the reader, as CLevel raises it: iLine is the file's line it was on (0 before reading),
// iBefore the number of statements before it, so that it is raised between the objects as they are
// built; szCondition and iSourceLine name the check that made it.
struct SLevelReport
{
    int iLine;
    size_t iBefore;
    const char* szCondition;
    int iSourceLine;
    std::string sMessage;
};

// A statement the game builds: an object (its name, place, speed and triggers or barrels), or a link
// between two objects defined before it.
struct SLevelStatement
{
    int iLine;
    ELevelCommand eCommand;
    std::string sName; // the object's name, or the link's FROM
    std::string sTo;   // the link's TO
    std::string sTriggers;
    float fX = 0.0f, fY = 0.0f, fSpeed = 0.0f;
    int iBarrels = 0; // given out under LEVEL_MAX_BARRELS
};

// A physical line of the file, with its line end (a byte-order mark at the start is not part of the
// first line), and all its words.
struct SLevelLine
{
    std::string sText;
    std::vector<std::string> asWords;
};

struct SLevelScript
{
    ELevelOpen eOpen = ELO_Missing;
    std::vector<SLevelStatement> asStatements; // what the game builds, in file order
    std::vector<SLevelReport> asReports;       // what its reader reports, in order
    std::vector<SLevelLine> asLines;           // every line, including those the reader stopped before
};

// Reads the script as the game reads it: a line at a time of at most 1023 characters (a longer line
// goes on as lines of its own, of the same number), up to a zero byte, a comment line when it starts
// with '#'. A line short of arguments, or a link to a name not defined before it, is reported and
// skipped; after LEVEL_MAX_REPORTS reports one last report says the rest is skipped, and the reader
// stops after that line.
SLevelScript ParseLevelScript(const char* szFileName);

#endif
