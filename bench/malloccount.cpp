// SPDX-License-Identifier: Zlib
#include "malloccount.h"

#include <cstddef>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

static long giMallocs = 0;

long RetMallocCount()
{
    return giMallocs;
}

// The process's allocator entry points, counted, then handed to the C library's own.
extern "C" void* malloc(size_t iSize)
{
    ++giMallocs;
    return __libc_malloc(iSize);
}

extern "C" void* calloc(size_t iCount, size_t iSize)
{
    ++giMallocs;
    return __libc_calloc(iCount, iSize);
}

extern "C" void* realloc(void* p, size_t iSize)
{
    ++giMallocs;
    return __libc_realloc(p, iSize);
}
