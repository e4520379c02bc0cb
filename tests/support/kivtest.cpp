#include "kivtest.h"

#include "kivlog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
    return std::string(szDir ? szDir : ".") + "/" + sRelative;
}

std::string MakeTempDir()
{
    char szTemplate[] = "/tmp/kivtestXXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    return szDir ? std::string(szDir) : std::string("/tmp");
}
