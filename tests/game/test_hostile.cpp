// SPDX-License-Identifier: Zlib
// Files written to break the game: bitmaps and sounds whose headers lie, files that are no files, a
// level whose numbers would turn the field to infinity, and every input the fuzzers ever crashed on.
#include "kivharness.h"
#include "kivtest.h"

#include "levelcheck.h"
#include "levelrun.h"

#include "bulletmanager.h"
#include "ckivsystem.h"
#include "game.h"
#include "gamestates.h"
#include "level.h"
#include "platform/kivaudio.h"
#include "platform/kivimage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> CBytes;

void Put16(CBytes& a, size_t i, uint32_t v)
{
    a[i] = static_cast<uint8_t>(v);
    a[i + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(CBytes& a, size_t i, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        a[i + k] = static_cast<uint8_t>(v >> (8 * k));
}

// Headers of a bitmap with a 256-colour palette, followed by the pixel data as given.
CBytes Bitmap(int32_t iW, int32_t iH, int iBits, uint32_t iCompression, const CBytes& aData)
{
    const size_t iOffset = 14 + 40 + 256 * 4;
    CBytes a(iOffset, 0);
    a[0] = 'B';
    a[1] = 'M';
    Put32(a, 2, static_cast<uint32_t>(iOffset + aData.size()));
    Put32(a, 10, static_cast<uint32_t>(iOffset));
    Put32(a, 14, 40);
    Put32(a, 18, static_cast<uint32_t>(iW));
    Put32(a, 22, static_cast<uint32_t>(iH));
    Put16(a, 26, 1);
    Put16(a, 28, static_cast<uint32_t>(iBits));
    Put32(a, 30, iCompression);
    Put32(a, 54 + 4, 0xFF00FF); // colour 1: magenta
    Put32(a, 54 + 8, 0x123456); // colour 2
    a.resize(iOffset + aData.size());
    for (size_t i = 0; i < aData.size(); ++i)
        a[iOffset + i] = aData[i];
    return a;
}

struct SChunk
{
    const char* szId;
    uint32_t iStatedSize; // what the header says
    size_t iBytes;        // what follows it
};

// A RIFF WAVE of the chunks given; the fmt chunk is 8-bit mono PCM at iRate.
CBytes Wave(const std::vector<SChunk>& asChunks, uint32_t iRate = 22050, int iRiffSlack = 0)
{
    CBytes a(12, 0);
    memcpy(a.data(), "RIFFxxxxWAVE", 12);
    for (const SChunk& c : asChunks)
    {
        size_t i = a.size();
        a.resize(i + 8 + c.iBytes, 0x80);
        memcpy(&a[i], c.szId, 4);
        Put32(a, i + 4, c.iStatedSize);
        if (strcmp(c.szId, "fmt ") == 0 && c.iBytes >= 16)
        {
            Put16(a, i + 8, 1);      // PCM
            Put16(a, i + 10, 1);     // mono
            Put32(a, i + 12, iRate); // rate
            Put32(a, i + 16, iRate); // bytes a second
            Put16(a, i + 20, 1);     // block
            Put16(a, i + 22, 8);     // bits
        }
    }
    Put32(a, 4, static_cast<uint32_t>(static_cast<int>(a.size()) - 8 + iRiffSlack));
    return a;
}

CBytes ReadFile(const std::string& sPath)
{
    std::ifstream f(sPath, std::ios::binary);
    return CBytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(const std::string& sDir)
{
    std::vector<std::string> as;
    std::error_code cError;
    for (const auto& cEntry : std::filesystem::directory_iterator(sDir, cError))
    {
        std::string sName = cEntry.path().filename().string();
        if (sName[0] != '.')
            as.push_back(sDir + "/" + sName);
    }
    return as;
}
} // namespace

// Run-length data may not claim more pixels than its bytes can make; no bitmap may be huge.
TEST(HostileBitmap, HeaderMustFitTheFile)
{
    // A 2 by 2 RLE8 image: magenta, colour 2 / colour 2, magenta (bottom row first).
    const CBytes aRle = {1, 2, 1, 1, 0, 0, 1, 1, 1, 2, 0, 1};
    const struct
    {
        const char* szWhat;
        CBytes aFile;
        bool bSane;
    } kaCases[] = {
        {"small run-length image", Bitmap(2, 2, 8, 1, aRle), true},
        {"run-length bomb: 16384 by 16384 from 12 bytes", Bitmap(16384, 16384, 8, 1, aRle), false},
        {"run-length more than 128 pixels a byte", Bitmap(40, 40, 8, 1, aRle), false},
        {"plain rows cut short", Bitmap(64, 64, 8, 0, CBytes(64 * 63, 0)), false},
        {"plain rows all there", Bitmap(64, 64, 8, 0, CBytes(64 * 64, 0)), true},
        {"over the pixel cap", Bitmap(4096, 1025, 8, 1, CBytes(64 * 1024, 0)), false},
        {"unknown compression", Bitmap(2, 2, 8, 7, aRle), false},
        {"header only", CBytes{'B', 'M', 0, 0}, false},
        {"empty", CBytes{}, false},
    };
    for (const auto& c : kaCases)
        EXPECT_EQ(kivplat::RetIsSaneBitmap(c.aFile.data(), c.aFile.size()), c.bSane) << c.szWhat;

    // The small run-length image still decodes, magenta turned transparent.
    const CBytes& aSmall = kaCases[0].aFile;
    int iW = 0, iH = 0;
    uint32_t* piPixels = nullptr;
    ASSERT_TRUE(kivplat::LoadImageARGBFromMemory(aSmall.data(), aSmall.size(), iW, iH, &piPixels));
    EXPECT_EQ(iW, 2);
    EXPECT_EQ(iH, 2);
    EXPECT_EQ(piPixels[0], 0x00000000u); // top left
    EXPECT_EQ(piPixels[1], 0xFF123456u);
    EXPECT_EQ(piPixels[2], 0xFF123456u);
    EXPECT_EQ(piPixels[3], 0x00000000u);
    kivplat::FreeImage(piPixels);
}

// Plain 24-bit bitmaps take a direct path; it must give what SDL's general decoder gives, key and all.
TEST(HostileBitmap, DirectDecodingMatchesSDL)
{
    // Rows of 1 to 5 pixels exercise every row padding; the bytes run through every value.
    auto Rows = [](int32_t iW, int32_t iH)
    {
        size_t iRow = ((static_cast<size_t>(iW) * 24 + 31) / 32) * 4;
        CBytes a(iRow * static_cast<size_t>(iH < 0 ? -iH : iH));
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = static_cast<uint8_t>(i * 37 + 11);
        // A magenta pixel at the start of the first row in the file.
        a[0] = 0xFF, a[1] = 0x00, a[2] = 0xFF;
        return a;
    };
    std::vector<std::pair<std::string, CBytes>> aFiles;
    for (int32_t iW = 1; iW <= 5; ++iW)
        for (int32_t iH : {3, -3})
            aFiles.emplace_back("24-bit " + std::to_string(iW) + " by " + std::to_string(iH),
                                Bitmap(iW, iH, 24, 0, Rows(iW, iH)));
    for (const char* szName : {"Overlay", "GameLogo", "Bullet", "GOTimer", "Player", "Icon"})
        aFiles.emplace_back(szName, ReadFile(SourcePath(std::string("Gfx/") + szName + ".bmp")));
    for (const auto& [sWhat, aFile] : aFiles)
    {
        int iW = 0, iH = 0, iRefW = 0, iRefH = 0;
        uint32_t *piPixels = nullptr, *piRef = nullptr;
        ASSERT_TRUE(kivplat::LoadImageARGBFromMemory(aFile.data(), aFile.size(), iW, iH, &piPixels)) << sWhat;
        ASSERT_TRUE(kivplat::DecodeWithSDL(aFile.data(), aFile.size(), iRefW, iRefH, &piRef)) << sWhat;
        ASSERT_EQ(iW, iRefW) << sWhat;
        ASSERT_EQ(iH, iRefH) << sWhat;
        EXPECT_TRUE(std::equal(piPixels, piPixels + iW * iH, piRef)) << sWhat;
        if (sWhat.rfind("24-bit", 0) == 0)
        {
            EXPECT_EQ(std::count(piPixels, piPixels + iW * iH, 0u), 1) << sWhat << ": the magenta pixel";
        }
        kivplat::FreeImage(piPixels);
        kivplat::FreeImage(piRef);
    }
}

// Every chunk up to the data must lie in the file, and the sound must stay a sane size once converted.
TEST(HostileSound, ChunksMustFitTheFile)
{
    const struct
    {
        const char* szWhat;
        CBytes aFile;
        bool bSane;
    } kaCases[] = {
        {"plain", Wave({{"fmt ", 16, 16}, {"data", 100, 100}}), true},
        {"odd chunk padded", Wave({{"LIST", 3, 4}, {"fmt ", 16, 16}, {"data", 100, 100}}), true},
        {"data claims 4 GB", Wave({{"fmt ", 16, 16}, {"data", 0xFFFFFFF0u, 100}}), false},
        {"data one byte over", Wave({{"fmt ", 16, 16}, {"data", 101, 100}}), false},
        {"fmt claims more than the file", Wave({{"fmt ", 0x7FFFFFFF, 16}, {"data", 100, 100}}), false},
        {"fmt too short", Wave({{"fmt ", 8, 8}, {"data", 100, 100}}), false},
        {"data before fmt", Wave({{"data", 100, 100}, {"fmt ", 16, 16}}), false},
        {"no data", Wave({{"fmt ", 16, 16}}), false},
        {"RIFF claims more than the file", Wave({{"fmt ", 16, 16}, {"data", 100, 100}}, 22050, 1), false},
        {"rate 0", Wave({{"fmt ", 16, 16}, {"data", 100, 100}}, 0), false},
        {"1 Hz: 1000 bytes would become 350 MB", Wave({{"fmt ", 16, 16}, {"data", 1000, 1000}}, 1), false},
        {"not RIFF", CBytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"empty", CBytes{}, false},
    };
    for (const auto& c : kaCases)
        EXPECT_EQ(kivplat::audio::RetIsSaneWave(c.aFile.data(), c.aFile.size()), c.bSane) << c.szWhat;
}

// A folder, a FIFO or a device under a bitmap's or sound's name is a failed load, at once.
TEST(HostileFiles, NoFileIsNeverWaitedFor)
{
    std::string sDir = MakeTempDir();
    std::vector<std::string> asPaths = {sDir};
#ifndef _WIN32
    std::string sFifo = sDir + "/fifo";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    asPaths.push_back(sFifo);
    asPaths.push_back("/dev/zero");
#endif
    ASSERT_TRUE(kivplat::audio::Start());
    for (const std::string& sPath : asPaths)
    {
        int iW = 0, iH = 0;
        uint32_t* piPixels = nullptr;
        EXPECT_FALSE(kivplat::LoadImageARGB(sPath.c_str(), iW, iH, &piPixels)) << sPath;
        EXPECT_EQ(kivplat::audio::LoadSample(sPath.c_str(), 50), 0u) << sPath;
        EXPECT_EQ(kivplat::audio::LastErrorCode(), kivplat::audio::KAE_BadFile) << sPath;
    }
    kivplat::audio::Free();
    std::filesystem::remove_all(sDir);
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs and no /dev/zero on Windows: only the folder was tried";
#endif
}

// A turret fast enough to turn its angle to infinity: the reader refuses the speed with a report, and
// the level ends as any level does.
TEST(HostileLevel, EveryLevelEnds)
{
    std::string sDir = MakeTempDir();
    std::string sPath = sDir + "/fast.txt";
    std::ofstream(sPath) << "timer clock 40 100 3 1\nturret g 240 320 3e38 8\nlink clock g\n";
    zublevel::SRecording sRec;
    {
        zublevel::CHeadlessGame cGame;
        ASSERT_TRUE(cGame.Started());
        cGame.Record(sPath, sRec, [](int) { return true; });
    }
    EXPECT_TRUE(sRec.bReachedWin);
    EXPECT_GT(sRec.iPeakBullets, 0);
    std::filesystem::remove_all(sDir);
}

// A FIFO or a folder named as the next level is no level: winning the one before it completes the game,
// and nothing waits for a writer.
TEST(HostileLevel, OnlyARegularFileIsANextLevel)
{
    const std::string sOld = std::filesystem::current_path().string();
#ifdef _WIN32
    const bool kabFifo[] = {false};
#else
    const bool kabFifo[] = {true, false};
#endif
    for (bool bFifo : kabFifo)
    {
        std::string sDir = MakeTempDir();
        ASSERT_TRUE(LinkFolder(sOld + "/Gfx", sDir + "/Gfx"));
        ASSERT_TRUE(LinkFolder(sOld + "/Audio", sDir + "/Audio"));
        ASSERT_TRUE(std::filesystem::create_directory(sDir + "/Levels"));
        for (const char* szName : {"LevelFrontEnd.txt", "LevelGameComplete.txt", "Level000.txt"})
            std::ofstream(sDir + "/Levels/" + szName) << "# nothing\n";
        std::string sNext = sDir + "/Levels/Level001.txt";
        if (bFifo)
        {
#ifndef _WIN32
            ASSERT_EQ(mkfifo(sNext.c_str(), 0600), 0);
#endif
        }
        else
            ASSERT_TRUE(std::filesystem::create_directory(sNext));
        std::filesystem::current_path(sDir);
        {
            GameHarness cGame;
            giLevel = 0;
            GameState_Change(EGS_InGame);
            for (int i = 0; i < 4000 && geGameState == EGS_InGame; ++i)
                cGame.Step();
            EXPECT_EQ(geGameState, EGS_GameComplete) << (bFifo ? "FIFO" : "folder");
        }
        std::filesystem::current_path(sOld);
        // Gfx and Audio are links (copies on Windows): the tree's folders stay.
        std::filesystem::remove_all(sDir);
    }
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs on Windows: only the folder was tried";
#endif
}

// Runs the built game (ZUB_EXE) with these words from sDir, on the given video driver and the dummy
// audio driver, and returns its exit status; what it printed lands in rsOutput. The drivers go in
// this process's environment: cmd.exe takes no variables before a command.
static int RunGameIn(const std::string& sDir, const char* szVideo, const std::string& sWords,
                     std::string& rsOutput)
{
    // Found from here, before the working folder changes (a build's path may name no drive on Windows).
    const std::string sExe = std::filesystem::absolute(getenv("ZUB_EXE")).string();
    ScopedEnv cVideo("SDL_VIDEODRIVER", szVideo);
    ScopedEnv cAudio("SDL_AUDIODRIVER", "dummy");
    const std::string sOld = std::filesystem::current_path().string();
    std::filesystem::current_path(sDir);
    int iStatus = RunCommand(ShellQuote(sExe) + (sWords.empty() ? "" : " " + sWords), rsOutput);
    std::filesystem::current_path(sOld);
    return iStatus;
}

// A level author's own Levels/ in the folder the game starts from (a home folder) does not take the
// game over: the game's data is where it was built, and the log says why the other folder was not.
TEST(HostileFiles, AFolderOfOwnLevelsIsNoDataFolder)
{
    const char* szExe = getenv("ZUB_EXE");
    ASSERT_NE(szExe, nullptr);
    const std::string sDataDir =
        std::filesystem::canonical(std::filesystem::absolute(szExe).parent_path()).string();
    std::string sDir = MakeTempDir();
    ASSERT_TRUE(std::filesystem::create_directory(sDir + "/Levels"));
    std::ofstream(sDir + "/Levels/MyLevel.txt") << "# mine\n";
    const std::string sHere = std::filesystem::canonical(sDir).string();
    // Levels alone, then a level 0, pictures and sounds of the author's own: still not the game's.
    for (const char* szWhy : {"no Levels/Level000.txt", "no Fonts/LiberationSans-Bold.ttf"})
    {
        SCOPED_TRACE(szWhy);
        std::string sOutput;
        // An unknown video driver: the game has chosen its data when it ends for want of a window.
        EXPECT_EQ(RunGameIn(sDir, "none", "verbose", sOutput), 1) << sOutput;
        EXPECT_NE(sOutput.find("[System] Not a data folder: " + sHere + " (" + szWhy + ")"),
                  std::string::npos)
            << sOutput;
        EXPECT_NE(sOutput.find("[System] Data folder: " + sDataDir), std::string::npos) << sOutput;
        std::ofstream(sDir + "/Levels/Level000.txt") << "# mine\n";
        std::filesystem::create_directory(sDir + "/Gfx");
        std::filesystem::create_directory(sDir + "/Audio");
    }
    std::filesystem::remove_all(sDir);
}

// With no box to show, a report still says why the game ended.
TEST(HostileLevel, ReportsReachStandardError)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a desktop: the game's report would wait in its box for an answer";
#endif
    ASSERT_NE(getenv("ZUB_EXE"), nullptr);
    // The game's data but for the title's level, which the game reports missing.
    std::string sDir = MakeTempDir();
    ASSERT_TRUE(std::filesystem::create_directory(sDir + "/Levels"));
    std::filesystem::copy_file(SourcePath("Levels/Level000.txt"), sDir + "/Levels/Level000.txt");
    ASSERT_TRUE(LinkFolder(SourcePath("Gfx"), sDir + "/Gfx"));
    ASSERT_TRUE(LinkFolder(SourcePath("Audio"), sDir + "/Audio"));
    ASSERT_TRUE(LinkFolder(SourcePath("Fonts"), sDir + "/Fonts"));
    std::string sOutput;
    EXPECT_EQ(RunGameIn(sDir, "dummy", "", sOutput), 3) << sOutput;
    EXPECT_NE(sOutput.find("[System] Assertion failed: Failed to open script file for level (fhScript != 0, "
                           "source/level line "),
              std::string::npos)
        << sOutput;
    std::filesystem::remove_all(sDir);
}

// Every input a fuzzer ever crashed on, kept under tests/fuzz/regressions/TARGET/, goes the same way
// again here.
TEST(FuzzRegressions, LevelsBitmapsSoundsLevelChecksAndWitnesses)
{
    const std::string sRoot = SourcePath("tests/fuzz/regressions");
    int iFiles = 0;
    {
        GameHarness cGame;
        AssertRecorder cAsserts;
        for (const std::string& sPath : FilesIn(sRoot + "/level"))
        {
            SCOPED_TRACE(sPath);
            ++iFiles;
            CLevel* pcLevel = new CLevel(sPath.c_str());
            // As the fuzz target does: past 5000 bullets a step only shows the engine's removal cost.
            for (int i = 0; i < 300 && gpcBulletManager->miNumBullets <= 5000; ++i)
            {
                pcLevel->Update();
                gpcBulletManager->Update();
            }
            cGame.Frame();
            delete pcLevel;
            gpcBulletManager->DestroyAllBullets();
        }
    }
    for (const std::string& sPath : FilesIn(sRoot + "/bmp"))
    {
        ++iFiles;
        CBytes a = ReadFile(sPath);
        int iW = 0, iH = 0;
        uint32_t* piPixels = nullptr;
        if (kivplat::LoadImageARGBFromMemory(a.data(), a.size(), iW, iH, &piPixels))
            kivplat::FreeImage(piPixels);
    }
    ASSERT_TRUE(kivplat::audio::Start());
    for (const std::string& sPath : FilesIn(sRoot + "/wav"))
    {
        ++iFiles;
        kivplat::audio::LoadSample(sPath.c_str(), 50);
    }
    kivplat::audio::Free();
    // The level tool's reading: its lint and the game's reader, every report placed on a line.
    {
        GameHarness cGame;
        AssertRecorder cAsserts;
        for (const std::string& sPath : FilesIn(sRoot + "/levelcheck"))
        {
            SCOPED_TRACE(sPath);
            ++iFiles;
            for (const zublevel::SProblem& rs : zublevel::CheckLevel(sPath))
                EXPECT_GE(rs.iLine, 0) << rs.sMessage;
        }
    }
    for (const std::string& sPath : FilesIn(sRoot + "/witness"))
    {
        ++iFiles;
        std::vector<uint8_t> aiArrows;
        std::string sError;
        if (zublevel::ReadWitness(sPath, aiArrows, sError))
        {
            EXPECT_LE(aiArrows.size(), static_cast<size_t>(zublevel::kiMaxSteps)) << sPath;
        }
    }
    RecordProperty("files", iFiles);
}
