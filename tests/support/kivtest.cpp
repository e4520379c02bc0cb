// SPDX-License-Identifier: Zlib
#include "kivtest.h"

#include "kivlog.h"
#include <kiv/kivfile.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <sys/wait.h>
#endif

// The handler is a plain function without an object to write to, so the list is shared by the
// whole file, and every recorder reads and clears the same one.
static std::vector<std::string> gsReports;

static EKivAssertAction RecordAssertion(const char* szReport)
{
    gsReports.push_back(szReport);
    return EKAA_Ignore;
}

// Outside a recorder, a report is a test failure that shows its text, and the run goes on.
EKivAssertAction FailOnAssertion(const char* szReport)
{
    // ADD_FAILURE is non-fatal: the test is marked failed but carries on after the report.
    ADD_FAILURE() << "Unexpected assertion report:\n" << szReport;
    return EKAA_Ignore;
}

AssertRecorder::AssertRecorder()
{
    gsReports.clear();
    KivSetAssertHandler(RecordAssertion);
}

AssertRecorder::~AssertRecorder()
{
    // This installs FailOnAssertion, not whichever handler was there before, so recorders don't
    // nest: the end of an inner one also stops the outer one's recording and empties its list.
    KivSetAssertHandler(FailOnAssertion);
    gsReports.clear();
}

const std::vector<std::string>& AssertRecorder::Reports() const
{
    return gsReports;
}

bool AssertRecorder::Has(const std::string& sText) const
{
    for (const std::string& s : gsReports)
        if (s.find(sText) != std::string::npos)
            return true;
    return false;
}

void AssertRecorder::Clear()
{
    gsReports.clear();
}

LogCapture::LogCapture() : mbTaken(false)
{
    // Google Test allows one stderr capture at a time, so two LogCapture objects must not overlap.
    testing::internal::CaptureStderr();
}

LogCapture::~LogCapture()
{
    // A capture nobody took still has to be ended here, or stderr would stay redirected for the
    // following tests.
    if (!mbTaken)
        testing::internal::GetCapturedStderr();
}

std::string LogCapture::Take()
{
    // Taking the text ends the capture, so Take() is for one call per object.
    mbTaken = true;
    return testing::internal::GetCapturedStderr();
}

std::string SourcePath(const std::string& sRelative)
{
    const char* szDir = getenv("KIV_SOURCE_DIR");
    return std::string(szDir ? szDir : KIV_SOURCE_DIR_DEFAULT) + "/" + sRelative;
}

namespace
{
// Every folder made for a test goes when the test program ends.
struct STempDirs
{
    std::vector<std::string> asDirs;
    ~STempDirs()
    {
        // With an error code, a folder that can't be removed is skipped instead of throwing out of
        // a destructor, which would end the program.
        std::error_code cError;
        for (const std::string& sDir : asDirs)
            std::filesystem::remove_all(sDir, cError);
    }
};
STempDirs gsTempDirs;
} // namespace

std::string MakeTempDir()
{
    namespace fs = std::filesystem;
    // The clock as well, should the system's random device repeat itself.
    static std::mt19937_64 cRandom(std::random_device{}() ^
                                   std::chrono::steady_clock::now().time_since_epoch().count());
    static const char kszLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const fs::path sTemp = fs::temp_directory_path();
    // Another test program may pick the same name at the same moment: only the one whose folder is
    // created has it.
    for (int iTry = 0; iTry < 100; ++iTry)
    {
        std::string sName = "kivtest";
        // sizeof counts the closing zero as well: 37 - 1 leaves 36 letters, indexes 0 to 35.
        for (int i = 0; i < 8; ++i)
            sName += kszLetters[cRandom() % (sizeof(kszLetters) - 1)];
        std::error_code cError;
        fs::path sDir = sTemp / sName;
        // False without an error means the folder already exists, so the loop draws another name;
        // a real error, such as a missing parent, would fail every time and aborts below.
        if (fs::create_directory(sDir, cError))
        {
            fs::permissions(sDir, fs::perms::owner_all, cError);
            // Only folders created here are listed, so the cleanup never removes one that another
            // program made.
            gsTempDirs.asDirs.push_back(sDir.string());
            return sDir.generic_string();
        }
        if (cError)
        {
            fprintf(stderr, "MakeTempDir: %s: %s\n", sDir.string().c_str(), cError.message().c_str());
            abort();
        }
    }
    fprintf(stderr, "MakeTempDir: no free name under %s\n", sTemp.string().c_str());
    abort();
}

