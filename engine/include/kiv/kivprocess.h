// SPDX-License-Identifier: Zlib
/// @file
/// Programs run beside the game, in the background: a child process started with its words as they
/// are (no shell reads them), asked once a frame whether it has ended, never waited for, and killed
/// when it is no longer wanted.
#ifndef KIVPROCESS_H
#define KIVPROCESS_H

#include <cstdint>
#include <string>
#include <vector>

/// One child process at a time. Destroying the object kills a child still running.
class CKivProcess
{
  public:
    /// No child yet.
    CKivProcess() = default;
    /// A child has one owner, which kills it: never copied.
    CKivProcess(const CKivProcess&) = delete;
    /// Never assigned, for the same reason.
    CKivProcess& operator=(const CKivProcess&) = delete;
    /// Kills a child still running.
    ~CKivProcess();

    /// Starts the program at @p sProgram (a path) with @p asArguments as its words after its name.
    /// Standard input reads nothing; standard output and error go together to @p sOutputFile, or
    /// nowhere when it is empty. The game makes that file afresh and hands it over open: whatever had
    /// the name (a link, a FIFO) is removed, never followed. The child and all it starts are one
    /// group (a job on Windows) that dies with the game and that Kill() ends whole; no file the child
    /// writes grows past @p iMaxFileBytes (0: unbounded; on Windows only the output is watched). A
    /// child still running from an earlier start is killed first. False, with the reason in
    /// RetError(), when it did not start: no such program, or a system without processes (a browser).
    bool Start(const std::string& sProgram, const std::vector<std::string>& asArguments,
               const std::string& sOutputFile = std::string(), long iMaxFileBytes = 0);
    /// Whether a child was started and has not yet been seen to end. Asks nothing of the system.
    bool RetIsRunning() const { return miProcess != 0; }
    /// Asks, without waiting, whether the child has ended; true once it has (and from then on until
    /// the next start). Call it once a frame.
    bool Poll();
    /// The ended child's exit status; -1 when it was killed, ended by a signal, or has not ended.
    int RetExitCode() const { return miExitCode; }
    /// Ends a running child at once; its exit status is then -1. Nothing when none runs.
    void Kill();
    /// How the ended child ended, for a report: "exit status 3", "ended by signal 9".
    std::string RetHowEnded() const;
    /// Why the last Start() failed.
    const std::string& RetError() const { return msError; }

  private:
    intptr_t miProcess = 0; ///< The system's handle of the running child, 0 for none.
    int miExitCode = -1;    ///< The ended child's exit status.
    int miSignal = 0;       ///< The signal that ended it, 0 for none.
    bool mbEnded = false;   ///< A child was started and has ended.
    std::string msError;    ///< Why the last start failed.
};

/// The path of a program in the same folder as the running executable ("zub-level" there, with
/// ".exe" on Windows); empty when there is no such file (or no folder to look in).
std::string KivRetProgramBeside(const char* szName);

#endif
