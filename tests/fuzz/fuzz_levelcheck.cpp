// SPDX-License-Identifier: Zlib
// The level tool's reading of a level: its lint and the game's reader with every report placed on
// its line.
#include "fuzzsupport.h"

#include "levelcheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    zubfuzz::StartGame({"Gfx/GOTurret.bmp", "Gfx/GOTimer.bmp", "Gfx/GOTimerBlip0.bmp", "Gfx/GOTimerBlip1.bmp",
                        "Gfx/GOReverse.bmp"},
                       {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    zublevel::CheckLevel(zubfuzz::WriteInput(piData, iSize));
    return 0;
}
