// SPDX-License-Identifier: Zlib
// The operating system's services under the engine, alike on POSIX and Windows.
#include "kivtest.h"
#include "platform/kivplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::string ReadAll(const std::string& sPath)
{
    std::ifstream cFile(std::filesystem::u8path(sPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(cFile), std::istreambuf_iterator<char>());
}
} // namespace

TEST(Os, ReplacingAFileKeepsOnlyTheNewBytesAndNoTemporaryFile)
{
    // A name outside ASCII, as a player's folder may have.
    std::string sDir = MakeTempDir() + "/d\xC3\xA9j\xC3\xA0";
    std::filesystem::create_directory(std::filesystem::u8path(sDir));
    std::string sPath = sDir + "/settings.txt";
    // The second write replaces an existing file, which a plain rename does not do everywhere; binary
    // bytes come back as they went, with no line ends translated.
    for (const std::string& sText : {std::string("first\n"), std::string("second\r\n\0x", 10)})
    {
        ASSERT_TRUE(kivplat::ReplaceFileAtomically(sPath.c_str(), sText.data(), sText.size()));
        EXPECT_EQ(ReadAll(sPath), sText);
    }
    int iEntries = 0;
    for (const auto& rcEntry : std::filesystem::directory_iterator(std::filesystem::u8path(sDir)))
    {
        (void)rcEntry;
        ++iEntries;
    }
    EXPECT_EQ(iEntries, 1);
    // No folder to write in: a failure, never a crash.
    std::string sNowhere = sDir + "/missing/settings.txt";
    EXPECT_FALSE(kivplat::ReplaceFileAtomically(sNowhere.c_str(), "x", 1));
}

#ifndef _WIN32
// Whatever stands beside the file under a name a save might once have used, a FIFO or a link to
// another file, is never opened, followed or written: the save makes a name of its own.
TEST(Os, ReplacingNeverWritesThroughWhatStandsBeside)
{
    std::string sDir = MakeTempDir();
    std::string sPath = sDir + "/settings.txt";
    std::string sVictim = sDir + "/victim.txt";
    std::ofstream(sVictim) << "mine\n";
    std::filesystem::create_symlink(sVictim, sPath + ".new");
    ASSERT_EQ(system(("mkfifo '" + sPath + ".tmp'").c_str()), 0);
    ASSERT_TRUE(kivplat::ReplaceFileAtomically(sPath.c_str(), "mute = 1\n", 9));
    EXPECT_EQ(ReadAll(sPath), "mute = 1\n");
    EXPECT_EQ(ReadAll(sVictim), "mine\n");
    EXPECT_TRUE(std::filesystem::is_symlink(sPath + ".new"));
    EXPECT_EQ(std::filesystem::status(sPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}
#endif

TEST(Os, ReadingSaysWhatItFound)
{
    std::string sDir = MakeTempDir();
    std::string sFile = sDir + "/level.txt";
    std::string sText = "timer a 1 2 3 1\r\n";
    ASSERT_TRUE(kivplat::ReplaceFileAtomically(sFile.c_str(), sText.data(), sText.size()));
    std::vector<uint8_t> ai;
    EXPECT_EQ(kivplat::ReadRegularFile(sFile.c_str(), ai, 100), kivplat::EFR_Read);
    EXPECT_EQ(std::string(ai.begin(), ai.end()), sText);
    EXPECT_EQ(kivplat::ReadRegularFile(sFile.c_str(), ai, 5), kivplat::EFR_TooLarge);
    EXPECT_EQ(kivplat::ReadRegularFile(sDir.c_str(), ai, 100), kivplat::EFR_NotRegular);
    EXPECT_EQ(kivplat::ReadRegularFile((sDir + "/none").c_str(), ai, 100), kivplat::EFR_Missing);

    kivplat::EFileResult eResult;
    FILE* fh = kivplat::OpenRegularFile(sFile.c_str(), 100, eResult);
    ASSERT_NE(fh, nullptr);
    EXPECT_EQ(eResult, kivplat::EFR_Read);
    char sz[64] = {};
    EXPECT_EQ(fread(sz, 1, sizeof(sz), fh), sText.size()); // binary: the CR stays
    fclose(fh);
    EXPECT_EQ(kivplat::OpenRegularFile(sDir.c_str(), 100, eResult), nullptr);
    EXPECT_EQ(eResult, kivplat::EFR_NotRegular);

    kivplat::MappedFile cMapped;
    ASSERT_TRUE(cMapped.Open(sFile.c_str(), 100));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cMapped.RetBytes()), cMapped.RetSize()), sText);
    EXPECT_FALSE(cMapped.Open(sDir.c_str(), 100));
    EXPECT_EQ(cMapped.RetSize(), 0u);

