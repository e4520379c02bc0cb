// SPDX-License-Identifier: Zlib
// The sound loader on any bytes: the service's check, then the mixer's decoder for what passes it, as
// LoadSample does.
#include "fuzzsupport.h"

#include "platform/kivaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    if (!kivplat::audio::Start())
        abort();
    atexit([] { kivplat::audio::Free(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    if (!kivplat::audio::RetIsSaneWave(piData, iSize))
        return 0;
    Mix_Chunk* pChunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(piData, static_cast<int>(iSize)), 1);
    if (pChunk)
        Mix_FreeChunk(pChunk);
    return 0;
}
