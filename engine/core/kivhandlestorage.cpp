// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/kivhandlestorage"

#include "kivhandlestorage.h"
#include "kivlog.h"

#include <cstdint>
#include <new>

// Handle storage. Slots live in chunks that never move, so a live handle keeps its address; a
// released slot is handed out again under the next generation, and a slot whose generation has run
// out is retired. Address space grows only with the most handles alive at once.
static_assert(sizeof(IKivSprite) <= kiKivHandleSlotSize && sizeof(IKivLine) <= kiKivHandleSlotSize &&
                  sizeof(IKivText) <= kiKivHandleSlotSize && sizeof(IKivRenderTree) <= kiKivHandleSlotSize,
              "handle slot size");

namespace
{
const uint32_t kiChunkBits = 12; // 4096 slots, 128 KiB a chunk
const uint32_t kiChunkSlots = 1u << kiChunkBits;
const uint32_t kiMaxChunks = 1u << 16; // 268 million slots

struct alignas(kiKivHandleSlotSize) SSlot
{
    unsigned char acBytes[kiKivHandleSlotSize];
};

struct SChunk
{
    SSlot asSlots[kiChunkSlots];
    uint32_t aiGeneration[kiChunkSlots];
};

SChunk** gapsChunks = nullptr; // kiMaxChunks entries once the first handle is made
uint32_t giNumChunks = 0;
uint32_t* gaiFreeSlots = nullptr; // a stack, room for every slot there is
uint32_t giNumFree = 0;
uint32_t giNumLive = 0;

bool AddChunk()
{
    if (!gapsChunks)
        gapsChunks = new (std::nothrow) SChunk*[kiMaxChunks]();
    if (!gapsChunks || giNumChunks == kiMaxChunks)
        return false;
    // Zeroed: a slot never handed out holds no live handle.
    SChunk* psChunk = new (std::nothrow) SChunk();
    uint32_t* piFree = new (std::nothrow) uint32_t[(giNumChunks + 1) * kiChunkSlots];
    if (!psChunk || !piFree)
    {
        delete psChunk;
        delete[] piFree;
        return false;
    }
    for (uint32_t i = 0; i < giNumFree; ++i)
        piFree[i] = gaiFreeSlots[i];
    delete[] gaiFreeSlots;
    gaiFreeSlots = piFree;
    // Pushed from the top, so that slots are handed out in order; slot 0 stays the null reference.
    uint32_t iFirst = giNumChunks * kiChunkSlots;
    for (uint32_t i = kiChunkSlots; i-- > 0;)
    {
        psChunk->aiGeneration[i] = 1;
        if (iFirst + i != 0)
            gaiFreeSlots[giNumFree++] = iFirst + i;
    }
    gapsChunks[giNumChunks++] = psChunk;
    return true;
}

SSlot* RetSlot(uint32_t iSlot)
{
    return &gapsChunks[iSlot >> kiChunkBits]->asSlots[iSlot & (kiChunkSlots - 1)];
}

uint32_t& RetGeneration(uint32_t iSlot)
{
    return gapsChunks[iSlot >> kiChunkBits]->aiGeneration[iSlot & (kiChunkSlots - 1)];
}
} // namespace

void* KivAllocHandleStorage(unsigned long iSize, uint32_t& riSlot, uint32_t& riGeneration)
{
    if (iSize == 0 || iSize > kiKivHandleSlotSize)
    {
        ReportAssertion("iSize > 0 && iSize <= kiKivHandleSlotSize", KIV_SOURCE_PATH, __LINE__,
                        "KivAllocHandleStorage", "[INTERNAL] Handle size does not fit its storage");
        return nullptr;
    }
    if (giNumFree == 0 && !AddChunk())
        KivExitOutOfMemory("render-object handles");
    riSlot = gaiFreeSlots[--giNumFree];
    riGeneration = RetGeneration(riSlot);
    ++giNumLive;
    return RetSlot(riSlot);
}

void KivReleaseHandleStorage(void* pStorage, uint32_t iSlot)
{
    if (!gapsChunks || iSlot >= giNumChunks * kiChunkSlots || pStorage != RetSlot(iSlot))
        return;
    --giNumLive;
    uint32_t& riGeneration = RetGeneration(iSlot);
    if (riGeneration == UINT32_MAX)
        return; // every generation used: retired, so no reference of an old one ever matches anew
    ++riGeneration;
    gaiFreeSlots[giNumFree++] = iSlot;
}

void KivFreeAllHandleStorage()
{
    // References kept past shutdown then find no slot at all.
    if (giNumLive != 0)
        return;
    for (uint32_t i = 0; i < giNumChunks; ++i)
        delete gapsChunks[i];
    delete[] gapsChunks;
    delete[] gaiFreeSlots;
    gapsChunks = nullptr;
    gaiFreeSlots = nullptr;
    giNumChunks = giNumFree = 0;
}

IKivRenderObject* KivResolveHandle(uint32_t iSlot, uint32_t iGeneration, int iKind)
{
    if (iSlot >= giNumChunks * kiChunkSlots || RetGeneration(iSlot) != iGeneration)
        return nullptr;
    IKivRenderObject* pcHandle = reinterpret_cast<IKivRenderObject*>(RetSlot(iSlot));
    if (pcHandle->mpcSelf != pcHandle || (iKind != 0 && pcHandle->miKind != iKind))
        return nullptr;
    return pcHandle;
}

uint32_t KivRetHandleSlots()
{
    return giNumChunks * kiChunkSlots;
}

uint32_t KivRetHandleGeneration(uint32_t iSlot)
{
    return iSlot < giNumChunks * kiChunkSlots ? RetGeneration(iSlot) : 0;
}

template <> IKivRenderObject* KivDeadHandle<IKivRenderObject>()
{
    return KivDeadHandle<IKivSprite>();
}
