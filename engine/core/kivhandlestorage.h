// SPDX-License-Identifier: Zlib
// Where handles live: slots of fixed size, used again under a newer generation once their handle goes.
#ifndef KIVHANDLESTORAGE_H
#define KIVHANDLESTORAGE_H

#include "ikivrenderobject.h"

#include <cstdint>
#include <new>

// Handle storage: slots of kiKivHandleSlotSize bytes that are used again once their handle is deleted.
constexpr unsigned long kiKivHandleSlotSize = 32;
// A new slot, its slot number and generation; null when the storage could not grow.
void* KivAllocHandleStorage(unsigned long iSize, uint32_t& riSlot, uint32_t& riGeneration);
// The handle must be dead (mpcSelf null) by now: the slot's generation moves on.
void KivReleaseHandleStorage(void* pStorage, uint32_t iSlot);
// Gives the storage back once every handle in it is released.
void KivFreeAllHandleStorage();
// How many slots the storage holds now, live or not.
uint32_t KivRetHandleSlots();

template <class T, class O> IKivRef<T> KivNewHandle(O* pcObject)
{
    static_assert(sizeof(T) <= kiKivHandleSlotSize, "handle larger than its storage slot");
    uint32_t iSlot = 0, iGeneration = 0;
    void* pStorage = KivAllocHandleStorage(sizeof(T), iSlot, iGeneration);
    if (!pStorage)
        return IKivRef<T>();
    T* pcHandle = new (pStorage) T(pcObject);
    pcHandle->miSlot = iSlot;
    return IKivRef<T>(iSlot, iGeneration);
}
template <class T> void KivDeleteHandle(T* pcHandle)
{
    pcHandle->mpcSelf = nullptr;
    pcHandle->mpsNode = nullptr;
    KivReleaseHandleStorage(pcHandle, pcHandle->miSlot);
}

#endif
