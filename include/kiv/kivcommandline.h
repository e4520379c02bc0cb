// SPDX-License-Identifier: Zlib
// The command words, in any letter case: "verbose", "version" and "help", and "name=value" words that the engine
// and the game look up by name ("scale=2", "level=PATH"); anything else is reported (when verbose) and
// ignored.
#ifndef KIVCOMMANDLINE_H
#define KIVCOMMANDLINE_H

#include <string>

// Set by the word "version" (or "--version"): the entry point prints the version and ends.
extern bool gbKivVersionAsked;
// Set by the word "help" (or "--help", "-h"): the entry point prints the game's help and ends.
extern bool gbKivHelpAsked;

// Each argument is split again on blanks and tabs; the words are what counts.
void KivReadCommandLine(int argc, const char* const* argv);
// A whole decimal number from iLow to iHigh and nothing else; at most nine digits, so that none wraps.
bool KivParseNumber(const char* szValue, int iLow, int iHigh, int& riValue);
// The value of the last "name=value" word with that name (in any letter case), or null.
const char* KivRetCommandValue(const char* szName);
// A path as given on the command line, made absolute from the folder the program was started in.
std::string KivRetStartPath(const std::string& sPath);
// Chooses the data folder: the first of the working folder, the executable's own folder and the
// installed data folder beside it (szFromExecutable, may be null) that holds every entry of
// apszEntries (null-terminated; "Gfx/" a folder, "Levels/Level000.txt" a file). Logs the folder it
// chose and why the ones before it were not taken. The working folder stays as it was.
void KivChooseDataFolder(const char* const* apszEntries, const char* szFromExecutable);
// A data file's path ("Gfx/Player.bmp") in the data folder; a rooted path stays as it is.
std::string KivRetDataPath(const std::string& sPath);

#endif
