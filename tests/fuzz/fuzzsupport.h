// SPDX-License-Identifier: Zlib
// Shared by the fuzz targets: the data folder as working folder, and inputs handed over as files where
// the code under test reads files.
#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include "bulletmanager.h"
#include "ckivsystem.h"
#include "game.h"
#include "kivlog.h"
#include <kiv/kivfile.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace zubfuzz
{
// Reports are what the code under test says about a bad input; the fuzzer looks for crashes.
inline EKivAssertAction IgnoreReport(const char*)
{
    return EKAA_Ignore;
}
inline void DropLogLine(const char*, const char*) {}

// Headless drivers, quiet logs, the source tree's data folders (Gfx/, Audio/, Levels/) beside.
inline void Prepare()
{
    KivUseHeadlessDrivers();
    if (chdir(KIV_FUZZ_DATA_DIR) != 0)
        perror("chdir");
    KivSetAssertHandler(IgnoreReport);
    KivSetLogHandler(DropLogLine);
}

// The engine goes down before the statics it keeps its records in.
inline void StopGame()
{
    delete gpcBulletManager;
    delete gpcSystem;
}

// The engine with the game's tree and bullet manager, up before the first input and down at exit. The
// textures and sounds the inputs will load stay loaded for the whole run: loaded now, once, so that no
// input is charged with them as leaks.
inline void StartGame(std::initializer_list<const char*> aszTextures,
                      std::initializer_list<const char*> aszSounds)
{
    atexit(StopGame);
    gpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    gpcRenderTree = gpcSystem->CreateRenderTree();
    gpcSystem->SetActiveRenderTree(gpcRenderTree);
    gpcBulletManager = new CBulletManager();
    for (const char* sz : aszTextures)
        gpcSystem->LoadTexture(sz);
    for (const char* sz : aszSounds)
        gpcSystem->LoadSound(sz);
}

// A folder for this process's files: in memory where there is such a folder.
inline std::string ScratchPath(const std::string& sName)
{
    const char* szDir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(szDir) + "/zubfuzz-" + sName + "-" + std::to_string(getpid());
}

// The input as the whole of a file.
inline void WriteFile(const std::string& sPath, const uint8_t* piData, size_t iSize)
{
    FILE* fh = fopen(sPath.c_str(), "wb");
    if (!fh)
        abort();
    if (iSize)
        fwrite(piData, 1, iSize, fh);
    fclose(fh);
}

// A file of this process's own, rewritten with each input.
inline const std::string& WriteInput(const uint8_t* piData, size_t iSize)
{
    static const std::string sPath = ScratchPath("input") + ".txt";
    WriteFile(sPath, piData, iSize);
    return sPath;
}
} // namespace zubfuzz

#endif
