// SPDX-License-Identifier: Zlib
#include "kivlog.h"
#include "platform/kivplatform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool gbVerbose = false;
char gszLogChannel[1024] = "";
char gszLogText[1024] = "";

static KivAssertHandler gpfnAssertHandler = nullptr;
static KivLogHandler gpfnLogHandler = nullptr;

void SetLogChannel(const char* szChannel)
{
    snprintf(gszLogChannel, sizeof(gszLogChannel), "%s", szChannel);
}

static void WriteLine(const char* szChannel, const char* szText)
{
    if (gpfnLogHandler)
    {
        gpfnLogHandler(szChannel, szText);
        return;
    }
    // One call a line, so that a debugger shows each line whole. Channel and text are each held to
    // their buffers' size, so the line always fits.
    static char szLine[sizeof(gszLogChannel) + sizeof(gszLogText) + 8];
    snprintf(szLine, sizeof(szLine), "[%s] %s\n", szChannel, szText);
    kivplat::DebugOutput(szLine);
}

static void WriteLogLine()
{
    WriteLine(gszLogChannel, gszLogText);
}

KivLogHandler KivSetLogHandler(KivLogHandler pfnHandler)
{
    KivLogHandler pfnOld = gpfnLogHandler;
    gpfnLogHandler = pfnHandler;
    return pfnOld;
}

// Notices wait in a ring of fixed places, so that posting one never allocates.
static char gaszNotices[8][64];
static unsigned int giNoticeFirst = 0, giNoticeCount = 0;

void KivNotify(const char* szFormat, ...)
{
    if (giNoticeCount == 8)
    {
        giNoticeFirst = (giNoticeFirst + 1) % 8;
        --giNoticeCount;
    }
    va_list args;
    va_start(args, szFormat);
    vsnprintf(gaszNotices[(giNoticeFirst + giNoticeCount) % 8], sizeof(gaszNotices[0]), szFormat, args);
    va_end(args);
    ++giNoticeCount;
}

bool KivTakeNotice(char* szText, unsigned int iSize)
{
    if (giNoticeCount == 0 || !szText || iSize == 0)
        return false;
    snprintf(szText, iSize, "%s", gaszNotices[giNoticeFirst]);
    giNoticeFirst = (giNoticeFirst + 1) % 8;
    --giNoticeCount;
    return true;
}

void LogMessage(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    vsnprintf(gszLogText, sizeof(gszLogText), szFormat, args);
    va_end(args);
    WriteLogLine();
}

void LogVerbose(const char* szFormat, ...)
{
    if (!gbVerbose)
        return;
    va_list args;
    va_start(args, szFormat);
    vsnprintf(gszLogText, sizeof(gszLogText), szFormat, args);
    va_end(args);
    WriteLogLine();
}

KivAssertHandler KivSetAssertHandler(KivAssertHandler pfnHandler)
{
    KivAssertHandler pfnOld = gpfnAssertHandler;
    gpfnAssertHandler = pfnHandler;
    return pfnOld;
}

void ReportAssertion(const char* szExpression, const char* szFile, int iLine, const char* szFunction,
                     const char* szMessage)
{
    snprintf(gszLogText, sizeof(gszLogText),
             "Assertion failed!\n\nMessage: %s\nExpression: %s\nFile: %s\nLine: %d\nFunction: %s", szMessage,
             szExpression, szFile, iLine, szFunction);
    // The report is also a log line, so that it is read even where no box can be shown. Its own buffer
    // keeps the channel and the report's text as they are.
    char szLine[1024];
    snprintf(szLine, sizeof(szLine), "Assertion failed: %s (%s, %s line %d, %s)", szMessage, szExpression,
             szFile, iLine, szFunction);
    WriteLine("System", szLine);

    EKivAssertAction eAction;
    if (gpfnAssertHandler)
        eAction = gpfnAssertHandler(gszLogText);
    else
    {
        kivplat::ShowCursorCount(+1);
        eAction = static_cast<EKivAssertAction>(kivplat::ShowAssertBox("Kiv Engine Assert", gszLogText));
        kivplat::ShowCursorCount(-1);
    }

    switch (eAction)
    {
    case EKAA_Retry:
        kivplat::BreakIfDebugged();
        return;
    case EKAA_Ignore:
        return;
    default:
        // Abort, or no box: end at once, no shutdown.
        std::_Exit(3);
    }
}

void KivExitOutOfMemory(const char* szWhat)
{
    SetLogChannel("Kiv");
    LogMessage("Out of memory for %s: the game cannot go on", szWhat);
    std::_Exit(3);
}

const char* KivQualifiedFunctionName(const char* szPrettyFunction)
{
    static char szName[512];
    // The name ends where the parameter list starts and begins after the return type.
    const char* pEnd = strchr(szPrettyFunction, '(');
    if (!pEnd)
        pEnd = szPrettyFunction + strlen(szPrettyFunction);
    const char* pStart = szPrettyFunction;
    for (const char* p = szPrettyFunction; p < pEnd; ++p)
        if (*p == ' ')
            pStart = p + 1;
    size_t iLen = static_cast<size_t>(pEnd - pStart);
    if (iLen >= sizeof(szName))
        iLen = sizeof(szName) - 1;
    memcpy(szName, pStart, iLen);
    szName[iLen] = 0;
    return szName;
}
