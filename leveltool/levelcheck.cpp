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

std::vector<SProblem> CheckWithGameReader(const std::string& sPath)
{
    std::vector<SProblem> as;
    for (const SHeadlessReport& s : Headless_ReadLevel(sPath))
        as.push_back({s.iLine, s.sMessage});
    return as;
}

// ---- The lint ------------------------------------------------------------------------------------

enum EObjectKind
{
    EOK_Reverse,
    EOK_Timer,
    EOK_Turret,
};

struct SLintObject
{
    std::string sName;
    EObjectKind eKind;
    int iLine;
    double dSpeed = 0.0;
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
    dValue = sNumber.dWritten;
    if (sNumber.eStatus == ELN_None)
    {
        sWhy = "'" + sToken + "' is not a number (the game reads 0)";
        return false;
    }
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
    const double dHalf = zubrules::kfTimeBarThickness / 2.0;
    double dDx = std::max({0.0, zubrules::kfTimeBarLeft - dX, dX - zubrules::kfTimeBarRight});
    double dDy = std::max({0.0, zubrules::kfTimeBarY - dHalf - dY, dY - (zubrules::kfTimeBarY + dHalf)});
    return dDx * dDx + dDy * dDy < kdTurretReach * kdTurretReach;
}

std::vector<SProblem> LintLevel(const std::vector<SLevelLine>& asLines)
{
    std::vector<SProblem> asProblems;
    std::vector<SLintObject> asObjects;
    int iTotalBarrels = 0;                              // given out so far, as the game counts them
    std::map<std::string, std::vector<size_t>> cByName; // lower-case name -> objects, oldest first
    struct SLink
    {
        size_t iFrom, iTo;
        int iLine;
    };
    std::vector<SLink> asLinks;
    auto Problem = [&](int iLine, const std::string& s) { asProblems.push_back({iLine, s}); };

    // Where each name is defined anywhere in the file, for "used before it is defined".
    std::map<std::string, int> cDefinedOn;
    for (size_t i = 0; i < asLines.size(); ++i)
    {
        const std::string& sText = asLines[i].sText;
        if (sText.empty() || sText[0] == '#')
            continue;
        // Names are found here as they always were: in words split at any white space (form feeds and
        // vertical tabs too), up to a zero byte.
        std::vector<std::string> asWords;
        for (const char* p = sText.c_str(); *p;)
        {
            size_t iBlank = strspn(p, " \t\n\v\f\r");
            size_t iWord = strcspn(p + iBlank, " \t\n\v\f\r");
            if (iWord)
                asWords.emplace_back(p + iBlank, iWord);
            p += iBlank + iWord;
        }
        if (asWords.empty())
            continue;
        // Only a line with all its arguments defines its name: the reader skips the others.
        ELevelCommand eCommand = LevelCommandOf(asWords[0].c_str());
        if (eCommand != ELC_Unknown && eCommand != ELC_Link &&
            asWords.size() > static_cast<size_t>(LevelCommandArguments(eCommand)) &&
            !cDefinedOn.count(Lower(asWords[1])))
            cDefinedOn[Lower(asWords[1])] = static_cast<int>(i + 1);
    }

    for (size_t i = 0; i < asLines.size(); ++i)
    {
        const int iLine = static_cast<int>(i + 1);
        const std::string& sRaw = asLines[i].sText;
        if (sRaw.size() > kiMaxLineLength)
        {
            Problem(iLine,
                    "line is longer than 1022 characters: the game reads the rest as a line of its own");
            continue;
        }
        if (sRaw.empty() || sRaw[0] == '#')
            continue;
        const std::vector<std::string>& asTokens = asLines[i].asWords;
        if (asTokens.empty())
            continue;
        const std::string& sCommand = asTokens[0];
        if (sCommand[0] == '#')
        {
            Problem(iLine, "unknown command: a comment's '#' must be the line's first character");
            continue;
        }
        ELevelCommand eCommand = LevelCommandOf(sCommand.c_str());
        if (eCommand == ELC_Unknown)
        {
            Problem(iLine, "unknown command '" + sCommand + "' (reverse, timer, turret or link)");
            continue;
        }
        const size_t iNeeded = static_cast<size_t>(LevelCommandArguments(eCommand));
        size_t iArguments = asTokens.size() - 1;
        if (iArguments < iNeeded)
        {
            Problem(iLine, std::string("missing arguments: ") + LevelCommandUsage(eCommand));
            continue;
        }
        if (iArguments > iNeeded)
            Problem(iLine, "extra text after the arguments is ignored: '" + asTokens[iNeeded + 1] + "'");

        if (eCommand == ELC_Link)
        {
            size_t aiEnds[2];
            bool bFound = true;
            for (int e = 0; e < 2; ++e)
            {
                const std::string& sName = asTokens[1 + e];
                auto it = cByName.find(Lower(sName));
                if (it == cByName.end())
                {
                    bFound = false;
                    auto itLater = cDefinedOn.find(Lower(sName));
                    if (itLater != cDefinedOn.end() && itLater->second > iLine)
                        Problem(iLine, "'" + sName + "' is used before it is defined (line " +
                                           std::to_string(itLater->second) + ")");
                    else
                        Problem(iLine, "'" + sName + "' is not defined");
                }
                else
                    aiEnds[e] = it->second.back(); // the reader finds the newest of that name
            }
            if (!bFound)
                continue;
            const SLintObject& sFrom = asObjects[aiEnds[0]];
            const SLintObject& sTo = asObjects[aiEnds[1]];
            for (const SLink& s : asLinks)
                if (s.iFrom == aiEnds[0] && s.iTo == aiEnds[1])
                {
                    Problem(iLine, "duplicate link (line " + std::to_string(s.iLine) + ")");
                    bFound = false;
                    break;
                }
            if (!bFound)
                continue;
            if (sFrom.eKind == EOK_Turret)
                Problem(iLine,
                        "link from turret '" + sFrom.sName + "' carries nothing: turrets send no message");
            else if (sTo.eKind == EOK_Timer)
                Problem(iLine, "link to timer '" + sTo.sName + "' does nothing: timers ignore messages");
            else if (sFrom.eKind == EOK_Reverse && sTo.eKind == EOK_Reverse)
                Problem(iLine, "link from reverse '" + sFrom.sName + "' to reverse '" + sTo.sName +
                                   "' does nothing: reverse objects ignore reversals");
            else
                asLinks.push_back({aiEnds[0], aiEnds[1], iLine});
            continue;
        }

        SLintObject sObject;
        sObject.sName = asTokens[1];
        sObject.eKind = eCommand == ELC_Reverse ? EOK_Reverse
                        : eCommand == ELC_Timer ? EOK_Timer
                                                : EOK_Turret;
        sObject.iLine = iLine;
        std::string sWhy;
        double dX = 0.0, dY = 0.0;
        bool bX = LintNumber(asTokens[2], dX, sWhy);
        if (!bX)
            Problem(iLine, sWhy);
        bool bY = LintNumber(asTokens[3], dY, sWhy);
        if (!bY)
            Problem(iLine, sWhy);
        if (bX && bY && (dX < 0.0 || dX > zubrules::kfFieldWidth || dY < 0.0 || dY > zubrules::kfFieldHeight))
            Problem(iLine, std::string(KindName(sObject.eKind)) + " '" + sObject.sName +
                               "' is outside the field (x 0 to 480, y 0 to 640)");
        else if (bX && bY && eCommand == ELC_Turret && UnderTimeBar(dX, dY))
            Problem(iLine, "turret '" + sObject.sName +
                               "' is under the time bar (y 40 to 60 between x 50 and 430): keep its place " +
                               std::to_string(static_cast<int>(std::ceil(kdTurretReach))) +
                               " units clear of that band, or the bar hides its barrels");
        if (eCommand != ELC_Reverse)
        {
            if (!LintNumber(asTokens[4], sObject.dSpeed, sWhy))
                Problem(iLine, sWhy);
            double dLimit = eCommand == ELC_Timer ? kdMaxTimerSpeed : kdMaxTurretSpeed;
            if (std::fabs(sObject.dSpeed) > dLimit)
                Problem(iLine, "speed " + asTokens[4] + " is not plausible (at most " +
                                   std::to_string(static_cast<int>(dLimit)) + " radians per second)");
        }
        if (eCommand == ELC_Timer)
        {
            sObject.sTrigger = asTokens[5];
            double dSpacing =
                static_cast<double>(zubrules::kfFullTurn) / static_cast<double>(sObject.sTrigger.size());
            if (sObject.sTrigger.find('1') == std::string::npos)
                Problem(iLine,
                        "timer '" + sObject.sName + "' has no '1' in its trigger string: it never triggers");
            else if (sObject.dSpeed <= 0.0)
                Problem(iLine, "timer '" + sObject.sName + "' never triggers: its speed must be positive");
            else
            {
                // The game still triggers in every step that passes a "1", once however many it passes.
                if (sObject.dSpeed * 0.02 >= dSpacing)
                    Problem(iLine, "timer '" + sObject.sName +
                                       "' turns past more than one blip per step: it triggers at most once a "
                                       "step and would skip triggers");
                sObject.bSends = true;
            }
        }
        if (eCommand == ELC_Turret)
        {
            double dBarrels = 0.0;
            if (!LintNumber(asTokens[5], dBarrels, sWhy))
                Problem(iLine, sWhy);
            else if (dBarrels != std::floor(dBarrels) || dBarrels < 0.0 || dBarrels > kiMaxBarrels)
                Problem(iLine, "barrel count " + asTokens[5] +
                                   " is not plausible (a whole number from 0 to " +
                                   std::to_string(kiMaxBarrels) + ")");
            // What the game gives the turret: the barrels asked for while they fit under the cap,
            // then what is left.
            if (dBarrels >= 0.0)
            {
                sObject.iBarrels = dBarrels <= LEVEL_MAX_BARRELS - iTotalBarrels
                                       ? static_cast<int>(dBarrels)
                                       : LEVEL_MAX_BARRELS - iTotalBarrels;
                iTotalBarrels += sObject.iBarrels;
            }
        }
        auto& aiSame = cByName[Lower(sObject.sName)];
        if (!aiSame.empty())
            Problem(iLine, "duplicate name '" + sObject.sName + "' (line " +
                               std::to_string(asObjects[aiSame.front()].iLine) +
                               "): links reach only the newer");
        aiSame.push_back(asObjects.size());
        asObjects.push_back(sObject);
    }

    // Who reaches whom: triggers come only from timers; a triggered reverse object sends reversals.
    for (const SLink& s : asLinks)
        if (asObjects[s.iFrom].bSends && asObjects[s.iFrom].eKind == EOK_Timer)
            asObjects[s.iTo].bTriggered = true;
    for (SLintObject& s : asObjects)
        if (s.eKind == EOK_Reverse)
            s.bSends = s.bTriggered;
    for (const SLink& s : asLinks)
    {
        SLintObject& sFrom = asObjects[s.iFrom];
        SLintObject& sTo = asObjects[s.iTo];
        if (sFrom.eKind == EOK_Reverse && sFrom.bSends && sTo.eKind == EOK_Turret)
            sTo.bReversed = true;
        if (sFrom.eKind == EOK_Timer || (sFrom.eKind == EOK_Reverse && sTo.eKind == EOK_Turret))
            sFrom.bDrives = true;
    }
    bool bFires = false;
    for (const SLintObject& s : asObjects)
    {
        std::string sWho = std::string(KindName(s.eKind)) + " '" + s.sName + "'";
        if (s.eKind == EOK_Turret)
        {
            if (!s.bTriggered && s.bReversed)
                Problem(s.iLine, sWho + " can never fire: only reversals reach it");
            else if (!s.bTriggered)
                Problem(s.iLine, "nothing triggers " + sWho);
            else if (s.iBarrels == 0)
                Problem(s.iLine, sWho + " can never fire: it has no barrel");
            else
                bFires = true;
        }
        else if (s.eKind == EOK_Reverse)
        {
            if (!s.bTriggered)
                Problem(s.iLine, "nothing triggers " + sWho);
            else if (!s.bDrives)
                Problem(s.iLine, sWho + " reverses nothing: link it to a turret");
        }
        else if (s.bSends && !s.bDrives)
            Problem(s.iLine, sWho + " drives nothing: link it to a turret or a reverse object");
    }
    if (!bFires)
        Problem(0, "no turret ever fires");
    return asProblems;
}

