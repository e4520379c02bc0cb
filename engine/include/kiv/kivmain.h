// SPDX-License-Identifier: Zlib
/// @file
/// The game's side of the engine's entry point (the library kiv_main, target Kiv::kiv_main). A game
/// that links it defines KIV_GameInfo() and KIV_Main(); the entry point reads the command words,
/// answers "version" and "help", chooses the data folder and then calls KIV_Main() once.
#ifndef KIVMAIN_H
#define KIVMAIN_H

/// What the entry point tells of the game and where it looks for the game's data.
struct SKivGameInfo
{
    const char* szName;    ///< Printed by "version" and "help": "NAME VERSION".
    const char* szVersion; ///< The game's version.
    const char* szHelp;    ///< What "help" prints after the name and version: command words, keys, files.
    /// What a folder must hold to be the data folder, null-terminated: a name ending in "/" is a
    /// folder, any other a regular file. Null: the working folder is always the data folder.
    const char* const* apszDataEntries;
    /// Where the installed data lies from the installed executable's folder ("../share/NAME"); null
    /// when the game is not installed apart from its data.
    const char* szDataFromExecutable;
};

/// Defined by the game: its name, version, help and data, asked for before KIV_Main().
const SKivGameInfo& KIV_GameInfo();
/// Defined by the game: the game itself. The process ends with giKivExitCode when it returns.
void KIV_Main();

#endif
