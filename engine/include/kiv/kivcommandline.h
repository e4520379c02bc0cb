// SPDX-License-Identifier: Zlib
/// @file
/// The command words, in any letter case: "verbose", "version" and "help", and "name=value" words that the engine
/// and the game look up by name ("scale=2", "level=PATH"); anything else is reported (when verbose) and
/// ignored. The engine itself reads "scale=N" and "volume=N" when the system is made.
#ifndef KIVCOMMANDLINE_H
#define KIVCOMMANDLINE_H

#include <string>

/// Set by the word "version" (or "--version"): the entry point prints the version and ends.
extern bool gbKivVersionAsked;
/// Set by the word "help" (or "--help", "-h"): the entry point prints the game's help and ends.
extern bool gbKivHelpAsked;

/// Reads the program's arguments, argv[0] (the program) skipped, replacing what an earlier call read,
/// and notes the working folder as the start folder. The entry point (kiv_main) calls it; a program
/// with its own main() calls it once, with KivRetArguments()'s words.
/// Each argument is split again on blanks and tabs; the words are what counts. One argument that is a
/// whole "name=value" word, blanks in its value and all ("level=My Level.txt"), stays one word.
void KivReadCommandLine(int argc, const char* const* argv);
/// A whole decimal number from iLow to iHigh and nothing else; at most nine digits, so that none wraps.
/// No sign and no blanks. True with the number in @p riValue; false, leaving it as it was, otherwise.
bool KivParseNumber(const char* szValue, int iLow, int iHigh, int& riValue);
/// The value of the last "name=value" word with that name (in any letter case), or null. Valid until
/// the command line is read again; "name=" gives an empty value.
const char* KivRetCommandValue(const char* szName);
/// Tells the player (KivNotify()) of each word that is no command word: neither the engine's own nor
/// a "name=" that @p szHelp, the game's help text, names. The entry point calls it.
void KivNotifyUnknownWords(const char* szHelp);
/// A path as given on the command line, made absolute from the folder the program was started in.
/// Rooted and empty paths stay as they are.
std::string KivRetStartPath(const std::string& sPath);
/// Chooses the data folder: the first of the working folder, the executable's own folder and the
/// installed data folder beside it (szFromExecutable, may be null) that holds every entry of
/// apszEntries (null-terminated; "Gfx/" a folder, "Levels/Level000.txt" a file). Logs the folder it
/// chose and why the ones before it were not taken (verbose lines). The working folder stays as it was.
/// When none holds them all, one line says why, and the data folder is the working folder. Null
/// @p apszEntries: the working folder, always. The entry point (kiv_main) calls it with the game's
/// SKivGameInfo before KIV_Main().
void KivChooseDataFolder(const char* const* apszEntries, const char* szFromExecutable);
/// A data file's path ("Gfx/Player.bmp") in the data folder; a rooted path stays as it is.
/// LoadTexture(), LoadSound() and fonts find their files through it.
std::string KivRetDataPath(const std::string& sPath);

#endif
