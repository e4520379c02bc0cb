// SPDX-License-Identifier: Zlib
// The game's main function, which the engine's entry point calls once.
#ifndef KIVMAIN_H
#define KIVMAIN_H

void KIV_Main();

#endif
