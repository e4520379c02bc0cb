// SPDX-License-Identifier: Zlib
// A level script's fingerprint: see scriptprint.h.
#include "scriptprint.h"
#include "zubrules.h"

#include <algorithm>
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
} // namespace zublevel
