// SPDX-License-Identifier: Zlib
// The command words, in any letter case: "verbose" and "version"; anything else is reported (when
// verbose) and ignored.
#ifndef KIVCOMMANDLINE_H
#define KIVCOMMANDLINE_H

// Set by the word "version" (or "--version"): the entry point prints the version and ends.
extern bool gbKivVersionAsked;

// Each argument is split again on blanks and tabs; the words are what counts.
void KivReadCommandLine(int argc, const char* const* argv);
// Makes the data folder the working folder: the first of the working folder, the executable's own
// folder and the installed data folder beside it that holds Levels/. Logs the folder it chose.
void KivChooseWorkingFolder();

#endif
