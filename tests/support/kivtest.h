// SPDX-License-Identifier: Zlib
// Shared helpers of the tests: recorded assertion reports, captured log lines, temporary folders, the
// environment and programs run, alike on POSIX and Windows.
#ifndef KIVTEST_H
#define KIVTEST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// M_PI is POSIX's, not the C++ library's.
constexpr double kdPi = 3.14159265358979323846;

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
// A fresh empty folder under the system's temporary folder, with '/' between its parts on every system.
std::string MakeTempDir();
// The folder sLink showing the folder sTarget: a link on POSIX, a copy on Windows, whose links need
// rights a test run may lack. Removing sLink leaves sTarget as it was either way.
bool LinkFolder(const std::string& sTarget, const std::string& sLink);

// Environment variables, as setenv and unsetenv do: bOverwrite false keeps a value already set.
void KivTestSetEnv(const char* szName, const char* szValue, bool bOverwrite);
void KivTestUnsetEnv(const char* szName);

// Sets an environment variable for one scope; the old value, or its absence, comes back after.
class ScopedEnv
{
  public:
    ScopedEnv(const char* szName, const std::string& sValue);
    ~ScopedEnv();

  private:
    std::string msName;
    std::string msOld;
    bool mbHadOld;
};

// A program built beside this test program, ".exe" and all on Windows.
std::string BuiltProgram(const std::string& sName);
// A word quoted for the shell RunCommand uses: sh, or cmd.exe on Windows.
std::string ShellQuote(const std::string& sWord);
// Runs a command line through that shell, standard error joined to the output, which lands in
// rsOutput. The exit status, or -1 when the command could not run or did not end by itself.
int RunCommand(const std::string& sCommand, std::string& rsOutput);

// The step of a witness's first arrow change that comes sooner than 5 steps after the one before, or
// 0: a player's hands change keys at most once every 100 ms.
size_t FirstHurriedChange(const std::vector<uint8_t>& aiArrows);

#endif
