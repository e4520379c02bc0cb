// SPDX-License-Identifier: Zlib
/// @file
/// Logging and assertions: one "[Channel] text" line per statement, and the assertion report.
///
/// Log lines go to standard error (on Windows also to the debugger's output), unless a handler set
/// with KivSetLogHandler() takes them.
#ifndef KIVLOG_H
#define KIVLOG_H

/// Whether LogVerbose() writes anything: set by the command word "verbose", false before it.
extern bool gbVerbose;
/// The channel that the next lines are written under, as SetLogChannel() left it.
extern char gszLogChannel[1024];
/// The text of the last line or assertion report formatted; overwritten by the next.
extern char gszLogText[1024];

/// Names the channel of the lines that follow ("Game" gives "[Game] ..."); it stays until the next
/// call, so set it before each group of lines. Longer names are cut to 1023 bytes.
void SetLogChannel(const char* szChannel);
/// Writes one line, formatted as printf() does, under the current channel; text beyond 1023 bytes is
/// cut. A line needs no newline of its own.
void LogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
/// As LogMessage(), but only when gbVerbose is set: progress that a player need not see.
void LogVerbose(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
/// A few words for the player on screen, besides the log: what a key did ("VOLUME 70%") or what went
/// wrong with a command word or a file. The newest eight wait, cut to 63 bytes, until the game takes
/// them with KivTakeNotice(); a game that shows none never takes them.
void KivNotify(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
/// The oldest notice not yet taken, copied into szText (iSize bytes, at least 64 for the whole of it);
/// false when there is none.
bool KivTakeNotice(char* szText, unsigned int iSize);

/// Reports a failed check, as KIV_ASSERT() does, and the engine for a dead handle: one log line, then
/// the assertion handler's answer, by default a box offering Abort, Retry and Ignore. Ignore goes on
/// after the call; Retry stops in a debugger when one is attached and goes on; Abort, or no box to
/// show, ends the process at once with exit code 3, without shutting anything down.
void ReportAssertion(const char* szExpression, const char* szFile, int iLine, const char* szFunction,
                     const char* szMessage);

/// Storage the engine cannot do without could not be had: one log line naming it, then the process
/// ends with exit code 3, as after an aborted report.
[[noreturn]] void KivExitOutOfMemory(const char* szWhat);

/// "bool CKivSystem::RetIsKeyPressed(EKivKey)" -> "CKivSystem::RetIsKeyPressed"; the result lives in a
/// static buffer until the next call.
const char* KivQualifiedFunctionName(const char* szPrettyFunction);

/// Reports through ReportAssertion() when @p cond is false, with @p msg, the condition's text, the
/// file, line and function; does nothing when it holds. Checked in every build, release ones too.
/// Every source file that asserts defines KIV_SOURCE_PATH first, e.g. "lib/source/ckivsystem".
#define KIV_ASSERT(cond, msg)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            ReportAssertion(#cond, KIV_SOURCE_PATH, __LINE__, KivQualifiedFunctionName(__PRETTY_FUNCTION__), \
                            msg);                                                                            \
    } while (0)

/// Engine-internal seam: what happens to a report once its text is formatted. The default shows the
/// three-button box; tests install their own to record reports. The handler's answer:
enum EKivAssertAction
{
    EKAA_Abort = 0,  ///< End the process at once with exit code 3.
    EKAA_Retry = 1,  ///< Stop in the debugger when one is attached, then go on.
    EKAA_Ignore = 2, ///< Go on after the report.
    EKAA_Failed = 3, ///< No box could be shown: ends the process as EKAA_Abort does.
};
/// An assertion handler: given the whole report's text, it answers what to do next.
typedef EKivAssertAction (*KivAssertHandler)(const char* szReport);
/// Installs an assertion handler. Returns the previous handler; null restores the box.
KivAssertHandler KivSetAssertHandler(KivAssertHandler pfnHandler);

/// Engine-internal seam: where log lines go (each report is one too). The default writes them to the
/// debug output; a tool whose own output is standard error installs its own.
typedef void (*KivLogHandler)(const char* szChannel, const char* szText);
/// Installs a log handler, which gets each line's channel and text without brackets or newline.
/// Returns the previous handler; null restores the default.
KivLogHandler KivSetLogHandler(KivLogHandler pfnHandler);

#endif
