// SPDX-License-Identifier: Zlib
// Preloaded into a program under measurement (the game or the plain SDL program alike); every
// SDL_RenderPresent passes through to SDL's own, and:
//  - with KIV_BENCH_T0 set (the launch time as bash's EPOCHREALTIME gives it), the first present writes
//    how many milliseconds after the launch it finished, and ends the process there;
//  - with KIV_BENCH_PRESENTS set (a file name), the count of presents is written to that file at most
//    once a second, so that the frame rate can be read while the program runs.
// Built by bench/bench_idle.sh and bench/bench_start.sh.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec s;
    clock_gettime(CLOCK_REALTIME, &s);
    return (double)s.tv_sec + (double)s.tv_nsec * 1e-9;
}

void SDL_RenderPresent(void* pRenderer)
{
    static void (*pfnPresent)(void*) = NULL;
    static long iPresents = 0;
    static double dLastWrite = 0.0;
    if (!pfnPresent)
        pfnPresent = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    pfnPresent(pRenderer);
    ++iPresents;
    const char* szT0 = getenv("KIV_BENCH_T0");
    if (szT0 && iPresents == 1)
    {
        fprintf(stderr, "first present after %.1f ms\n", (Now() - atof(szT0)) * 1000.0);
        _exit(0);
    }
    const char* szFile = getenv("KIV_BENCH_PRESENTS");
    double dNow = Now();
    if (szFile && dNow - dLastWrite >= 1.0)
    {
        dLastWrite = dNow;
        int iFile = open(szFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (iFile >= 0)
        {
            char sz[32];
            int n = snprintf(sz, sizeof(sz), "%ld\n", iPresents);
            if (write(iFile, sz, (size_t)n) < 0)
                n = 0;
            close(iFile);
        }
    }
}
