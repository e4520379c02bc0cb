// SPDX-License-Identifier: Zlib
// Shared helpers of the tests: headless drivers, recorded assertion reports, captured log lines.
#ifndef KIVTEST_H
#define KIVTEST_H

#include <string>
#include <vector>

// Records every assertion report (and answers Ignore) while it exists.
class AssertRecorder
{
  public:
    AssertRecorder();
    ~AssertRecorder();
    const std::vector<std::string>& Reports() const;
    int Count() const { return static_cast<int>(Reports().size()); }
    // Whether some report contains the text.
    bool Has(const std::string& sText) const;
    void Clear();
};

// Captures what the log writes to standard error between construction and Take().
class LogCapture
{
  public:
    LogCapture();
    ~LogCapture();
    std::string Take();

  private:
    bool mbTaken;
};

// The handler in force outside a recorder: the report becomes a failure of the running test.
#include "kivlog.h"
EKivAssertAction FailOnAssertion(const char* szReport);

// Path of a file in the source tree (KIV_SOURCE_DIR, or the tree this was built from), for fixtures.
std::string SourcePath(const std::string& sRelative);
// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir();

#endif
