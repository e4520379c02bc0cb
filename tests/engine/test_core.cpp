// SPDX-License-Identifier: Zlib
// Command words, the log line format and cut, assertion reports, vectors and colours.
#include "kivtest.h"

#include "ckivcolour.h"
#include "ckivvector2.h"
#include "kivcommandline.h"
#include "kivlog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Checks the engine's small building blocks by feeding them literal inputs and comparing exact
// text or numbers worked out by hand. The command line, log and assertion tests read what the
// engine reports through capturing objects that live for one scope, while the vector and colour
// tests work on plain values. Some state is global: the verbose flag, the log channel and the
// assertion handler outlive a call, so the tests reset the flag, name the channel or change the
// handler in a child process.
struct CommandLineCase
{
    std::vector<const char*> asArgs;
    bool bVerbose;
    const char* szExpectedLog;
};

TEST(CommandLine, WordsAndVerbose)
{
    // Words are split at spaces and tabs, even inside one argument, and compared whole without
    // regard to case, so a dash, comma or quote spoils the match. Unknown words are reported only
    // after verbose is on: "foo verbose" logs one line, while "verbose" then "/x" logs two.
    const CommandLineCase asCases[] = {
        {{}, false, ""},
        {{"VeRbOsE"}, true, "[System] Verbose debug output turned on\n"},
        {{"-verbose"}, false, ""},
        {{"foo verbose"}, true, "[System] Verbose debug output turned on\n"},
        {{"verbose,"}, false, ""},
        {{"verbose", "/x"},
         true,
         "[System] Verbose debug output turned on\n[System] Unknown command line argument '/x'\n"},
        {{"  verbose \t\t bar  "},
         true,
         "[System] Verbose debug output turned on\n[System] Unknown command line argument 'bar'\n"},
        {{"verbose verbose"},
         true,
         "[System] Verbose debug output turned on\n[System] Verbose debug output turned on\n"},
        {{"\"verbose\""}, false, ""},
    };
    for (const CommandLineCase& c : asCases)
    {
        // A flag left on by the case before would make unknown words show up in this one's log.
        gbVerbose = false;
        // Stands in the program name's place, so the case's words begin at index 1.
        std::vector<const char*> asArgv = {"zub"};
        asArgv.insert(asArgv.end(), c.asArgs.begin(), c.asArgs.end());
        LogCapture cLog;
        KivReadCommandLine(static_cast<int>(asArgv.size()), asArgv.data());
        // An empty vector has no element 0 to use as a label, hence the test for it.
        EXPECT_EQ(cLog.Take(), c.szExpectedLog) << (c.asArgs.empty() ? "(none)" : c.asArgs[0]);
        EXPECT_EQ(gbVerbose, c.bVerbose);
    }
    // The log test expects LogVerbose to write nothing, which needs the flag off.
    gbVerbose = false;
}

TEST(Log, LineFormatAndCut)
{
    SetLogChannel("System");
    {
        LogCapture cLog;
        LogMessage("Kiv engine initialised %s", "successfully");
        LogVerbose("never formatted %s", "here");
        EXPECT_EQ(cLog.Take(), "[System] Kiv engine initialised successfully\n");
    }
    // The limit of 1023 characters applies to the message alone, without the channel prefix and
    // line end. A text of 1023 passes whole and one of 1024 loses its last character, so both give
    // the same line.
    for (int iLength : {1023, 1024})
    {
        std::string sText(static_cast<size_t>(iLength), 'x');
        LogCapture cLog;
        LogMessage("%s", sText.c_str());
        EXPECT_EQ(cLog.Take(), "[System] " + std::string(1023, 'x') + "\n") << iLength;
    }
}

TEST(Assert, ReportTextAndQualifiedName)
{
    AssertRecorder cAsserts;
    ReportAssertion("eKey >= 0 && eKey < Total_EKivKey", "lib/source/ckivsystem", 42,
                    "CKivSystem::RetIsKeyPressed", "Unknown key value passed to RetIsKeyPressed");
    // Stops the test when nothing was recorded, since the next check reads the first report.
    ASSERT_EQ(cAsserts.Count(), 1);
    EXPECT_EQ(cAsserts.Reports()[0],
              "Assertion failed!\n\nMessage: Unknown key value passed to RetIsKeyPressed\n"
              "Expression: eKey >= 0 && eKey < Total_EKivKey\nFile: lib/source/ckivsystem\n"
              "Line: 42\nFunction: CKivSystem::RetIsKeyPressed");

    // The return type, any words before it and the argument list are cut off. A constructor has no
    // return type to cut, and must still come out whole.
    EXPECT_STREQ(KivQualifiedFunctionName("bool CKivSystem::RetIsKeyPressed(EKivKey)"),
                 "CKivSystem::RetIsKeyPressed");
    EXPECT_STREQ(KivQualifiedFunctionName("CLevel::CLevel(const char*)"), "CLevel::CLevel");
    EXPECT_STREQ(KivQualifiedFunctionName("static void CLevel::SendMessageFromGameObject(CGameObject*, int)"),
                 "CLevel::SendMessageFromGameObject");
}

static EKivAssertAction AnswerAbort(const char*)
{
    return EKAA_Abort;
}

