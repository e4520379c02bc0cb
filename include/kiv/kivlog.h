// SPDX-License-Identifier: Zlib
// Logging and assertions: one "[Channel] text" line per statement, and the assertion report.
#ifndef KIVLOG_H
#define KIVLOG_H

extern bool gbVerbose;
extern char gszLogChannel[1024];
extern char gszLogText[1024];

void SetLogChannel(const char* szChannel);
void LogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void LogVerbose(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

void ReportAssertion(const char* szExpression, const char* szFile, int iLine, const char* szFunction,
                     const char* szMessage);

// Storage the engine cannot do without could not be had: one log line naming it, then the process
// ends with exit code 3, as after an aborted report.
[[noreturn]] void KivExitOutOfMemory(const char* szWhat);

// "bool CKivSystem::RetIsKeyPressed(EKivKey)" -> "CKivSystem::RetIsKeyPressed"; the result lives in a
// static buffer until the next call.
const char* KivQualifiedFunctionName(const char* szPrettyFunction);

// Every source file that asserts defines KIV_SOURCE_PATH first, e.g. "lib/source/ckivsystem".
#define KIV_ASSERT(cond, msg)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            ReportAssertion(#cond, KIV_SOURCE_PATH, __LINE__, KivQualifiedFunctionName(__PRETTY_FUNCTION__), \
                            msg);                                                                            \
    } while (0)

// Engine-internal seam: what happens to a report once its text is formatted. The default shows the
// three-button box; tests install their own to record reports. The handler's answer:
enum EKivAssertAction
{
    EKAA_Abort = 0,
    EKAA_Retry = 1,
    EKAA_Ignore = 2,
    EKAA_Failed = 3, // no box could be shown
};
typedef EKivAssertAction (*KivAssertHandler)(const char* szReport);
// Returns the previous handler; null restores the box.
KivAssertHandler KivSetAssertHandler(KivAssertHandler pfnHandler);

// Engine-internal seam: where log lines go (each report is one too). The default writes them to the
// debug output; a tool whose own output is standard error installs its own. Returns the previous one;
// null restores the default.
typedef void (*KivLogHandler)(const char* szChannel, const char* szText);
KivLogHandler KivSetLogHandler(KivLogHandler pfnHandler);

#endif