long CountBlips(const std::vector<SLevelLine>& asLines)
{
    long iBlips = 0;
    for (const SLevelLine& s : asLines)
        if (s.asWords.size() >= 6 && Lower(s.asWords[0]) == "timer")
            iBlips += static_cast<long>(s.asWords[5].size());
    return iBlips;
}

// Where the lint explains a line, the reader's own words for the same line are left out.
std::vector<SProblem> CheckLevel(const std::string& sPath)
{
    SLevelScript sScript = ParseLevelScript(sPath.c_str());
    if (sScript.eOpen == ELO_TooLarge)
        return {{0, "the file is larger than " + std::to_string(LEVEL_MAX_FILE_BYTES) +
                        " bytes: the game refuses it"}};
    if (sScript.eOpen != ELO_Opened)
        return {{0, "cannot open the file (a level is a regular file)"}};
    const std::vector<SLevelLine>& asLines = sScript.asLines;
    std::vector<SProblem> asProblems = LintLevel(asLines);
    std::vector<bool> abExplained(asLines.size() + 1, false);
    for (const SProblem& s : asProblems)
        abExplained[static_cast<size_t>(s.iLine)] = true;
    for (const SProblem& s : CheckWithGameReader(sPath))
        if (s.iLine <= 0 || static_cast<size_t>(s.iLine) >= abExplained.size() ||
            !abExplained[static_cast<size_t>(s.iLine)])
            asProblems.push_back({s.iLine, "game reader: " + s.sMessage});
    std::stable_sort(asProblems.begin(), asProblems.end(),
                     [](const SProblem& a, const SProblem& b) { return a.iLine < b.iLine; });
    return asProblems;
}
} // namespace zublevel
