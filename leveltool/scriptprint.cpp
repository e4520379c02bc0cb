// SPDX-License-Identifier: Zlib
// A level script's fingerprint: see scriptprint.h.
#include "scriptprint.h"
#include "zubrules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace zublevel
{
namespace
{
// Triggers a second from a timer: its blips marked '1', once each turn.
double TriggersPerSecond(const SLevelStatement& s)
{
    double dOnes = static_cast<double>(std::count(s.sTriggers.begin(), s.sTriggers.end(), '1'));
    return std::fabs(static_cast<double>(s.fSpeed)) / zubrules::kfFullTurn * dOnes;
}

// How alike two amounts are, 1 when equal; dFloor keeps amounts near nothing from counting as far apart.
double Ratio(double a, double b, double dFloor)
{
    a = std::fabs(a), b = std::fabs(b);
    return (std::min(a, b) + dFloor) / (std::max(a, b) + dFloor);
}

double TurretSimilarity(const STurretPrint& a, const STurretPrint& b)
{
    double d = Ratio(a.iBarrels, b.iBarrels, 0.0) * Ratio(a.dSpeed, b.dSpeed, 0.05) *
               Ratio(a.dFirePerSecond, b.dFirePerSecond, 0.02) * Ratio(a.iShare, b.iShare, 0.0);
    // The same rate from other patterns (a burst of three against single shots) is another rhythm.
    if (a.asPatterns != b.asPatterns)
        d *= 0.8;
    // Turned back or not is a family of its own; how often, a matter of degree.
    if ((a.dReversePerSecond > 0.0) != (b.dReversePerSecond > 0.0))
        d *= 0.5;
    else
        d *= Ratio(a.dReversePerSecond, b.dReversePerSecond, 0.01);
    return d;
}
} // namespace

SScriptPrint MakeScriptPrint(const std::vector<SLevelStatement>& asStatements)
{
    // A name defined twice is a problem the lint reports; here the later one counts.
    std::map<std::string, size_t> cByName;
    std::map<size_t, std::vector<size_t>> cTargets, cSources;
    for (size_t i = 0; i < asStatements.size(); ++i)
    {
        const SLevelStatement& s = asStatements[i];
        if (s.eCommand == ELC_Link)
        {
            auto itFrom = cByName.find(s.sName), itTo = cByName.find(s.sTo);
            if (itFrom != cByName.end() && itTo != cByName.end())
            {
                cTargets[itFrom->second].push_back(itTo->second);
                cSources[itTo->second].push_back(itFrom->second);
            }
        }
        else if (s.eCommand != ELC_Unknown)
            cByName[s.sName] = i;
    }
    auto CommandOf = [&](size_t i) { return asStatements[i].eCommand; };
    SScriptPrint p;
    for (size_t i = 0; i < asStatements.size(); ++i)
    {
        const SLevelStatement& s = asStatements[i];
        if (s.eCommand != ELC_Turret)
            continue;
        STurretPrint t;
        t.iBarrels = s.iBarrels;
        t.dSpeed = std::fabs(static_cast<double>(s.fSpeed));
        for (size_t iFrom : cSources[i])
        {
            if (CommandOf(iFrom) == ELC_Timer)
            {
                t.dFirePerSecond += TriggersPerSecond(asStatements[iFrom]);
                t.asPatterns.push_back(asStatements[iFrom].sTriggers);
                int iShare = 0;
                for (size_t iTo : cTargets[iFrom])
                    iShare += CommandOf(iTo) == ELC_Turret;
                t.iShare = std::max(t.iShare, iShare);
            }
            else if (CommandOf(iFrom) == ELC_Reverse)
                for (size_t iClock : cSources[iFrom])
                    if (CommandOf(iClock) == ELC_Timer)
                        t.dReversePerSecond += TriggersPerSecond(asStatements[iClock]);
        }
        std::sort(t.asPatterns.begin(), t.asPatterns.end());
        p.asTurrets.push_back(t);
    }
    return p;
}

double ScriptSimilarity(const SScriptPrint& a, const SScriptPrint& b)
{
    const size_t nA = a.asTurrets.size(), nB = b.asTurrets.size();
    if (!nA || !nB)
        return nA == nB ? 1.0 : 0.0;
    // Turrets paired greedily, the most alike first; a turret left without a pair counts nothing.
    struct SPair
    {
        double d;
        size_t i, j;
    };
    std::vector<SPair> asPairs;
    for (size_t i = 0; i < nA; ++i)
        for (size_t j = 0; j < nB; ++j)
            asPairs.push_back({TurretSimilarity(a.asTurrets[i], b.asTurrets[j]), i, j});
    std::stable_sort(asPairs.begin(), asPairs.end(),
                     [](const SPair& x, const SPair& y) { return x.d > y.d; });
    std::vector<bool> abUsedA(nA, false), abUsedB(nB, false);
    double dSum = 0.0;
    for (const SPair& s : asPairs)
        if (!abUsedA[s.i] && !abUsedB[s.j])
        {
            abUsedA[s.i] = abUsedB[s.j] = true;
            dSum += s.d;
        }
    return dSum / static_cast<double>(std::max(nA, nB));
}
namespace
{
// Barrels by their kind of fire rather than their number: 1, 2, 3-4, 5-8, 9-16, 17-32, 33 and more.
std::string BarrelClass(int iBarrels)
{
    static const char* const kaszClasses[] = {"1", "2", "3-4", "5-8", "9-16", "17-32"};
    int iClass = 0;
    for (int iTop = 1; iClass < 6 && iBarrels > iTop; iTop *= 2)
        ++iClass;
    return iClass < 6 ? kaszClasses[iClass] : "33+";
}

// A blip pattern's shape, its runs drawn once each: "0000011111" and "01" are one rhythm, late then
// steady; "110" and "10" too.
std::string PatternShape(const std::string& sTriggers)
{
    std::string s;
    for (char c : sTriggers)
        if (s.empty() || s.back() != c)
            s += c;
    return s;
}
} // namespace

std::vector<std::string> MakeSkeleton(const std::vector<SLevelStatement>& asStatements)
{
    std::map<std::string, size_t> cByName;
    std::vector<std::string> asKind(asStatements.size());
    for (size_t i = 0; i < asStatements.size(); ++i)
    {
        const SLevelStatement& s = asStatements[i];
        if (s.eCommand == ELC_Turret)
            asKind[i] = "turret/" + BarrelClass(s.iBarrels);
        else if (s.eCommand == ELC_Timer)
            asKind[i] = "timer/" + PatternShape(s.sTriggers);
        else if (s.eCommand == ELC_Reverse)
            asKind[i] = "reverse";
        if (!asKind[i].empty())
            cByName[s.sName] = i;
    }
    std::vector<std::string> asWords;
    std::vector<size_t> aiGroup(asStatements.size());
    for (size_t i = 0; i < aiGroup.size(); ++i)
        aiGroup[i] = i;
    auto Root = [&](size_t i)
    {
        while (aiGroup[i] != i)
            i = aiGroup[i] = aiGroup[aiGroup[i]];
        return i;
    };
    std::map<size_t, std::pair<int, int>> cFans; // a timer's turrets and reverse objects
    for (const SLevelStatement& s : asStatements)
    {
        auto itFrom = cByName.find(s.sName), itTo = cByName.find(s.sTo);
        if (s.eCommand != ELC_Link || itFrom == cByName.end() || itTo == cByName.end())
            continue;
        size_t iFrom = itFrom->second, iTo = itTo->second;
        asWords.push_back(asKind[iFrom] + ">" + asKind[iTo]);
        aiGroup[Root(iFrom)] = Root(iTo);
        if (asStatements[iFrom].eCommand == ELC_Timer)
        {
            std::pair<int, int>& r = cFans[iFrom];
            (asStatements[iTo].eCommand == ELC_Reverse ? r.second : r.first) += 1;
        }
    }
    // Counts of each kind in each group: reverse objects, timers, turrets.
    std::map<size_t, std::array<int, 3>> cGroups;
    for (size_t i = 0; i < asStatements.size(); ++i)
    {
        if (asKind[i].empty())
            continue;
        asWords.push_back(asKind[i]);
        ELevelCommand e = asStatements[i].eCommand;
        cGroups[Root(i)][e == ELC_Reverse ? 0 : e == ELC_Timer ? 1 : 2] += 1;
        if (e == ELC_Timer)
            asWords.push_back("fan/" + std::to_string(cFans[i].first) + "t" + std::to_string(cFans[i].second) +
                              "r");
    }
    for (const auto& g : cGroups)
        asWords.push_back("group/" + std::to_string(g.second[0]) + "r" + std::to_string(g.second[1]) + "tm" +
                          std::to_string(g.second[2]) + "t");
    std::sort(asWords.begin(), asWords.end());
    return asWords;
}

double SkeletonSimilarity(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Both sorted: walk them together, the shared words counted once for each time both have them.
    size_t i = 0, j = 0, iShared = 0;
    while (i < a.size() && j < b.size())
    {
        if (a[i] == b[j])
            ++iShared, ++i, ++j;
        else if (a[i] < b[j])
            ++i;
        else
            ++j;
    }
    size_t iAll = a.size() + b.size() - iShared;
    return iAll ? static_cast<double>(iShared) / static_cast<double>(iAll) : 1.0;
}
} // namespace zublevel
