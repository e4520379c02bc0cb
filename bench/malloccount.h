// SPDX-License-Identifier: Zlib
// Counts every malloc of the process (the program's, SDL's, the C++ runtime's) for the benchmarks
// that show a frame or a step allocates nothing. Link malloccount.cpp into the program to turn it on.
#ifndef MALLOCCOUNT_H
#define MALLOCCOUNT_H

long RetMallocCount();

#endif
