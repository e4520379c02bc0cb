// SPDX-License-Identifier: Zlib
// The game's main function, which the engine's entry point calls once.
#ifndef KIVMAIN_H
#define KIVMAIN_H

void KIV_Main();
// What the words "help", "--help" and "-h" print after the game's name and version: the game's
// command words, keys and files.
const char* KIV_HelpText();

#endif