// EXPECT_EXIT runs its block in a child process, so neither the exit nor the changed handler
// reaches the other tests. The empty pattern accepts whatever is written to stderr.
TEST(AssertDeathTest, AbortAndNoBoxEndWithCode3)
{
    // Abort chosen in the box.
    EXPECT_EXIT(
        {
            KivSetAssertHandler(AnswerAbort);
            ReportAssertion("0", "f", 1, "F", "m");
        },
        testing::ExitedWithCode(3), "");
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a desktop to show the box on: only Abort was tried";
#else
    // No display: the box cannot be shown.
    EXPECT_EXIT(
        {
            KivSetAssertHandler(nullptr);
            ReportAssertion("0", "f", 1, "F", "m");
        },
        testing::ExitedWithCode(3), "");
#endif
}

TEST(Vector, Arithmetic)
{
    CKivVector2 a(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(a.RetLength(), 5.0f);
    EXPECT_FLOAT_EQ(a.RetLengthSquared(), 25.0f);
    // Normalise changes the vector it is called on as well as returning the result, so it works on
    // a copy.
    CKivVector2 n = a;
    CKivVector2 r = n.Normalise();
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.y, 0.8f, 1e-6f);
    EXPECT_EQ(r.x, n.x);

    CKivVector2 b = CKivVector2(1.0f, 0.0f).Rotate(static_cast<float>(kdPi / 2));
    EXPECT_NEAR(b.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b.y, 1.0f, 1e-6f);
    // A positive angle takes (x, y) to (x cos - y sin, x sin + y cos), so (0, -1) goes to (1, 0).
    // The tolerance is needed because a float can't hold a quarter turn exactly.
    CKivVector2 up = CKivVector2(0.0f, -1.0f).Rotate(static_cast<float>(kdPi / 2));
    EXPECT_NEAR(up.x, 1.0f, 1e-6f);
    EXPECT_NEAR(up.y, 0.0f, 1e-6f);

    CKivVector2 c(1.0f, 2.0f), d(3.0f, 4.0f);
    CKivVector2 e = c + d;
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(e.x, 4.0f);
    // Unlike +, which left c alone above, += changes c and also yields the sum.
    CKivVector2 f = (c += d);
    EXPECT_EQ(c.x, 4.0f);
    EXPECT_EQ(f.y, 6.0f);
    EXPECT_FLOAT_EQ(CKivVector2(1.0f, 2.0f).RetDot(CKivVector2(3.0f, 4.0f)), 11.0f);

    // Division and multiplication between vectors work on each component separately; the dot
    // product has its own method.
    CKivVector2 q = CKivVector2(6.0f, 9.0f) / CKivVector2(2.0f, 3.0f);
    CKivVector2 p = CKivVector2(6.0f, 9.0f) * CKivVector2(2.0f, 3.0f);
    EXPECT_EQ(q.x, 3.0f);
    EXPECT_EQ(q.y, 3.0f);
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 27.0f);
}

// Takes the interface, so RGB and HSL colours go through the same check, the latter converted by
// RetARGB. Alpha comes first in the order.
static void ExpectARGB(const IKivColour& c, float fA, float fR, float fG, float fB, float fTol = 1e-5f)
{
    float a, r, g, b;
    c.RetARGB(a, r, g, b);
    EXPECT_NEAR(a, fA, fTol);
    EXPECT_NEAR(r, fR, fTol);
    EXPECT_NEAR(g, fG, fTol);
    EXPECT_NEAR(b, fB, fTol);
}

TEST(Colour, ArgbAndHsl)
{
    ExpectARGB(CKivColour(0.2f, 1.0f, 1.0f, 1.0f), 0.2f, 1.0f, 1.0f, 1.0f);

    CKivColourHSL cRed(gcColourRed);
    EXPECT_FLOAT_EQ(cRed.mfH, 0.0f);
    EXPECT_FLOAT_EQ(cRed.mfS, 1.0f);
    EXPECT_FLOAT_EQ(cRed.mfL, 0.5f);
    ExpectARGB(cRed, 1.0f, 1.0f, 0.0f, 0.0f);

    // Hue is a fraction of a full turn, so blue's 240 degrees are 2/3.
    EXPECT_NEAR(CKivColourHSL(gcColourBlue).mfH, 2.0f / 3.0f, 1e-6f);

    // Equal channels leave the hue undefined and its usual formula dividing by zero; hue and
    // saturation must come out as exactly 0.
    CKivColourHSL cGrey(CKivColour(1.0f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(cGrey.mfH, 0.0f);
    EXPECT_EQ(cGrey.mfS, 0.0f);
    EXPECT_EQ(cGrey.mfL, 0.5f);
    ExpectARGB(cGrey, 1.0f, 0.5f, 0.5f, 0.5f);

    // Full saturation at lightness 0.5 spans channels from 0 to 1. Hue 0.55 times 6 is 3.3, which
    // is 0.3 of the way from cyan to blue, so green has fallen to 0.7.
    ExpectARGB(CKivColourHSL(1.0f, 0.55f, 1.0f, 0.5f), 1.0f, 0.0f, 0.7f, 1.0f, 1e-5f);

    CKivColour cOrange(0.7f, 1.0f, 0.6f, 0.2f);
    // There and back through HSL, where alpha must survive too. This orange has hue 1/12,
    // saturation 1 and lightness 0.6.
    CKivColour cBack{CKivColourHSL(cOrange)};
    ExpectARGB(cBack, 0.7f, 1.0f, 0.6f, 0.2f);

    CKivColour cCopy;
    cCopy = cOrange;
    ExpectARGB(cCopy, 0.7f, 1.0f, 0.6f, 0.2f);
}
