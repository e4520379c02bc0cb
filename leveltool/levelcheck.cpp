// SPDX-License-Identifier: Zlib
// The level checks: see levelcheck.h.
#include "levelcheck.h"
#include "headless.h"
#include <kiv/kivstring.h>
#include "level.h"
#include "levelscript.h"
#include "zubrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace zublevel
{
// ---- The game's reader -------------------------------------------------------------------------

std::vector<SProblem> CheckWithGameReader(const SLevelScript& sScript)
{
    std::vector<SProblem> as;
    for (const SLevelReport& s : sScript.asReports)
        as.push_back({s.iLine, s.sMessage});
    return as;
}

std::vector<SProblem> CheckWithGameReader(const std::string& sPath)
{
    return CheckWithGameReader(ParseLevelScript(sPath.c_str()));
}

// ---- The lint ------------------------------------------------------------------------------------

enum EObjectKind
{
    // The values index kapfnKindRules, so adding or moving a kind means changing that table in the
    // same way.
    EOK_Reverse,
    EOK_Timer,
    EOK_Turret,
};

// Filled in two stages. The object rules set the name, kind, line, speed, barrels, trigger and a
// timer's bSends from the line itself, and NameNew stores a copy. FollowLinks then sets the flags
// that depend on links, since those need the whole file.
struct SLintObject
{
    std::string sName;
    EObjectKind eKind;
    int iLine;
    double dSpeed = 0.0;
    // What the game would hand out under its cap, which can be fewer than the line asks for.
    int iBarrels = 0;
    std::string sTrigger;
    bool bSends = false;     // a timer that triggers, or a reverse object that something triggers
    bool bTriggered = false; // reached by a trigger
    bool bReversed = false;  // reached by a reversal
    bool bDrives = false;    // a link from it reaches something that acts on its message
};

static const char* KindName(EObjectKind e)
{
    return e == EOK_Reverse ? "reverse" : e == EOK_Timer ? "timer" : "turret";
}

// Gives the key under which names are compared, so "Gun" and "gun" are one name. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
static std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A number as the reader reads it, or why it is not one.
static bool LintNumber(const std::string& sToken, double& dValue, std::string& sWhy)
{
    SLevelNumber sNumber = ReadLevelNumber(sToken.c_str());
    // dValue is filled on failure as well: SpeedPlausible and BarrelsPlausible report the bad
    // token and then go on with whatever stands here.
    dValue = sNumber.dWritten;
    if (sNumber.eStatus == ELN_None)
    {
        sWhy = "'" + sToken + "' is not a number (the game reads 0)";
        return false;
    }
    // Only a leading part was read as a number. For "12abc" the message quotes '12'. This comes
    // before the range tests, so a token gets one reason at most.
    if (sNumber.iLength < sToken.size())
    {
        sWhy = "'" + sToken + "' is not a number (the game reads only '" + sToken.substr(0, sNumber.iLength) +
               "')";
        return false;
    }
    dValue = sNumber.dValue;
    if (sNumber.eStatus == ELN_NotFinite)
    {
        sWhy = "'" + sToken + "' is not a finite number";
        return false;
    }
    if (sNumber.eStatus == ELN_OutOfRange)
    {
        sWhy = "'" + sToken + "' is out of range (the game reads 0)";
        return false;
    }
    return true;
}

bool UnderTimeBar(double dX, double dY)
{
    // Measures the distance from the point to the bar's rectangle: each axis gives 0 inside the
    // bar's span, otherwise the gap to the nearer edge. With the bar at x 50 to 430 and y 40 to
    // 60, the point (30, 70) gives 20 and 10, a squared distance of 500. A turret exactly at its
    // reach is clear of the bar.
    const double dHalf = zubrules::kfTimeBarThickness / 2.0;
    double dDx = std::max({0.0, zubrules::kfTimeBarLeft - dX, dX - zubrules::kfTimeBarRight});
    double dDy = std::max({0.0, zubrules::kfTimeBarY - dHalf - dY, dY - (zubrules::kfTimeBarY + dHalf)});
    return dDx * dDx + dDy * dDy < kdTurretReach * kdTurretReach;
}

// What the lint learns of a level as it goes, line by line.
struct SLint
{
    // In the order found, which is not line order: the checks on the whole level add theirs after
    // the last line. CheckLevel sorts them.
    std::vector<SProblem> asProblems;
    // In file order, with redefined names kept. cByName and the links hold indexes into it, so
    // nothing may be removed or reordered during the lint.
    std::vector<SLintObject> asObjects;
    int iTotalBarrels = 0;                              // given out so far, as the game counts them
    std::map<std::string, std::vector<size_t>> cByName; // lower-case name -> objects, oldest first
    std::map<std::string, int> cDefinedOn;              // lower-case name -> first line defining it
    struct SLink
    {
        size_t iFrom, iTo;
        int iLine;
    };
    std::vector<SLink> asLinks;

    void Problem(int iLine, const std::string& s) { asProblems.push_back({iLine, s}); }
};

// One line of the file as the rules read it.
struct SLintLine
{
    int iLine;
    const std::string& sText;
    const std::vector<std::string>& asWords;
    ELevelCommand eCommand;
    // Indexes into SLint::asObjects, meaningful only once LinkEndsDefined has returned true.
    size_t aiEnds[2];    // a link's objects
    SLintObject sObject; // what an object's line defines
    bool bPlace;         // both its coordinates are numbers
    double dX, dY;
};

// A rule on a line: false when the line is done with, so that the rules after it do not see it.
using LintLineRule = bool (*)(SLint&, SLintLine&);

// Where each name is defined anywhere in the file, for "used before it is defined". Only a line with
// all its arguments defines its name: the reader skips the others.
static void FindDefinitions(SLint& s, const std::vector<SLevelLine>& asLines)
{
    for (size_t i = 0; i < asLines.size(); ++i)
    {
        const std::string& sText = asLines[i].sText;
        const std::vector<std::string>& asWords = asLines[i].asWords;
        if (sText.empty() || sText[0] == '#' || asWords.empty())
            continue;
        ELevelCommand eCommand = LevelCommandOf(asWords[0].c_str());
        // The word count includes the command itself, hence "greater than" the number of
        // arguments. The count() test keeps the first definition when a name is defined again.
        if (eCommand != ELC_Unknown && eCommand != ELC_Link &&
            asWords.size() > static_cast<size_t>(LevelCommandArguments(eCommand)) &&
            !s.cDefinedOn.count(Lower(asWords[1])))
            s.cDefinedOn[Lower(asWords[1])] = static_cast<int>(i + 1);
    }
}

// ---- Every line --

static bool LineFitsReader(SLint& s, SLintLine& l)
{
    if (l.sText.size() <= kiMaxLineLength)
        return true;
    s.Problem(l.iLine, "line is longer than 1022 characters: the game reads the rest as a line of its own");
    return false;
}

static bool LineHasWords(SLint&, SLintLine& l)
{
    // Ends a blank or comment line without a problem. The rules after it may rely on asWords[0]
    // being there. It follows the length rule, so an overlong comment is still reported.
    return !l.sText.empty() && l.sText[0] != '#' && !l.asWords.empty();
}

static bool CommentStartsLine(SLint& s, SLintLine& l)
{
    // A line starting with '#' has already been dropped, so a '#' here has something before it, as
    // in "  # note".
    if (l.asWords[0][0] != '#')
        return true;
    s.Problem(l.iLine, "unknown command: a comment's '#' must be the line's first character");
    return false;
}

static bool CommandKnown(SLint& s, SLintLine& l)
{
    l.eCommand = LevelCommandOf(l.asWords[0].c_str());
    if (l.eCommand != ELC_Unknown)
        return true;
    s.Problem(l.iLine, "unknown command '" + l.asWords[0] + "' (reverse, timer, turret or link)");
    return false;
}

static bool ArgumentsComplete(SLint& s, SLintLine& l)
{
    // The subtraction cannot wrap, because LineHasWords has made sure of one word. Later rules
    // index the arguments directly and depend on this test.
    if (l.asWords.size() - 1 >= static_cast<size_t>(LevelCommandArguments(l.eCommand)))
        return true;
    s.Problem(l.iLine, std::string("missing arguments: ") + LevelCommandUsage(l.eCommand));
    return false;
}

static bool NoExtraText(SLint& s, SLintLine& l)
{
    const size_t iNeeded = static_cast<size_t>(LevelCommandArguments(l.eCommand));
    // Word 0 is the command, so the first surplus word is at iNeeded + 1. This is only a remark on
    // the line: returning true lets the rest of it be checked as usual.
    if (l.asWords.size() - 1 > iNeeded)
        s.Problem(l.iLine, "extra text after the arguments is ignored: '" + l.asWords[iNeeded + 1] + "'");
    return true;
}

// ---- Links --

static bool LinkEndsDefined(SLint& s, SLintLine& l)
{
    // Both ends are looked up even when the first fails, so one line can yield two problems.
    bool bFound = true;
    for (int e = 0; e < 2; ++e)
    {
        const std::string& sName = l.asWords[1 + e];
        auto it = s.cByName.find(Lower(sName));
        if (it != s.cByName.end())
        {
            l.aiEnds[e] = it->second.back(); // the reader finds the newest of that name
            continue;
        }
        bFound = false;
        auto itLater = s.cDefinedOn.find(Lower(sName));
        // A definition on an earlier line can still be absent from cByName, when that line was
        // rejected for its length. Such a name is reported as not defined.
        if (itLater != s.cDefinedOn.end() && itLater->second > l.iLine)
            s.Problem(l.iLine, "'" + sName + "' is used before it is defined (line " +
                                   std::to_string(itLater->second) + ")");
        else
            s.Problem(l.iLine, "'" + sName + "' is not defined");
    }
    return bFound;
}

static bool LinkNew(SLint& s, SLintLine& l)
{
    // Compares objects, not names: after a name is defined again, the same words link a different
    // object and are no duplicate. Only links kept by LinkCarries are in the list, so repeating a
    // link that does nothing gets that message again instead.
    for (const SLint::SLink& k : s.asLinks)
        if (k.iFrom == l.aiEnds[0] && k.iTo == l.aiEnds[1])
        {
            s.Problem(l.iLine, "duplicate link (line " + std::to_string(k.iLine) + ")");
            return false;
        }
    return true;
}

// Only a link that carries a message someone acts on is kept for who reaches whom.
static bool LinkCarries(SLint& s, SLintLine& l)
{
    // Three pairings are kept: timer to turret, timer to reverse and reverse to turret.
    // FollowLinks relies on this. The sender is tested first, so a link from a turret to a timer
    // gets one message, not two.
    const SLintObject& sFrom = s.asObjects[l.aiEnds[0]];
    const SLintObject& sTo = s.asObjects[l.aiEnds[1]];
    if (sFrom.eKind == EOK_Turret)
        s.Problem(l.iLine, "link from turret '" + sFrom.sName + "' carries nothing: turrets send no message");
    else if (sTo.eKind == EOK_Timer)
        s.Problem(l.iLine, "link to timer '" + sTo.sName + "' does nothing: timers ignore messages");
    else if (sFrom.eKind == EOK_Reverse && sTo.eKind == EOK_Reverse)
        s.Problem(l.iLine, "link from reverse '" + sFrom.sName + "' to reverse '" + sTo.sName +
                               "' does nothing: reverse objects ignore reversals");
    else
        s.asLinks.push_back({l.aiEnds[0], l.aiEnds[1], l.iLine});
    return true;
}

// ---- Objects --

static bool ObjectPlaceNumbers(SLint& s, SLintLine& l)
{
    // Must run first among the object rules, since the others read the kind, name and line set
    // here.
    SLintObject& o = l.sObject;
    o.sName = l.asWords[1];
    o.eKind = l.eCommand == ELC_Reverse ? EOK_Reverse : l.eCommand == ELC_Timer ? EOK_Timer : EOK_Turret;
    o.iLine = l.iLine;
    std::string sWhy;
    l.dX = l.dY = 0.0;
    bool bX = LintNumber(l.asWords[2], l.dX, sWhy);
    if (!bX)
        s.Problem(l.iLine, sWhy);
    bool bY = LintNumber(l.asWords[3], l.dY, sWhy);
    if (!bY)
        s.Problem(l.iLine, sWhy);
    // ObjectInView skips the place unless both are numbers, so a bad coordinate does not also
    // bring a complaint about the field.
    l.bPlace = bX && bY;
    return true;
}

static bool ObjectInView(SLint& s, SLintLine& l)
{
    const SLintObject& o = l.sObject;
    if (!l.bPlace)
        return true;
    // The field's edges count as inside. A turret outside the field is not also tested against the
    // time bar.
    if (l.dX < 0.0 || l.dX > zubrules::kfFieldWidth || l.dY < 0.0 || l.dY > zubrules::kfFieldHeight)
        s.Problem(l.iLine, std::string(KindName(o.eKind)) + " '" + o.sName +
                               "' is outside the field (x 0 to 480, y 0 to 640)");
    else if (o.eKind == EOK_Turret && UnderTimeBar(l.dX, l.dY))
        s.Problem(l.iLine, "turret '" + o.sName +
                               "' is under the time bar (y 40 to 60 between x 50 and 430): keep its place " +
                               std::to_string(static_cast<int>(std::ceil(kdTurretReach))) +
                               " units clear of that band, or the bar hides its barrels");
    return true;
}

static bool SpeedPlausible(SLint& s, SLintLine& l)
{
    SLintObject& o = l.sObject;
    if (o.eKind == EOK_Reverse)
        return true;
    std::string sWhy;
    if (!LintNumber(l.asWords[4], o.dSpeed, sWhy))
        s.Problem(l.iLine, sWhy);
    double dLimit = o.eKind == EOK_Timer ? kdMaxTimerSpeed : kdMaxTurretSpeed;
    // The sign is left out of the comparison: -25 is as far past a limit of 20 as 25 is.
    if (std::fabs(o.dSpeed) > dLimit)
        s.Problem(l.iLine, "speed " + l.asWords[4] + " is not plausible (at most " +
                               std::to_string(static_cast<int>(dLimit)) + " radians per second)");
    return true;
}

static bool TimerTriggers(SLint& s, SLintLine& l)
{
    SLintObject& o = l.sObject;
    if (o.eKind != EOK_Timer)
        return true;
    o.sTrigger = l.asWords[5];
    // The angle between neighbouring characters of the trigger string, which are spread evenly
    // over one turn. A step lasts 0.02 s, so at speed 20 a timer turns 0.4 radians a step. Sixteen
    // characters stand 0.393 apart and are reported below; fifteen stand 0.419 apart and are not.
    double dSpacing = static_cast<double>(zubrules::kfFullTurn) / static_cast<double>(o.sTrigger.size());
    if (o.sTrigger.find('1') == std::string::npos)
        s.Problem(l.iLine, "timer '" + o.sName + "' has no '1' in its trigger string: it never triggers");
    else if (o.dSpeed <= 0.0)
        s.Problem(l.iLine, "timer '" + o.sName + "' never triggers: its speed must be positive");
    else
    {
        // The game still triggers in every step that passes a "1", once however many it passes.
        if (o.dSpeed * 0.02 >= dSpacing)
            s.Problem(l.iLine, "timer '" + o.sName +
                                   "' turns past more than one blip per step: it triggers at most once a "
                                   "step and would skip triggers");
        // Set even when blips are skipped, because the timer still triggers. The two branches
        // above leave it false, so FollowLinks passes no trigger on from such a timer.
        o.bSends = true;
    }
    return true;
}

static bool BarrelsPlausible(SLint& s, SLintLine& l)
{
    SLintObject& o = l.sObject;
    if (o.eKind != EOK_Turret)
        return true;
    std::string sWhy;
    double dBarrels = 0.0;
    if (!LintNumber(l.asWords[5], dBarrels, sWhy))
        s.Problem(l.iLine, sWhy);
    else if (dBarrels != std::floor(dBarrels) || dBarrels < 0.0 || dBarrels > kiMaxBarrels)
        s.Problem(l.iLine, "barrel count " + l.asWords[5] + " is not plausible (a whole number from 0 to " +
                               std::to_string(kiMaxBarrels) + ")");
    // What the game gives the turret: the barrels asked for while they fit under the cap, then what
    // is left.
    if (dBarrels >= 0.0)
    {
        // With 10 barrels left under the cap, a request for 16 gives 10 and a later turret gets 0,
        // which TurretFires then reports. Comparing as double before the cast keeps a huge count
        // from overflowing int. A fraction that fits is cut off, so 2.5 gives 2.
        o.iBarrels = dBarrels <= LEVEL_MAX_BARRELS - s.iTotalBarrels ? static_cast<int>(dBarrels)
                                                                     : LEVEL_MAX_BARRELS - s.iTotalBarrels;
        s.iTotalBarrels += o.iBarrels;
    }
    return true;
}

static bool NameNew(SLint& s, SLintLine& l)
{
    auto& aiSame = s.cByName[Lower(l.sObject.sName)];
    if (!aiSame.empty())
        s.Problem(l.iLine, "duplicate name '" + l.sObject.sName + "' (line " +
                               std::to_string(s.asObjects[aiSame.front()].iLine) +
                               "): links reach only the newer");
    // The size before the push is the index the object is about to get, so this must come before
    // the push into asObjects.
    aiSame.push_back(s.asObjects.size());
    s.asObjects.push_back(l.sObject);
    return true;
}

// The order matters: each rule relies on what those before it have established, such as a first
// word, then a known command, then enough arguments.
const LintLineRule kapfnLineRules[] = {LineFitsReader, LineHasWords,      CommentStartsLine,
                                       CommandKnown,   ArgumentsComplete, NoExtraText};
// LinkEndsDefined comes first because the other two use the indexes it finds.
const LintLineRule kapfnLinkRules[] = {LinkEndsDefined, LinkNew, LinkCarries};
// TimerTriggers needs the speed read by SpeedPlausible, and NameNew must be last because it stores
// the finished object. None of these rules returns false, so an object with problems is still
// registered and links to it resolve.
const LintLineRule kapfnObjectRules[] = {ObjectPlaceNumbers, ObjectInView,     SpeedPlausible,
                                         TimerTriggers,      BarrelsPlausible, NameNew};

template <size_t N> static bool Follow(const LintLineRule (&apfnRules)[N], SLint& s, SLintLine& l)
{
    for (LintLineRule pfn : apfnRules)
        if (!pfn(s, l))
            return false;
    return true;
}

// ---- The level as a whole --

// Who reaches whom: triggers come only from timers; a triggered reverse object sends reversals.
static void FollowLinks(SLint& s)
{
    // Three passes, because links may stand in any order in the file: a reverse object's link to a
    // turret can come before the timer's link to that reverse object. No further pass is needed,
    // as links between reverse objects are not kept and a chain ends at timer, reverse, turret.
    for (const SLint::SLink& k : s.asLinks)
        if (s.asObjects[k.iFrom].bSends && s.asObjects[k.iFrom].eKind == EOK_Timer)
            s.asObjects[k.iTo].bTriggered = true;
    for (SLintObject& o : s.asObjects)
        if (o.eKind == EOK_Reverse)
            o.bSends = o.bTriggered;
    for (const SLint::SLink& k : s.asLinks)
    {
        SLintObject& sFrom = s.asObjects[k.iFrom];
        SLintObject& sTo = s.asObjects[k.iTo];
        if (sFrom.eKind == EOK_Reverse && sFrom.bSends && sTo.eKind == EOK_Turret)
            sTo.bReversed = true;
        // Tells only that a useful link exists, whether or not the sender ever sends. ReverseActs
        // and TimerDrives test the sending separately.
        if (sFrom.eKind == EOK_Timer || (sFrom.eKind == EOK_Reverse && sTo.eKind == EOK_Turret))
            sFrom.bDrives = true;
    }
}

static std::string Who(const SLintObject& o)
{
    return std::string(KindName(o.eKind)) + " '" + o.sName + "'";
}

static bool TurretFires(SLint& s, const SLintObject& o)
{
    // The tests go from the missing trigger to the missing barrel, so a turret gets at most one of
    // these problems.
    if (!o.bTriggered && o.bReversed)
        s.Problem(o.iLine, Who(o) + " can never fire: only reversals reach it");
    else if (!o.bTriggered)
        s.Problem(o.iLine, "nothing triggers " + Who(o));
    else if (o.iBarrels == 0)
        s.Problem(o.iLine, Who(o) + " can never fire: it has no barrel");
    else
        return true;
    return false;
}

static bool ReverseActs(SLint& s, const SLintObject& o)
{
    if (!o.bTriggered)
        s.Problem(o.iLine, "nothing triggers " + Who(o));
    else if (!o.bDrives)
        s.Problem(o.iLine, Who(o) + " reverses nothing: link it to a turret");
    // False on either path: only turrets count towards whether the level fires at all.
    return false;
}

static bool TimerDrives(SLint& s, const SLintObject& o)
{
    // A timer that does not send has already been reported by TimerTriggers, so it is passed over
    // here.
    if (o.bSends && !o.bDrives)
        s.Problem(o.iLine, Who(o) + " drives nothing: link it to a turret or a reverse object");
    return false;
}

// By kind (EObjectKind); true for a turret that fires.
using LintObjectRule = bool (*)(SLint&, const SLintObject&);
const LintObjectRule kapfnKindRules[] = {ReverseActs, TimerDrives, TurretFires};

std::vector<SProblem> LintLevel(const std::vector<SLevelLine>& asLines)
{
    SLint s;
    // Must precede the loop: a link can only be told that its name comes later if the whole file
    // has been searched first.
    FindDefinitions(s, asLines);
    for (size_t i = 0; i < asLines.size(); ++i)
    {
        SLintLine l{static_cast<int>(i + 1),
                    asLines[i].sText,
                    asLines[i].asWords,
                    ELC_Unknown,
                    {},
                    {},
                    false,
                    0.0,
                    0.0};
        // The command decides the second set of rules, and it is known only when all the line
        // rules have passed. The results of the second sets are not needed.
        if (Follow(kapfnLineRules, s, l))
        {
            if (l.eCommand == ELC_Link)
                Follow(kapfnLinkRules, s, l);
            else
                Follow(kapfnObjectRules, s, l);
        }
    }
    FollowLinks(s);
    bool bFires = false;
    for (const SLintObject& o : s.asObjects)
        bFires |= kapfnKindRules[o.eKind](s, o);
    if (!bFires)
        s.Problem(0, "no turret ever fires");
    return s.asProblems;
}

long CountBlips(const std::vector<SLevelLine>& asLines)
{
    long iBlips = 0;
    // Six words are the command and five arguments, the last being the trigger string. Its zeros
    // count too: "1010" adds 4. Lines are taken as they stand, whatever the lint says of them.
    for (const SLevelLine& s : asLines)
        if (s.asWords.size() >= 6 && Lower(s.asWords[0]) == "timer")
            iBlips += static_cast<long>(s.asWords[5].size());
    return iBlips;
}

// Where the lint explains a line, the reader's own words for the same line are left out.
std::vector<SProblem> CheckLevel(const SLevelScript& sScript)
{
    if (sScript.eOpen == ELO_TooLarge)
        return {{0, "the file is larger than " + std::to_string(LEVEL_MAX_FILE_BYTES) +
                        " bytes: the game refuses it"}};
    if (sScript.eOpen != ELO_Opened)
        return {{0, "cannot open the file (a level is a regular file)"}};
    const std::vector<SLevelLine>& asLines = sScript.asLines;
    std::vector<SProblem> asProblems = LintLevel(asLines);
    // One slot more than there are lines, since line numbers start at 1 and slot 0 takes problems
    // of the whole file.
    std::vector<bool> abExplained(asLines.size() + 1, false);
    for (const SProblem& s : asProblems)
        abExplained[static_cast<size_t>(s.iLine)] = true;
    for (const SProblem& s : CheckWithGameReader(sScript))
        if (s.iLine <= 0 || static_cast<size_t>(s.iLine) >= abExplained.size() ||
            !abExplained[static_cast<size_t>(s.iLine)])
            asProblems.push_back({s.iLine, "game reader: " + s.sMessage});
    // Stable, so problems on one line stay in the order found, the lint's before the reader's.
    // Problems of the whole file move to the front, as their line is 0.
    std::stable_sort(asProblems.begin(), asProblems.end(),
                     [](const SProblem& a, const SProblem& b) { return a.iLine < b.iLine; });
    return asProblems;
}

std::vector<SProblem> CheckLevel(const std::string& sPath)
{
    return CheckLevel(ParseLevelScript(sPath.c_str()));
}
} // namespace zublevel
