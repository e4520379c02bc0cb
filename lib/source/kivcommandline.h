// SPDX-License-Identifier: Zlib
// The command words, in any letter case: "verbose" and "version", and "name=value" words that the engine
// and the game look up by name ("scale=2", "level=PATH"); anything else is reported (when verbose) and
// ignored.
#ifndef KIVCOMMANDLINE_H
#define KIVCOMMANDLINE_H

#include <string>

// Set by the word "version" (or "--version"): the entry point prints the version and ends.
extern bool gbKivVersionAsked;

// Each argument is split again on blanks and tabs; the words are what counts.
void KivReadCommandLine(int argc, const char* const* argv);
// The value of the last "name=value" word with that name (in any letter case), or null.
const char* KivRetCommandValue(const char* szName);
// A path as given on the command line, made absolute from the folder the program was started in (the
// data folder may have become the working folder since).
std::string KivRetStartPath(const std::string& sPath);
// Makes the data folder the working folder: the first of the working folder, the executable's own
// folder and the installed data folder beside it that holds Levels/. Logs the folder it chose.
void KivChooseWorkingFolder();

#endif