#ifdef __linux__
    // The kernel's files say 0 bytes and hold more, or fail to read: none is a file of ours. An empty
    // file of ours is still read.
    for (const char* szKernel : {"/proc/self/status", "/proc/self/mem"})
    {
        SCOPED_TRACE(szKernel);
        EXPECT_EQ(kivplat::ReadRegularFile(szKernel, ai, 100), kivplat::EFR_NotRegular);
        EXPECT_EQ(kivplat::OpenRegularFile(szKernel, 100, eResult), nullptr);
        EXPECT_FALSE(cMapped.Open(szKernel, 100));
    }
    ASSERT_TRUE(kivplat::ReplaceFileAtomically(sFile.c_str(), "", 0));
    EXPECT_EQ(kivplat::ReadRegularFile(sFile.c_str(), ai, 100), kivplat::EFR_Read);
    EXPECT_TRUE(ai.empty());
#endif
}

TEST(Os, PathsRootedOrNot)
{
    const struct
    {
        const char* szPath;
        bool bPosix, bWindows;
    } asCases[] = {
        {"/usr/share/zub", true, true}, // on Windows: the root of the current drive
        {"Levels/Level000.txt", false, false}, {"C:\\Games\\zub\\MyLevel.txt", false, true},
        {"C:/Games/zub", false, true},         {"\\\\server\\share\\x.txt", false, true},
        {"C:relative.txt", false, false},      {"", false, false},
    };
    for (const auto& rs : asCases)
    {
#ifdef _WIN32
        EXPECT_EQ(kivplat::RetIsAbsolutePath(rs.szPath), rs.bWindows) << rs.szPath;
#else
        EXPECT_EQ(kivplat::RetIsAbsolutePath(rs.szPath), rs.bPosix) << rs.szPath;
#endif
    }
    std::string sHere = kivplat::CurrentFolder();
    ASSERT_FALSE(sHere.empty());
    EXPECT_EQ(kivplat::AbsolutePath("Levels/x.txt"), sHere + "Levels/x.txt");
    EXPECT_TRUE(kivplat::RetIsAbsolutePath(kivplat::AbsolutePath("x")));
    EXPECT_EQ(kivplat::RetFileNameStart("a/b/Level001.txt"), 4u);
#ifdef _WIN32
    EXPECT_EQ(kivplat::RetFileNameStart("C:\\a\\Level001.txt"), 5u);
    EXPECT_EQ(kivplat::RetFileNameStart("C:Level001.txt"), 2u);
#endif
}

TEST(Os, Environment)
{
    ASSERT_TRUE(kivplat::SetEnvironment("KIV_OS_TEST", "one", true));
    EXPECT_STREQ(kivplat::RetEnvironment("KIV_OS_TEST"), "one");
    ASSERT_TRUE(kivplat::SetEnvironment("KIV_OS_TEST", "two", false));
    EXPECT_STREQ(kivplat::RetEnvironment("KIV_OS_TEST"), "one");
    EXPECT_EQ(kivplat::RetEnvironment("KIV_OS_TEST_NEVER_SET"), nullptr);
    EXPECT_FALSE(kivplat::RetIsDebuggerAttached());
}
