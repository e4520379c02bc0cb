// SPDX-License-Identifier: Zlib
// Fixed-size storage for objects made and destroyed by the thousand (bullets and their sprites).
// A slot is taken at the first free place after the last one taken, sweeping the storage like a ring:
// objects that die roughly in the order they were made leave room just ahead, so a burst of new
// objects lands side by side, and walking them in order reads memory in order. Taking and giving back
// a slot cost the same however many are in use.
#ifndef KIVSLAB_H
#define KIVSLAB_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct SKivSlabChunk;

class CKivSlab
{
  public:
    explicit CKivSlab(unsigned long iSlotSize);
    CKivSlab(const CKivSlab&) = delete;
    CKivSlab& operator=(const CKivSlab&) = delete;

    void* Alloc(unsigned long iSize);
    void Release(void* p);

  private:
    void AddChunk();

    unsigned long miSlotSize;
    unsigned long miSlotsPerChunk;
    std::vector<SKivSlabChunk*> mapsChunks;
    unsigned long miChunk = 0, miWord = 0, miUsed = 0;
};

// Storage that lives as long as the process, so that objects may go at any time.
#define KIV_SLAB_ALLOCATED(Type)                                                                             \
    static void* operator new(std::size_t iSize);                                                            \
    static void operator delete(void* p);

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
