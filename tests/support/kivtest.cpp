// SPDX-License-Identifier: Zlib
#include "kivtest.h"

#include "kivlog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

static std::vector<std::string> gsReports;

static EKivAssertAction RecordAssertion(const char* szReport)
{
    gsReports.push_back(szReport);
    return EKAA_Ignore;
}

// Outside a recorder, a report is a test failure that shows its text, and the run goes on.
EKivAssertAction FailOnAssertion(const char* szReport)
{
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
    testing::internal::CaptureStderr();
}

LogCapture::~LogCapture()
{
    if (!mbTaken)
        testing::internal::GetCapturedStderr();
}

std::string LogCapture::Take()
{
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
        std::error_code cError;
        for (const std::string& sDir : asDirs)
            std::filesystem::remove_all(sDir, cError);
    }
};
STempDirs gsTempDirs;
} // namespace

std::string MakeTempDir()
{
    std::string sTemplate = (std::filesystem::temp_directory_path() / "kivtestXXXXXX").string();
    const char* szDir = mkdtemp(&sTemplate[0]);
    if (!szDir)
    {
        perror("mkdtemp");
        abort();
    }
    gsTempDirs.asDirs.push_back(szDir);
    return szDir;
}
