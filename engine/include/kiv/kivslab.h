// SPDX-License-Identifier: Zlib
/// @file
/// Fixed-size storage for objects made and destroyed by the thousand (bullets and their sprites).
/// A slot is taken at the first free place after the last one taken, sweeping the storage like a ring:
/// objects that die roughly in the order they were made leave room just ahead, so a burst of new
/// objects lands side by side, and walking them in order reads memory in order. Taking and giving back
/// a slot cost the same however many are in use.
#ifndef KIVSLAB_H
#define KIVSLAB_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct SKivSlabChunk;

/// Storage in slots of one size, grown a megabyte at a time and never given back: the memory stays the
/// slab's until the process ends. Usually reached through KIV_SLAB_ALLOCATED() rather than directly.
class CKivSlab
{
  public:
    /// A slab of slots of @p iSlotSize bytes, rounded up to a multiple of 16 (each slot is 16-aligned).
    /// Nothing is allocated until the first Alloc().
    explicit CKivSlab(unsigned long iSlotSize);
    /// Not copied: a slab owns its chunks.
    CKivSlab(const CKivSlab&) = delete;
    /// Not copied: a slab owns its chunks.
    CKivSlab& operator=(const CKivSlab&) = delete;

    /// A free slot, uninitialised. More than the slot size is a fault: a line on standard error, then
    /// abort(). When no memory can be had for more slots, the process ends (KivExitOutOfMemory()).
    void* Alloc(unsigned long iSize);
    /// Gives back a slot of this slab; null does nothing. A pointer from elsewhere, or one given back
    /// twice, corrupts the slab.
    void Release(void* p);

  private:
    void AddChunk();

    unsigned long miSlotSize;
    unsigned long miSlotsPerChunk;
    std::vector<SKivSlabChunk*> mapsChunks;
    unsigned long miChunk = 0, miWord = 0, miUsed = 0;
};

/// Inside a class's declaration: its objects' new and delete use a slab of its own, with
/// KIV_SLAB_ALLOCATED_DEFINE(Type) in one source file. Storage that lives as long as the process, so
/// that objects may go at any time.
#define KIV_SLAB_ALLOCATED(Type)                                                                             \
    static void* operator new(std::size_t iSize);                                                            \
    static void operator delete(void* p);

/// In one source file, for a class declared with KIV_SLAB_ALLOCATED(Type): defines its new and delete
/// and its slab, made at the first new and never destroyed.
#define KIV_SLAB_ALLOCATED_DEFINE(Type)                                                                      \
    static CKivSlab& Type##Slab()                                                                            \
    {                                                                                                        \
        static CKivSlab* pcSlab = new CKivSlab(sizeof(Type));                                                \
        return *pcSlab;                                                                                      \
    }                                                                                                        \
    void* Type::operator new(std::size_t iSize)                                                              \
    {                                                                                                        \
        return Type##Slab().Alloc(iSize);                                                                    \
    }                                                                                                        \
    void Type::operator delete(void* p)                                                                      \
    {                                                                                                        \
        Type##Slab().Release(p);                                                                             \
    }

#endif