bool LinkFolder(const std::string& sTarget, const std::string& sLink)
{
    std::error_code cError;
#ifdef _WIN32
    std::filesystem::copy(sTarget, sLink, std::filesystem::copy_options::recursive, cError);
#else
    std::filesystem::create_directory_symlink(sTarget, sLink, cError);
#endif
    // Both calls report through cError, so a failure comes back as false and no exception.
    return !cError;
}

void KivTestSetEnv(const char* szName, const char* szValue, bool bOverwrite)
{
#ifdef _WIN32
    // _putenv_s always overwrites, so the test for an existing value is made here.
    if (bOverwrite || !getenv(szName))
        _putenv_s(szName, szValue);
#else
    setenv(szName, szValue, bOverwrite ? 1 : 0);
#endif
}

void KivTestUnsetEnv(const char* szName)
{
#ifdef _WIN32
    _putenv_s(szName, ""); // an empty value removes the variable
#else
    unsetenv(szName);
#endif
}

ScopedEnv::ScopedEnv(const char* szName, const std::string& sValue) : msName(szName)
{
    const char* szOld = getenv(szName);
    // Kept apart from the text, so that a variable set to an empty value is told from one that was
    // absent.
    mbHadOld = szOld != nullptr;
    // Copied before the new value is set, since changing the environment may invalidate the
    // pointer from getenv.
    if (szOld)
        msOld = szOld;
    KivTestSetEnv(szName, sValue.c_str(), true);
}

ScopedEnv::~ScopedEnv()
{
    if (mbHadOld)
        KivTestSetEnv(msName.c_str(), msOld.c_str(), true);
    else
        KivTestUnsetEnv(msName.c_str());
}

std::string BuiltProgram(const std::string& sName)
{
    // The name is appended directly, so this relies on the folder ending with its separator.
    std::string sPath = KivExecutableFolder();
#ifdef _WIN32
    return sPath + sName + ".exe";
#else
    return sPath + sName;
#endif
}

std::string ShellQuote(const std::string& sWord)
{
#ifdef _WIN32
    return "\"" + sWord + "\""; // no Windows path holds a double quote
#else
    // Nothing is special to sh inside single quotes except the quote itself, which closes the
    // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string s = "'";
    for (char c : sWord)
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
#endif
}

int RunCommand(const std::string& sCommand, std::string& rsOutput)
{
    rsOutput.clear();
#ifdef _WIN32
    // cmd.exe /c drops the first and the last quote of a line that starts with one: a pair of its own
    // keeps the line's quotes.
    FILE* fh = _popen(("\"" + sCommand + " 2>&1\"").c_str(), "r");
#else
    FILE* fh = popen((sCommand + " 2>&1").c_str(), "r");
#endif
    if (!fh)
        return -1;
    char szBuffer[512];
    // Lines longer than 511 characters arrive in pieces and are joined again by the appending.
    // Reading to the end also keeps the command from blocking on a full pipe.
    while (fgets(szBuffer, sizeof(szBuffer), fh))
        rsOutput += szBuffer;
#ifdef _WIN32
    return _pclose(fh);
#else
    int iStatus = pclose(fh);
    // pclose returns a wait status, not the exit code: a shell that exits with 3 gives 3, one
    // ended by a signal gives -1.
    return iStatus != -1 && WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
#endif
}

size_t FirstHurriedChange(const std::vector<uint8_t>& aiArrows)
{
    size_t iLast = 0;
    bool bAny = false;
    for (size_t i = 1; i < aiArrows.size(); ++i)
        if (aiArrows[i] != aiArrows[i - 1])
        {
            // The first change has none before it and always passes. Index i is step i + 1: for 0
            // 1 1 1 0 the changes are at indexes 1 and 4, 3 apart, so the result is 5. A gap of
            // exactly 5 is accepted.
            if (bAny && i - iLast < 5)
                return i + 1;
            iLast = i;
            bAny = true;
        }
    return 0;
}
