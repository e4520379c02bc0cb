// SPDX-License-Identifier: Zlib
#include "kivslab.h"
#include "kivlog.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Hands out slots of one size from 1 MiB chunks, each headed by a bitmap in which a set bit marks
// a slot in use. Alloc sweeps the bitmaps from where it last stopped and takes the first clear
// bit; Release clears the bit again. Under AddressSanitizer free slots stay poisoned, so that
// touching one is reported.
#define KIV_HAVE_ASAN 1
#endif
#endif
#if !defined(KIV_HAVE_ASAN) && defined(__SANITIZE_ADDRESS__)
#define KIV_HAVE_ASAN 1
#endif
#if KIV_HAVE_ASAN
#include <sanitizer/asan_interface.h>
#define KIV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KIV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KIV_POISON(p, n) ((void)(p), (void)(n))
#define KIV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// A chunk is aligned to its size, so a slot finds its chunk from its own address.
static const unsigned long kiChunkBytes = 1ul << 20;
// Sized for the smallest slot, 16 bytes: 1048576 / 16 / 64 = 1024 words, enough for larger slots
// too.
static const unsigned long kiMaxWords = kiChunkBytes / 16 / 64;

struct SKivSlabChunk
{
    uint64_t aiUsed[kiMaxWords];
    alignas(16) char acSlots[1];
};

static const unsigned long kiSlotsOffset = offsetof(SKivSlabChunk, acSlots);

// Sizes round up to 16 so that slots stay aligned: 40 becomes 48, which gives 1040384 / 48 = 21674
// slots, then cut to 21632, or 338 whole words.
CKivSlab::CKivSlab(unsigned long iSlotSize)
    : miSlotSize((iSlotSize + 15) & ~15ul), miSlotsPerChunk((kiChunkBytes - kiSlotsOffset) / miSlotSize)
{
    // Whole words of slots, so that the sweep never meets a slot past the chunk's end.
    miSlotsPerChunk &= ~63ul;
}

void CKivSlab::AddChunk()
{
    SKivSlabChunk* ps = static_cast<SKivSlabChunk*>(
        ::operator new(kiChunkBytes, std::align_val_t(kiChunkBytes), std::nothrow));
    if (!ps)
        KivExitOutOfMemory("objects");
    for (uint64_t& ri : ps->aiUsed)
        ri = 0;
    KIV_POISON(ps->acSlots, miSlotsPerChunk * miSlotSize);
    mapsChunks.push_back(ps);
}

void* CKivSlab::Alloc(unsigned long iSize)
{
    if (iSize > miSlotSize)
    {
        fprintf(stderr, "Object storage: %lu bytes asked of %lu-byte slots\n", iSize, miSlotSize);
        abort();
    }
    // Grow before the sweep gets long: at most three quarters in use.
    if (miUsed * 4 >= mapsChunks.size() * miSlotsPerChunk * 3)
        AddChunk();
    unsigned long iWords = miSlotsPerChunk / 64;
    // The growth check leaves more than a quarter of the slots free, so the sweep is sure to find
    // one.
    for (;;)
    {
        SKivSlabChunk* ps = mapsChunks[miChunk];
        uint64_t iFree = ~ps->aiUsed[miWord];
        if (iFree)
        {
            int iBit = __builtin_ctzll(iFree);
            ps->aiUsed[miWord] |= 1ull << iBit;
            ++miUsed;
            char* p = ps->acSlots + (miWord * 64 + iBit) * miSlotSize;
            KIV_UNPOISON(p, miSlotSize);
            return p;
        }
        if (++miWord == iWords)
        {
            miWord = 0;
            miChunk = (miChunk + 1) % mapsChunks.size();
        }
    }
}

void CKivSlab::Release(void* p)
{
    if (!p)
        return;
    uintptr_t iAddress = reinterpret_cast<uintptr_t>(p);
    // The pointer must be a slot's start. One 0x2030 bytes into its chunk lies 0x30 past the
    // 8192-byte bitmap, so with 48-byte slots it is slot 1.
    SKivSlabChunk* ps = reinterpret_cast<SKivSlabChunk*>(iAddress & ~(uintptr_t)(kiChunkBytes - 1));
    unsigned long iSlot = (iAddress - reinterpret_cast<uintptr_t>(ps->acSlots)) / miSlotSize;
    ps->aiUsed[iSlot / 64] &= ~(1ull << (iSlot % 64));
    --miUsed;
    KIV_POISON(p, miSlotSize);
}
