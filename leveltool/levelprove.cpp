// SPDX-License-Identifier: Zlib
// The level tool's proof of one level: see levelprove.h.
#include "levelprove.h"
#include "levelreact.h"
#include "pngwrite.h"
#include <kiv/kivfile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zublevel
{
// ---- The lattice ----------------------------------------------------------------------------------

// Positions are kept in fifths of a unit, where every place the ship can be lies on whole numbers:
// an arrow moves it 9, and the edges 9, 471, 631 and the start 240, 480 are whole.
const double kdUnit = 0.2;
inline int Fifths(float f)
{
    return static_cast<int>(std::lround(static_cast<double>(f) / kdUnit));
}
const int kiMove = Fifths(zubrules::kfShipStep);

// One axis of the ship: its nominal places, in order, and how the axis's two arrows move between them.
struct SAxis
{
    std::vector<int> aiValue;                              // place, in fifths of a unit, ascending
    std::vector<std::array<int, 4>> aaiNext;               // by arrows: none, minus, plus, both
    std::vector<std::vector<std::pair<int, int>>> aasPrev; // (place, arrows) that lead here
    std::vector<std::vector<int>> aaiSources, aaiTargets;  // distinct places one step before / after
    int iStart = 0;
    int iWords = 0;
    // Away from the edges an arrow moves by the same number of places: as the bit axis of the grid,
    // those moves are shifts; the few others (at the edges) are listed.
    int iShift = 0;
    std::vector<uint64_t> aiPlusShift, aiMinusShift;
    std::vector<std::pair<int, int>> asOtherMoves;

    // bOwn: only the start's own sub-lattice, within the edges, and never pressing into one (the game
    // would then clamp the ship off the sub-lattice).
    void Build(int iStartValue, int iMin, int iMax, bool bOwn)
    {
        if (bOwn)
        {
            iMin += (iStartValue - iMin) % kiMove;
            iMax -= (iMax - iStartValue) % kiMove;
        }
        auto Presses = [&](int v, int iArrows)
        { return ((iArrows & 1) && v - kiMove < iMin) || ((iArrows & 2) && v + kiMove > iMax); };
        // The game's order: the minus arrow and its clamp, then the plus arrow and its clamp.
        auto Move = [&](int v, int iArrows)
        {
            if (iArrows & 1)
                v = std::max(v - kiMove, iMin);
            if (iArrows & 2)
                v = std::min(v + kiMove, iMax);
            return v;
        };
        std::set<int> cSeen = {iStartValue};
        std::vector<int> aiTodo = {iStartValue};
        while (!aiTodo.empty())
        {
            int v = aiTodo.back();
            aiTodo.pop_back();
            for (int a = 0; a < 4; ++a)
                if (cSeen.insert(Move(v, a)).second)
                    aiTodo.push_back(Move(v, a));
        }
        aiValue.assign(cSeen.begin(), cSeen.end());
        std::map<int, int> cIndex;
        for (size_t i = 0; i < aiValue.size(); ++i)
            cIndex[aiValue[i]] = static_cast<int>(i);
        int n = static_cast<int>(aiValue.size());
        iStart = cIndex[iStartValue];
        aaiNext.resize(n);
        aasPrev.assign(n, {});
        aaiSources.assign(n, {});
        aaiTargets.assign(n, {});
        std::map<int, int> cShifts;
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < 4; ++a)
            {
                int j = cIndex[Move(aiValue[i], a)];
                aaiNext[i][a] = j;
                if (!bOwn || !Presses(aiValue[i], a))
                    aasPrev[j].push_back({i, a});
                if (std::find(aaiSources[j].begin(), aaiSources[j].end(), i) == aaiSources[j].end())
                    aaiSources[j].push_back(i);
                if (std::find(aaiTargets[i].begin(), aaiTargets[i].end(), j) == aaiTargets[i].end())
                    aaiTargets[i].push_back(j);
                if (a == 2)
                    ++cShifts[j - i];
            }
        for (const auto& s : cShifts)
            if (s.first > 0 && s.first < 64 && (!iShift || s.second > cShifts[iShift]))
                iShift = s.first;
        iWords = (n + 63) / 64;
        aiPlusShift.assign(iWords, 0);
        aiMinusShift.assign(iWords, 0);
        for (int i = 0; i < n; ++i)
        {
            if (aaiNext[i][2] == i + iShift)
                aiPlusShift[i / 64] |= uint64_t(1) << (i % 64);
            if (aaiNext[i][1] == i - iShift)
                aiMinusShift[i / 64] |= uint64_t(1) << (i % 64);
            for (int a = 1; a < 4; ++a)
            {
                int j = aaiNext[i][a];
                bool bShift = j == i || (a == 2 && j == i + iShift) || (a == 1 && j == i - iShift);
                std::pair<int, int> sMove(i, j);
                if (!bShift &&
                    std::find(asOtherMoves.begin(), asOtherMoves.end(), sMove) == asOtherMoves.end())
                    asOtherMoves.push_back(sMove);
            }
        }
    }

    int Count() const { return static_cast<int>(aiValue.size()); }
    double Position(int i) const { return aiValue[i] * kdUnit; }
};

// Bits set in a word (no instruction for it is assumed).
inline int CountBits(uint64_t w)
{
    w = w - ((w >> 1) & 0x5555555555555555ull);
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((w * 0x0101010101010101ull) >> 56);
}

// A set of ship places: rows by x place, bits by y place.
typedef std::vector<uint64_t> CGrid;

class CSolver
{
  public:
    SAxis mcX, mcY;

    // bOwn: the start's own sub-lattice (see SAxis::Build), a ninth of the places: a witness found on
    // it is a witness, but no way through it proves nothing.
    explicit CSolver(bool bOwn)
    {
        using namespace zubrules;
        mcX.Build(Fifths(kfShipStartX), Fifths(kfShipMinX), Fifths(kfShipMaxX), bOwn);
        mcY.Build(Fifths(kfShipStartY), Fifths(kfShipMinY), Fifths(kfShipMaxY), bOwn);
        miRows = mcX.Count();
        miWords = mcY.iWords;
        if (!FindPeriods())
        {
            fprintf(stderr, "zub-level: the ship's lattice is not periodic\n");
            exit(kiToolFailed);
        }
    }

    CGrid Empty() const { return CGrid(static_cast<size_t>(miRows) * miWords, 0); }
    CGrid Full() const
    {
        CGrid g = Empty();
        for (int x = 0; x < miRows; ++x)
            for (int y = 0; y < mcY.Count(); ++y)
                Set(g, x, y);
        return g;
    }

    uint64_t Word(const CGrid& g, int x, int w) const { return g[static_cast<size_t>(x) * miWords + w]; }
    bool Has(const CGrid& g, int x, int y) const { return (g[Index(x, y)] >> (y % 64)) & 1; }
    void Set(CGrid& g, int x, int y) const { g[Index(x, y)] |= uint64_t(1) << (y % 64); }

    static int64_t Count(const CGrid& g)
    {
        int64_t n = 0;
        for (uint64_t w : g)
            n += CountBits(w);
        return n;
    }
    static bool IsEmpty(const CGrid& g)
    {
        for (uint64_t w : g)
            if (w)
                return false;
        return true;
    }

    // Every place one step of arrows can lead to.
    void Forward(const CGrid& cIn, CGrid& cOut, CGrid& cTemp) const
    {
        for (int x = 0; x < miRows; ++x)
            SpreadY(&cIn[Index(x, 0)], &cTemp[Index(x, 0)], false);
        for (int x = 0; x < miRows; ++x)
            GatherRows(cTemp, cOut, x, mcX.aaiSources[x]);
    }

    // Every place from which one step of arrows can lead into the set.
    void Backward(const CGrid& cIn, CGrid& cOut, CGrid& cTemp) const
    {
        for (int x = 0; x < miRows; ++x)
            SpreadY(&cIn[Index(x, 0)], &cTemp[Index(x, 0)], true);
        for (int x = 0; x < miRows; ++x)
            GatherRows(cTemp, cOut, x, mcX.aaiTargets[x]);
    }

    // Removes the places within dReach of any of the bullets. A bullet's footprint on the lattice
    // depends only on where it sits within one period of the lattice, so footprints are made once
    // for a fine grid of such spots, each covering every bullet position within its spot.
    void RemoveHits(CGrid& g, const SHeadlessPoint* pcBullets, int iCount, double dReach, bool bCover)
    {
        std::vector<std::vector<SStampRow>>& aStamps = mcStamps[std::make_pair(dReach, bCover)];
        if (aStamps.empty())
            MakeStamps(dReach, bCover, aStamps);
        for (int b = 0; b < iCount; ++b)
        {
            // The game keeps bullets within 20 units of the field; anything else (not a number, far
            // away) can hit no place, and must not become an index.
            const SHeadlessPoint& c = pcBullets[b];
            if (!(c.x >= -100.0f && c.x <= 600.0f && c.y >= -100.0f && c.y <= 760.0f))
                continue;
            double dRelX = pcBullets[b].x / kdUnit - mcX.aiValue[0];
            double dRelY = pcBullets[b].y / kdUnit - mcY.aiValue[0];
            int i0 = static_cast<int>(std::floor(dRelX / miPeriodX));
            int k0 = static_cast<int>(std::floor(dRelY / miPeriodY));
            int qx =
                std::min(kiSpotsX - 1, static_cast<int>((dRelX - i0 * miPeriodX) / miPeriodX * kiSpotsX));
            int qy =
                std::min(kiSpotsY - 1, static_cast<int>((dRelY - k0 * miPeriodY) / miPeriodY * kiSpotsY));
            int iBaseBit = k0 * miBitsPerPeriodY;
            const int iLastBit = mcY.Count() - 1;
            for (const SStampRow& r : aStamps[qx * kiSpotsY + qy])
            {
                int x = i0 + r.iRow;
                if (x < 0 || x >= miRows)
                    continue;
                int iLo = std::max(iBaseBit + r.iLo, 0), iHi = std::min(iBaseBit + r.iHi, iLastBit);
                if (iLo <= iHi)
                    ClearBits(&g[Index(x, 0)], iLo, iHi);
            }
        }
    }

    // Every place moved by dx rows and dy bits (-1, 0 or 1), those that leave the grid dropped; on the
    // start's own sub-lattice that is one arrow's step away from the edges.
    void Shift(const CGrid& cIn, CGrid& cOut, int dx, int dy) const
    {
        std::fill(cOut.begin(), cOut.end(), 0);
        for (int x = std::max(0, -dx); x < miRows && x + dx < miRows; ++x)
        {
            const uint64_t* p = &cIn[Index(x, 0)];
            uint64_t* q = &cOut[Index(x + dx, 0)];
            for (int w = 0; w < miWords; ++w)
                q[w] = dy > 0   ? (p[w] << 1) | (w > 0 ? p[w - 1] >> 63 : 0)
                       : dy < 0 ? (p[w] >> 1) | (w + 1 < miWords ? p[w + 1] << 63 : 0)
                                : p[w];
        }
    }

    static void Intersect(CGrid& g, const CGrid& cOther)
    {
        for (size_t i = 0; i < g.size(); ++i)
            g[i] &= cOther[i];
    }

  private:
    int miRows = 0;
    int miWords = 0;

    // The lattice is periodic: x places every miPeriodX fifths; y places in groups of
    // miBitsPerPeriodY every miPeriodY fifths, at the offsets maiOffsetY.
    int miPeriodX = 0, miPeriodY = 0, miBitsPerPeriodY = 0;
    std::vector<int> maiOffsetY;
    // Spots per lattice period for footprints: about 0.04 units wide on both axes.
    static const int kiSpotsX = 16, kiSpotsY = 48;
    struct SStampRow
    {
        int iRow, iLo, iHi; // row and bits relative to the bullet's period
    };
    std::map<std::pair<double, bool>, std::vector<std::vector<SStampRow>>> mcStamps; // by reach and cover

    bool FindPeriods()
    {
        const std::vector<int>& aiX = mcX.aiValue;
        const std::vector<int>& aiY = mcY.aiValue;
        miPeriodX = aiX[1] - aiX[0];
        for (size_t i = 0; i < aiX.size(); ++i)
            if (aiX[i] != aiX[0] + miPeriodX * static_cast<int>(i))
                return false;
        miPeriodY = kiMove;
        while (miBitsPerPeriodY < static_cast<int>(aiY.size()) && aiY[miBitsPerPeriodY] < aiY[0] + miPeriodY)
            maiOffsetY.push_back(aiY[miBitsPerPeriodY++] - aiY[0]);
        for (size_t i = 0; i < aiY.size(); ++i)
            if (aiY[i] != aiY[0] + miPeriodY * static_cast<int>(i / miBitsPerPeriodY) +
                              maiOffsetY[i % miBitsPerPeriodY])
                return false;
        return true;
    }

    // Distance from v to the interval [a, b]: nearest or farthest point.
    static double Gap(double v, double a, double b, bool bFar)
    {
        if (bFar)
            return std::max(std::fabs(v - a), std::fabs(v - b));
        return v < a ? a - v : v > b ? v - b : 0.0;
    }

    // bCover: a place is hit when some position within the spot reaches it (sure to cover every
    // hit); otherwise only when every position within the spot does (sure to miss no safe place).
    void MakeStamps(double dReach, bool bCover, std::vector<std::vector<SStampRow>>& aStamps) const
    {
        aStamps.assign(kiSpotsX * kiSpotsY, {});
        const double dR = dReach / kdUnit;
        const int iRowsOut = static_cast<int>(std::ceil(dR / miPeriodX)) + 2;
        const int iPeriodsOut = static_cast<int>(std::ceil(dR / miPeriodY)) + 2;
        for (int qx = 0; qx < kiSpotsX; ++qx)
            for (int qy = 0; qy < kiSpotsY; ++qy)
            {
                double dAX = qx * miPeriodX / double(kiSpotsX), dBX = (qx + 1) * miPeriodX / double(kiSpotsX);
                double dAY = qy * miPeriodY / double(kiSpotsY), dBY = (qy + 1) * miPeriodY / double(kiSpotsY);
                for (int di = -iRowsOut; di <= iRowsOut + 1; ++di)
                {
                    double dX = Gap(di * miPeriodX, dAX, dBX, !bCover);
                    int iLo = INT_MAX, iHi = INT_MIN;
                    for (int k = -iPeriodsOut; k <= iPeriodsOut + 1; ++k)
                        for (int j = 0; j < miBitsPerPeriodY; ++j)
                        {
                            double dY = Gap(k * miPeriodY + maiOffsetY[j], dAY, dBY, !bCover);
                            if (dX * dX + dY * dY <= dR * dR)
                            {
                                int iBit = k * miBitsPerPeriodY + j;
                                iLo = std::min(iLo, iBit);
                                iHi = std::max(iHi, iBit);
                            }
                        }
                    if (iLo <= iHi)
                        aStamps[qx * kiSpotsY + qy].push_back({di, iLo, iHi});
                }
            }
    }

    size_t Index(int x, int y) const { return static_cast<size_t>(x) * miWords + y / 64; }

    static void ClearBits(uint64_t* p, int iFrom, int iTo)
    {
        int iLength = iTo - iFrom + 1, w = iFrom / 64, iShift = iFrom % 64;
        if (iLength < 64)
        {
            uint64_t iMask = (uint64_t(1) << iLength) - 1;
            p[w] &= ~(iMask << iShift);
            if (iShift + iLength > 64)
                p[w + 1] &= ~(iMask >> (64 - iShift));
            return;
        }
        for (int i = iFrom; i <= iTo; ++i)
            p[i / 64] &= ~(uint64_t(1) << (i % 64));
    }

    // One row along y: forward, the places the up and down arrows lead to; backward, where from.
    void SpreadY(const uint64_t* pIn, uint64_t* pOut, bool bBackward) const
    {
        const int n = miWords, k = mcY.iShift;
        auto Up = [&](const uint64_t* p, int w) { // bit i of the result is bit i+k of p
            return (p[w] >> k) | (w + 1 < n ? p[w + 1] << (64 - k) : 0);
        };
        auto Down = [&](const uint64_t* p, int w) { // bit i of the result is bit i-k of p
            return (p[w] << k) | (w > 0 ? p[w - 1] >> (64 - k) : 0);
        };
        if (!bBackward)
        {
            uint64_t aiPlus[64], aiMinus[64];
            for (int w = 0; w < n; ++w)
            {
                aiPlus[w] = pIn[w] & mcY.aiPlusShift[w];
                aiMinus[w] = pIn[w] & mcY.aiMinusShift[w];
            }
            for (int w = 0; w < n; ++w)
                pOut[w] = pIn[w] | Down(aiPlus, w) | Up(aiMinus, w);
        }
        else
            for (int w = 0; w < n; ++w)
                pOut[w] = pIn[w] | (Up(pIn, w) & mcY.aiPlusShift[w]) | (Down(pIn, w) & mcY.aiMinusShift[w]);
        for (const std::pair<int, int>& s : mcY.asOtherMoves)
        {
            int iFrom = bBackward ? s.second : s.first, iTo = bBackward ? s.first : s.second;
            if ((pIn[iFrom / 64] >> (iFrom % 64)) & 1)
                pOut[iTo / 64] |= uint64_t(1) << (iTo % 64);
        }
    }

    void GatherRows(const CGrid& cFrom, CGrid& cTo, int x, const std::vector<int>& aiRows) const
    {
        uint64_t* pOut = &cTo[Index(x, 0)];
        for (int w = 0; w < miWords; ++w)
            pOut[w] = 0;
        for (int r : aiRows)
        {
            const uint64_t* pIn = &cFrom[Index(r, 0)];
            for (int w = 0; w < miWords; ++w)
                pOut[w] |= pIn[w];
        }
    }
};

// ---- Solving one recording ------------------------------------------------------------------------

const double kdHitDistance = zubrules::kdHitDistance;
const int kiCheckpointEvery = 64;

struct SSolution
{
    bool bThrough = false;          // some way through the lattice
    int iDeadStep = 0;              // otherwise the step at which no place was left
    std::vector<uint8_t> aiArrows;  // the witness, one entry per step from step 1
    std::vector<int64_t> aiWinning; // by step: places reached that still lead through
    std::vector<int64_t> aiReach;   // by step: places the ship could reach with no bullet at all
    std::vector<double> adCrowding; // by step with bullets: CrowdingBits, or -1 where not measured
};

// How crowded a winning place is: the share of the places around it (within about 38 units on both
// axes) that are winning too, averaged over the winning places, as log2(1 / share). Places are
// counted in blocks of 16 by 16 lattice places (9.6 units), among those the ship could have reached.
const int kiBlock = 16;
const int kiNearBlocks = 4;

double CrowdingBits(const CSolver& cSolver, const CGrid& cWin, const std::vector<char>& abX,
                    const std::vector<char>& abY)
{
    static std::vector<uint8_t> aiBits16;
    if (aiBits16.empty())
        for (int i = 0; i < 65536; ++i)
            aiBits16.push_back(static_cast<uint8_t>(CountBits(static_cast<uint64_t>(i))));
    const int nX = cSolver.mcX.Count(), nY = cSolver.mcY.Count(), nWords = cSolver.mcY.iWords;
    const int nBX = (nX + kiBlock - 1) / kiBlock, nBY = nWords * 64 / kiBlock;
    std::vector<int64_t> aiRowsIn(nBX, 0), aiBitsIn(nBY, 0);
    for (int x = 0; x < nX; ++x)
        aiRowsIn[x / kiBlock] += abX[x];
    for (int y = 0; y < nY; ++y)
        aiBitsIn[y / kiBlock] += abY[y];
    // Sums over blocks [0, i) x [0, j): winning places and reachable places.
    std::vector<int64_t> aiWin((nBX + 1) * (nBY + 1), 0), aiAll((nBX + 1) * (nBY + 1), 0);
    auto At = [&](std::vector<int64_t>& a, int i, int j) -> int64_t& { return a[i * (nBY + 1) + j]; };
    for (int x = 0; x < nX; ++x)
        if (abX[x])
            for (int w = 0; w < nWords; ++w)
            {
                uint64_t iWord = cSolver.Word(cWin, x, w);
                for (int c = 0; c < 4 && iWord; ++c)
                    At(aiWin, x / kiBlock + 1, w * 4 + c + 1) += aiBits16[(iWord >> (16 * c)) & 0xFFFF];
            }
    for (int i = 1; i <= nBX; ++i)
        for (int j = 1; j <= nBY; ++j)
        {
            int64_t iWin = At(aiWin, i, j);
            At(aiAll, i, j) = aiRowsIn[i - 1] * aiBitsIn[j - 1] + At(aiAll, i - 1, j) + At(aiAll, i, j - 1) -
                              At(aiAll, i - 1, j - 1);
            At(aiWin, i, j) = iWin + At(aiWin, i - 1, j) + At(aiWin, i, j - 1) - At(aiWin, i - 1, j - 1);
        }
    auto Box = [&](std::vector<int64_t>& a, int i0, int j0, int i1, int j1)
    { return At(a, i1, j1) - At(a, i0, j1) - At(a, i1, j0) + At(a, i0, j0); };
    double dShare = 0.0, dWeight = 0.0;
    for (int i = 0; i < nBX; ++i)
        for (int j = 0; j < nBY; ++j)
        {
            int64_t iHere = Box(aiWin, i, j, i + 1, j + 1);
            if (!iHere)
                continue;
            int i0 = std::max(0, i - kiNearBlocks), i1 = std::min(nBX, i + kiNearBlocks + 1);
            int j0 = std::max(0, j - kiNearBlocks), j1 = std::min(nBY, j + kiNearBlocks + 1);
            dShare += static_cast<double>(iHere) * static_cast<double>(Box(aiWin, i0, j0, i1, j1)) /
                      static_cast<double>(Box(aiAll, i0, j0, i1, j1));
            dWeight += static_cast<double>(iHere);
        }
    return dWeight > 0.0 ? -std::log2(dShare / dWeight) : 0.0;
}

static double Clearance(const SRecording& sRec, int iStep, double x, double y)
{
    double dBest = 1e9;
    const SHeadlessPoint* pc = sRec.Bullets(iStep);
    for (int b = 0; b < sRec.Count(iStep); ++b)
    {
        double dx = x - pc[b].x, dy = y - pc[b].y;
        dBest = std::min(dBest, std::sqrt(dx * dx + dy * dy) - kdHitDistance);
    }
    return dBest;
}

static int ArrowsOf(int iArrowsX, int iArrowsY)
{
    return ((iArrowsX & 1) ? ARROW_LEFT : 0) | ((iArrowsX & 2) ? ARROW_RIGHT : 0) |
           ((iArrowsY & 1) ? ARROW_UP : 0) | ((iArrowsY & 2) ? ARROW_DOWN : 0);
}

SSolution Solve(CSolver& cSolver, const SRecording& sRec, double dMargin)
{
    SSolution sSol;
    const int T = sRec.iLastBulletStep;
    const double dReach = kdHitDistance + dMargin;
    const double dComfort = dMargin + 4.0; // a witness keeps this far from bullets where it can

    // Places reachable without any bullet: a product of the two axes.
    std::vector<std::vector<char>> aabReachX(1, std::vector<char>(cSolver.mcX.Count(), 0));
    std::vector<std::vector<char>> aabReachY(1, std::vector<char>(cSolver.mcY.Count(), 0));
    aabReachX[0][cSolver.mcX.iStart] = aabReachY[0][cSolver.mcY.iStart] = 1;
    sSol.aiReach.push_back(1);
    for (int t = 1; t <= T; ++t)
    {
        auto Spread = [](const SAxis& a, const std::vector<char>& ab)
        {
            std::vector<char> abNew = ab;
            for (int i = 0; i < a.Count(); ++i)
                if (ab[i])
                    for (int j : a.aaiTargets[i])
                        abNew[j] = 1;
            return abNew;
        };
        aabReachX.push_back(Spread(cSolver.mcX, aabReachX.back()));
        aabReachY.push_back(Spread(cSolver.mcY, aabReachY.back()));
        sSol.aiReach.push_back(static_cast<int64_t>(std::count(aabReachX[t].begin(), aabReachX[t].end(), 1)) *
                               std::count(aabReachY[t].begin(), aabReachY[t].end(), 1));
    }

    CGrid cCur = cSolver.Empty(), cNext = cSolver.Empty(), cTemp = cSolver.Empty();
    cSolver.Set(cCur, cSolver.mcX.iStart, cSolver.mcY.iStart);
    std::vector<CGrid> acCheckpoints = {cCur};
    for (int t = 1; t <= T; ++t)
    {
        cSolver.Forward(cCur, cNext, cTemp);
        cSolver.RemoveHits(cNext, sRec.Bullets(t), sRec.Count(t), dReach, dMargin >= 0.0);
        cCur.swap(cNext);
        if (CSolver::IsEmpty(cCur))
        {
            sSol.iDeadStep = t;
            return sSol;
        }
        if (t % kiCheckpointEvery == 0)
            acCheckpoints.push_back(cCur);
    }
    sSol.bThrough = true;

    // Backwards: the winning places of each step, and a way through them, one segment at a time.
    sSol.aiWinning.assign(T + 1, 0);
    sSol.adCrowding.assign(T + 1, -1.0);
    sSol.aiArrows.assign(sRec.iSteps, 0);
    CGrid cWin = cCur; // after the last bullet, every reached place wins
    sSol.aiWinning[T] = CSolver::Count(cWin);
    // The way ends, after the last bullet, at the comfortable place nearest the start.
    int iPathX = -1, iPathY = -1;
    {
        const double dStartX = cSolver.mcX.Position(cSolver.mcX.iStart);
        const double dStartY = cSolver.mcY.Position(cSolver.mcY.iStart);
        double dBest = 1e18;
        for (int x = 0; x < cSolver.mcX.Count(); ++x)
            for (int y = 0; y < cSolver.mcY.Count(); ++y)
            {
                double dx = cSolver.mcX.Position(x) - dStartX, dy = cSolver.mcY.Position(y) - dStartY;
                double dDistance = dx * dx + dy * dy;
                if (dDistance < dBest && cSolver.Has(cWin, x, y) &&
                    (iPathX < 0 ||
                     Clearance(sRec, T, cSolver.mcX.Position(x), cSolver.mcY.Position(y)) >= dComfort))
                    dBest = dDistance, iPathX = x, iPathY = y;
            }
    }
    if (T == 0)
        return sSol;
    int iArrowsAfter = 0;
    std::vector<CGrid> acSegment(kiCheckpointEvery + 1, cSolver.Empty());
    CGrid cPre = cSolver.Empty();
    for (int c = (T - 1) / kiCheckpointEvery; c >= 0; --c)
    {
        int s0 = c * kiCheckpointEvery, e = std::min(s0 + kiCheckpointEvery, T);
        acSegment[0] = acCheckpoints[c];
        for (int t = s0 + 1; t < e; ++t)
        {
            cSolver.Forward(acSegment[t - 1 - s0], acSegment[t - s0], cTemp);
            cSolver.RemoveHits(acSegment[t - s0], sRec.Bullets(t), sRec.Count(t), dReach, dMargin >= 0.0);
        }
        for (int t = e - 1; t >= s0; --t)
        {
            const CGrid& cReached = acSegment[t - s0];
            cSolver.Backward(cWin, cPre, cTemp);
            cSolver.Intersect(cPre, cReached);
            cWin.swap(cPre);
            sSol.aiWinning[t] = CSolver::Count(cWin);
            if (t % 2 == 0 && sRec.Count(t) > 0)
                sSol.adCrowding[t] = CrowdingBits(cSolver, cWin, aabReachX[t], aabReachY[t]);

            // The place before the path's place at t+1: comfortably clear of bullets, then holding
            // the same arrows as the step after, then fewest arrows.
            double dBestScore = -1e18;
            int iBestX = -1, iBestY = -1, iBestArrows = 0;
            for (const std::pair<int, int>& sx : cSolver.mcX.aasPrev[iPathX])
                for (const std::pair<int, int>& sy : cSolver.mcY.aasPrev[iPathY])
                {
                    if (!cSolver.Has(cReached, sx.first, sy.first))
                        continue;
                    int iArrows = ArrowsOf(sx.second, sy.second);
                    double dClear = t == 0 ? 1e9
                                           : Clearance(sRec, t, cSolver.mcX.Position(sx.first),
                                                       cSolver.mcY.Position(sy.first));
                    double dScore = (dClear >= dComfort ? 1e6 : 0.0) + (iArrows == iArrowsAfter ? 1e4 : 0.0) -
                                    100.0 * CountBits(static_cast<uint64_t>(iArrows)) +
                                    std::min(dClear, 50.0);
                    if (dScore > dBestScore)
                        dBestScore = dScore, iBestX = sx.first, iBestY = sy.first, iBestArrows = iArrows;
                }
            // Every reached place has a reached place before it.
            if (iBestX < 0)
            {
                sSol.bThrough = false;
                sSol.iDeadStep = t;
                return sSol;
            }
            sSol.aiArrows[t] = static_cast<uint8_t>(iBestArrows); // held during step t+1
            iArrowsAfter = iBestArrows;
            iPathX = iBestX;
            iPathY = iBestY;
        }
    }
    return sSol;
}

// ---- Figures of the bullets alone -----------------------------------------------------------------
// Coverage is counted in cells of kiCoverCell units; the shape compared between levels in coarser
// cells of kiShapeCell units, over kiShapePhases stretches of play.
const int kiCoverCell = 8;
const int kiShapeCell = 40;
const int kiShapePhases = 9;
const int kiSeconds = (kiPlaySteps - 1) / 50; // whole seconds of play

SFigures MeasureBullets(const SRecording& sRec)
{
    SFigures f;
    const int nCX = static_cast<int>(zubrules::kfFieldWidth) / kiCoverCell;
    const int nCY = static_cast<int>(zubrules::kfFieldHeight) / kiCoverCell;
    const int nSX = static_cast<int>(zubrules::kfFieldWidth) / kiShapeCell;
    const int nSY = static_cast<int>(zubrules::kfFieldHeight) / kiShapeCell;
    std::vector<char> abCovered(static_cast<size_t>(nCX * nCY), 0);
    f.adDensity.assign(kiSeconds, 0.0);
    f.adShape.assign(static_cast<size_t>(nSX * nSY * kiShapePhases), 0.0);
    for (int t = 1; t <= sRec.iSteps; ++t)
    {
        int iPlay = t - kiFirstPlayStep; // from 0 in the first step of play
        int iPhase = std::min(kiShapePhases - 1, std::max(0, iPlay * kiShapePhases / kiPlaySteps));
        if (iPlay >= 0 && iPlay < kiSeconds * 50)
            f.adDensity[iPlay / 50] += sRec.Count(t) / 50.0;
        const SHeadlessPoint* pc = sRec.Bullets(t);
        for (int b = 0; b < sRec.Count(t); ++b)
        {
            if (!(pc[b].x >= 0.0f && pc[b].x < zubrules::kfFieldWidth && pc[b].y >= 0.0f &&
                  pc[b].y < zubrules::kfFieldHeight))
                continue;
            int cx = static_cast<int>(pc[b].x), cy = static_cast<int>(pc[b].y);
            abCovered[(cy / kiCoverCell) * nCX + cx / kiCoverCell] = 1;
            f.adShape[(iPhase * nSY + cy / kiShapeCell) * nSX + cx / kiShapeCell] += 1.0;
        }
    }
    f.dCoverage = static_cast<double>(std::count(abCovered.begin(), abCovered.end(), 1)) / abCovered.size();
    return f;
}

const int kiBuryingBullets = 8;
// Buried for longer than this share of play (a ninth, five seconds in all) is a turret the player
// mostly does not see.
const double kdBuriedShare = 1.0 / 9.0;

// For each turret in file order, the share of the steps of play in which it is buried: more than
// kiBuryingBullets bullets with their centres on its body. Bullets are drawn over turrets, and that many
// 9-unit bullets have half as much area again as the 21-unit body's disc. A turret's own fresh volleys
// sit there too: four barrels fired every sixth step keep eight, which is not yet buried.
std::vector<double> MeasureBurial(const SRecording& sRec, const std::vector<SLevelStatement>& asStatements)
{
    const double dRadius = zubrules::kfTurretBodySize / 2.0;
    std::vector<double> adShare;
    for (const SLevelStatement& s : asStatements)
    {
        if (s.eCommand != ELC_Turret)
            continue;
        int iBuried = 0;
        for (int t = kiFirstPlayStep; t < kiFirstPlayStep + kiPlaySteps && t <= sRec.iSteps; ++t)
        {
            int iOn = 0;
            const SHeadlessPoint* pc = sRec.Bullets(t);
            for (int b = 0; b < sRec.Count(t) && iOn <= kiBuryingBullets; ++b)
            {
                double dx = pc[b].x - s.fX, dy = pc[b].y - s.fY;
                iOn += dx * dx + dy * dy < dRadius * dRadius;
            }
            iBuried += iOn > kiBuryingBullets;
        }
        adShare.push_back(static_cast<double>(iBuried) / kiPlaySteps);
    }
    return adShare;
}

// How alike two levels' bullets are: the cosine of their shapes (where bullets are, and when), 0 to 1.
double Similarity(const std::vector<double>& a, const std::vector<double>& b)
{
    double dAB = 0.0, dAA = 0.0, dBB = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        dAB += a[i] * b[i], dAA += a[i] * a[i], dBB += b[i] * b[i];
    return dAA > 0.0 && dBB > 0.0 ? dAB / std::sqrt(dAA * dBB) : 0.0;
}

// Bullets near the ship along a witness: the ship's nominal place at each step (as the lattice moves
// it), and the bullets within kdRiskReach of it.
const double kdRiskReach = 3.0 * kdHitDistance;

void MeasureRisk(const CSolver& cSolver, const SRecording& sRec, const std::vector<uint8_t>& aiArrows,
                 double& dMean, int& iPeak)
{
    int x = cSolver.mcX.iStart, y = cSolver.mcY.iStart;
    int64_t iSum = 0, iSteps = 0;
    iPeak = 0;
    for (int t = 1; t <= sRec.iSteps; ++t)
    {
        int a = t <= static_cast<int>(aiArrows.size()) ? aiArrows[t - 1] : 0;
        x = cSolver.mcX.aaiNext[x][((a & ARROW_LEFT) ? 1 : 0) | ((a & ARROW_RIGHT) ? 2 : 0)];
        y = cSolver.mcY.aaiNext[y][((a & ARROW_UP) ? 1 : 0) | ((a & ARROW_DOWN) ? 2 : 0)];
        if (t < kiFirstPlayStep)
            continue;
        double dX = cSolver.mcX.Position(x), dY = cSolver.mcY.Position(y);
        int iNear = 0;
        const SHeadlessPoint* pc = sRec.Bullets(t);
        for (int b = 0; b < sRec.Count(t); ++b)
        {
            double dx = pc[b].x - dX, dy = pc[b].y - dY;
            iNear += dx * dx + dy * dy < kdRiskReach * kdRiskReach;
        }
        iSum += iNear;
        ++iSteps;
        iPeak = std::max(iPeak, iNear);
    }
    dMean = iSteps ? static_cast<double>(iSum) / iSteps : 0.0;
}

// The step at which no place is left even with the hits narrowed by 0.3 units, 0 when some is.
int LooseDeadStep(CSolver& cSolver, const SRecording& sRec)
{
    const double kdLooseMargin = -0.3;
    CGrid cLoose = cSolver.Empty(), cNext = cSolver.Empty(), cTemp = cSolver.Empty();
    cSolver.Set(cLoose, cSolver.mcX.iStart, cSolver.mcY.iStart);
    int iQuietSteps = 0;
    for (int t = 1; t <= sRec.iSteps; ++t)
    {
        // Steps without a bullet only spread the places: they wait for the next bullet.
        if (sRec.Count(t) == 0)
        {
            ++iQuietSteps;
            continue;
        }
        for (; iQuietSteps > 0; --iQuietSteps)
        {
            cSolver.Forward(cLoose, cNext, cTemp);
            if (cNext == cLoose) // nothing more to reach
                iQuietSteps = 1;
            cLoose.swap(cNext);
        }
        cSolver.Forward(cLoose, cNext, cTemp);
        cSolver.RemoveHits(cNext, sRec.Bullets(t), sRec.Count(t), kdHitDistance + kdLooseMargin, false);
        cLoose.swap(cNext);
        if (CSolver::IsEmpty(cLoose))
            return t;
    }
    return 0;
}

// ---- The human verdict -----------------------------------------------------------------------------

// A player's held arrows change at most once every kiHumanHold steps: here they change only at the
// start of each block of kiHumanHold steps, on the start's own sub-lattice. Each step's safe places
// are stamped once; a block's places are those of the places before it moved by each of the nine
// ways to hold arrows (never both of a pair), safe at every step of the block. The way back chooses,
// block by block, the arrows of the block after it where it can, then the ones clearest of bullets,
// then the fewest. Empty when there is no way.
const int kiHumanHold = 5;

std::vector<uint8_t> SolveHuman(const CSolver& cOwn, const SRecording& sRec, double dMargin)
{
    const int T = sRec.iLastBulletStep;
    const int K = (T + kiHumanHold - 1) / kiHumanHold;
    const CGrid cFull = cOwn.Full();
    std::vector<CGrid> acSafe(static_cast<size_t>(K * kiHumanHold + 1), cFull);
    for (int t = 1; t <= T; ++t)
        const_cast<CSolver&>(cOwn).RemoveHits(acSafe[t], sRec.Bullets(t), sRec.Count(t),
                                              kdHitDistance + dMargin, true);
    static const int kaiDX[9] = {0, -1, 1, 0, 0, -1, -1, 1, 1};
    static const int kaiDY[9] = {0, 0, 0, -1, 1, -1, 1, -1, 1};
    // The arrows that make move c.
    auto MoveArrows = [](int c) {
        return ArrowsOf(kaiDX[c] < 0 ? 1 : kaiDX[c] > 0 ? 2 : 0, kaiDY[c] < 0 ? 1 : kaiDY[c] > 0 ? 2 : 0);
    };
    std::vector<CGrid> acReached(1, cOwn.Empty());
    cOwn.Set(acReached[0], cOwn.mcX.iStart, cOwn.mcY.iStart);
    CGrid cWay = cOwn.Empty(), cNext = cOwn.Empty(), cUnion = cOwn.Empty();
    for (int k = 0; k < K; ++k)
    {
        std::fill(cUnion.begin(), cUnion.end(), 0);
        for (int c = 0; c < 9; ++c)
        {
            cWay = acReached[k];
            for (int i = 1; i <= kiHumanHold; ++i)
            {
                cOwn.Shift(cWay, cNext, kaiDX[c], kaiDY[c]);
                CSolver::Intersect(cNext, acSafe[k * kiHumanHold + i]);
                cWay.swap(cNext);
            }
            for (size_t w = 0; w < cUnion.size(); ++w)
                cUnion[w] |= cWay[w];
        }
        if (CSolver::IsEmpty(cUnion))
            return {};
        acReached.push_back(cUnion);
    }
    // The way ends at any reached place: the one nearest the start.
    int iX = -1, iY = -1;
    double dBest = 1e18;
    for (int x = 0; x < cOwn.mcX.Count(); ++x)
        for (int y = 0; y < cOwn.mcY.Count(); ++y)
            if (cOwn.Has(acReached[K], x, y))
            {
                double dx = x - cOwn.mcX.iStart, dy = y - cOwn.mcY.iStart;
                if (dx * dx + dy * dy < dBest)
                    dBest = dx * dx + dy * dy, iX = x, iY = y;
            }
    std::vector<uint8_t> aiArrows(static_cast<size_t>(K * kiHumanHold), 0);
    const double dComfort = dMargin + 4.0;
    int cAfter = 0;
    for (int k = K - 1; k >= 0; --k)
    {
        double dBestScore = -1e18;
        int cBest = -1;
        for (int c = 0; c < 9; ++c)
        {
            int x0 = iX - kaiDX[c] * kiHumanHold, y0 = iY - kaiDY[c] * kiHumanHold;
            if (x0 < 0 || x0 >= cOwn.mcX.Count() || y0 < 0 || y0 >= cOwn.mcY.Count() ||
                !cOwn.Has(acReached[k], x0, y0))
                continue;
            bool bSafe = true;
            double dClear = 1e9;
            for (int i = 1; i <= kiHumanHold && bSafe; ++i)
            {
                int x = x0 + kaiDX[c] * i, y = y0 + kaiDY[c] * i, t = k * kiHumanHold + i;
                bSafe = cOwn.Has(acSafe[t], x, y);
                if (t <= T)
                    dClear = std::min(dClear, Clearance(sRec, t, cOwn.mcX.Position(x), cOwn.mcY.Position(y)));
            }
            if (!bSafe)
                continue;
            int iArrows = MoveArrows(c);
            double dScore = (dClear >= dComfort ? 1e6 : 0.0) + (c == cAfter ? 1e4 : 0.0) -
                            100.0 * CountBits(static_cast<uint64_t>(iArrows)) + std::min(dClear, 50.0);
            if (dScore > dBestScore)
                dBestScore = dScore, cBest = c;
        }
        if (cBest < 0) // cannot be: every reached place was reached from one
            return {};
        int iArrows = MoveArrows(cBest);
        for (int i = 0; i < kiHumanHold; ++i)
            aiArrows[static_cast<size_t>(k * kiHumanHold + i)] = static_cast<uint8_t>(iArrows);
        iX -= kaiDX[cBest] * kiHumanHold;
        iY -= kaiDY[cBest] * kiHumanHold;
        cAfter = cBest;
    }
    if (aiArrows.empty())
        aiArrows.push_back(0);
    return aiArrows;
}

// Whether a witness's arrows never change twice within kiHumanHold steps.
bool HeldLikeAHuman(const std::vector<uint8_t>& aiArrows)
{
    int iLastChange = -kiHumanHold;
    for (size_t i = 1; i < aiArrows.size(); ++i)
        if (aiArrows[i] != aiArrows[i - 1])
        {
            if (static_cast<int>(i) - iLastChange < kiHumanHold)
                return false;
            iLastChange = static_cast<int>(i);
        }
    return true;
}

// ---- The picture ----------------------------------------------------------------------------------

// The field as the author sees it: where bullets pass over the whole level (brighter where more pass),
// the witness's path in green, the bullets of the tightest step in red with the ship there in yellow
// (its circle the hit distance), and below the field the bullets in flight in each second of play,
// the tightest second in yellow.
bool Plot(const std::string& sOut, const SRecording& sRec, const SFigures& sFigures, const CSolver* pcLattice,
          const std::vector<uint8_t>& aiWitness, int iTightStep)
{
    const int W = static_cast<int>(zubrules::kfFieldWidth), H = static_cast<int>(zubrules::kfFieldHeight);
    const int kiStrip = 120;
    std::vector<uint8_t> aiRgb(static_cast<size_t>(W) * (H + kiStrip) * 3, 0);
    auto Put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (x < 0 || x >= W || y < 0 || y >= H + kiStrip)
            return;
        uint8_t* p = &aiRgb[(static_cast<size_t>(y) * W + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    };
    auto Circle = [&](double cx, double cy, double dR, uint8_t r, uint8_t g, uint8_t b, bool bFill)
    {
        for (int y = static_cast<int>(cy - dR) - 1; y <= static_cast<int>(cy + dR) + 1; ++y)
            for (int x = static_cast<int>(cx - dR) - 1; x <= static_cast<int>(cx + dR) + 1; ++x)
            {
                double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
                if (y < H && (bFill ? d <= dR : std::fabs(d - dR) < 0.7))
                    Put(x, y, r, g, b);
            }
    };
    std::vector<uint32_t> aiCount(static_cast<size_t>(W) * H, 0);
    uint32_t iMax = 1;
    for (int t = 1; t <= sRec.iSteps; ++t)
    {
        const SHeadlessPoint* pc = sRec.Bullets(t);
        for (int b = 0; b < sRec.Count(t); ++b)
            if (pc[b].x >= 0.0f && pc[b].x < W && pc[b].y >= 0.0f && pc[b].y < H)
                iMax = std::max(iMax,
                                ++aiCount[static_cast<size_t>(pc[b].y) * W + static_cast<size_t>(pc[b].x)]);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            double v = std::log1p(aiCount[static_cast<size_t>(y) * W + x]) / std::log1p(iMax);
            Put(x, y, static_cast<uint8_t>(10 + 70 * v), static_cast<uint8_t>(12 + 140 * v),
                static_cast<uint8_t>(30 + 225 * v));
        }
    double dTightX = -1.0, dTightY = -1.0;
    if (pcLattice && !aiWitness.empty())
    {
        int x = pcLattice->mcX.iStart, y = pcLattice->mcY.iStart;
        for (int t = 1; t <= sRec.iSteps; ++t)
        {
            int a = t <= static_cast<int>(aiWitness.size()) ? aiWitness[t - 1] : 0;
            x = pcLattice->mcX.aaiNext[x][((a & ARROW_LEFT) ? 1 : 0) | ((a & ARROW_RIGHT) ? 2 : 0)];
            y = pcLattice->mcY.aaiNext[y][((a & ARROW_UP) ? 1 : 0) | ((a & ARROW_DOWN) ? 2 : 0)];
            Circle(pcLattice->mcX.Position(x), pcLattice->mcY.Position(y), 1.0, 60, 230, 90, true);
            if (t == iTightStep)
                dTightX = pcLattice->mcX.Position(x), dTightY = pcLattice->mcY.Position(y);
        }
    }
    if (iTightStep > 0 && iTightStep <= sRec.iSteps)
    {
        const SHeadlessPoint* pc = sRec.Bullets(iTightStep);
        for (int b = 0; b < sRec.Count(iTightStep); ++b)
            Circle(pc[b].x, pc[b].y, 3.0, 240, 50, 40, true);
        if (dTightX >= 0.0)
            Circle(dTightX, dTightY, kdHitDistance, 255, 220, 40, false);
    }
    double dPeak = 1.0;
    for (double d : sFigures.adDensity)
        dPeak = std::max(dPeak, d);
    const int n = static_cast<int>(sFigures.adDensity.size());
    const int iTightSecond = iTightStep > 0 ? (iTightStep - kiFirstPlayStep) / 50 : -1;
    for (int i = 0; i < n; ++i)
    {
        int iTop = H + kiStrip - 4 - static_cast<int>((kiStrip - 10) * sFigures.adDensity[i] / dPeak);
        bool bTight = i == iTightSecond;
        for (int y = iTop; y < H + kiStrip - 4; ++y)
            for (int x = i * W / n + 1; x < (i + 1) * W / n - 1; ++x)
                Put(x, y, 230, bTight ? 200 : 230, bTight ? 40 : 230);
    }
    for (int x = 0; x < W; ++x)
        Put(x, H, 90, 90, 90);
    return WritePng(sOut, W, H + kiStrip, aiRgb);
}

// ---- Parking ---------------------------------------------------------------------------------------

// A way to park: arrows held only before play starts, to a place no bullet ever comes near, then
// nothing. Tried from the widest margin down, nearest the start first; every way is replayed in the
// game, and only a replay that reaches "WIN!" counts. Empty when there is none.
std::vector<uint8_t> FindParking(CHeadlessGame& cGame, CSolver& cSolver, const SRecording& sRec,
                                 const std::string& sPath, const SLevelScript& sScript)
{
    const int iMoveSteps = kiFirstPlayStep - 1;
    for (double dMargin : {3.0, 0.5})
    {
        CGrid cSafe = cSolver.Full();
        for (int t = 1; t <= sRec.iSteps; ++t)
        {
            cSolver.RemoveHits(cSafe, sRec.Bullets(t), sRec.Count(t), kdHitDistance + dMargin, true);
            if (t % 32 == 0 && CSolver::IsEmpty(cSafe))
                break;
        }
        // Candidates by distance from the start, in steps.
        std::vector<std::pair<int, std::pair<int, int>>> asCandidates;
        const SAxis& cX = cSolver.mcX;
        const SAxis& cY = cSolver.mcY;
        for (int x = 0; x < cX.Count(); ++x)
            for (int y = 0; y < cY.Count(); ++y)
                // On the start's own sub-lattice, reached without touching an edge.
                if (cSolver.Has(cSafe, x, y) && (cX.aiValue[x] - cX.aiValue[cX.iStart]) % kiMove == 0 &&
                    (cY.aiValue[y] - cY.aiValue[cY.iStart]) % kiMove == 0)
                {
                    int iSteps = std::max(std::abs(cX.aiValue[x] - cX.aiValue[cX.iStart]),
                                          std::abs(cY.aiValue[y] - cY.aiValue[cY.iStart])) /
                                 kiMove;
                    if (iSteps <= iMoveSteps)
                        asCandidates.push_back({iSteps, {x, y}});
                }
        std::sort(asCandidates.begin(), asCandidates.end());
        const size_t kiTries = 3;
        for (size_t c = 0; c < asCandidates.size() && c < kiTries; ++c)
        {
            int x = cX.iStart, y = cY.iStart;
            const int tx = asCandidates[c].second.first, ty = asCandidates[c].second.second;
            std::vector<uint8_t> aiArrows;
            for (int t = 0; t < iMoveSteps && (x != tx || y != ty); ++t)
            {
                int ax = x < tx ? 2 : x > tx ? 1 : 0, ay = y < ty ? 2 : y > ty ? 1 : 0;
                aiArrows.push_back(static_cast<uint8_t>(ArrowsOf(ax, ay)));
                x = cX.aaiNext[x][ax];
                y = cY.aaiNext[y][ay];
            }
            if (x == tx && y == ty && cGame.Replay(sPath, sScript, aiArrows) == 0)
                return aiArrows.empty() ? std::vector<uint8_t>(1, 0) : aiArrows;
        }
    }
    return {};
}

// ---- One level ------------------------------------------------------------------------------------

namespace
{
double Since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// One level's proof, phase by phase: each phase adds to the result, and one that settles the verdict
// returns false so that the rest is not tried.
class CProof
{
  public:
    CProof(CHeadlessGame& cGame, CSolver& cSolver, CSolver& cOwn, const std::string& sShown,
           const std::string& sPath, const SOptions& sOpt)
        : mcGame(cGame), mcSolver(cSolver), mcOwn(cOwn), msShown(sShown), msPath(sPath), msOpt(sOpt)
    {
        mr.sName = sShown;
    }

    SResult Run()
    {
        if (Read() && Check() && Play() && Measure() && ReachesWin())
        {
            StandingStill();
            Park();
            if (Survive())
            {
                Tightness();
                HumanWitness();
                WriteFiles();
                PrintFigures();
            }
        }
        mr.dSeconds = static_cast<double>(std::clock() - miCpuStart) / CLOCKS_PER_SEC;
        return mr;
    }

  private:
    CHeadlessGame& mcGame;
    CSolver& mcSolver; // the whole lattice
    CSolver& mcOwn;    // the start's own sub-lattice
    CSolver* mpcUsed = nullptr;
    const std::string& msShown;
    const std::string& msPath;
    const SOptions& msOpt;
    SLevelScript msScript;
    SResult mr;
    SRecording msRec;
    SSolution msSol;
    std::string msWhy; // why no witness was proven
    std::string msOut; // where the witness was written
    int miFirstBulletStep = 0;
    const std::chrono::steady_clock::time_point mtStart = std::chrono::steady_clock::now();
    const std::clock_t miCpuStart = std::clock();
    double mdCheck = 0.0, mdRecord = 0.0, mdPark = 0.0, mdSolve = 0.0, mdReplay = 0.0, mdHuman = 0.0,
           mdReact = 0.0, mdMarginUsed = 0.0;

    void Print(const SProblem& s) const
    {
        if (!msOpt.bJson)
            printf("%s:%d: %s\n", msShown.c_str(), s.iLine > 0 ? s.iLine : 1, s.sMessage.c_str());
    }

    void Problem(const SProblem& s)
    {
        Print(s);
        ++mr.iProblems;
    }

    int Replay(const std::vector<uint8_t>& aiArrows, SHeadlessPoint* pcHitPos = nullptr)
    {
        return mcGame.Replay(msPath, msScript, aiArrows, pcHitPos);
    }

    // The file, read once for every phase. Every blip of every timer is a sprite of the game: a level
    // of more than the budget is not built, only linted, and left unproven.
    bool Read()
    {
        msScript = ParseLevelScript(msPath.c_str());
        mr.sScript = MakeScriptPrint(msScript.asStatements);
        long iBlips = CountBlips(msScript.asLines);
        if (iBlips <= kiBudgetBlips)
            return true;
        std::vector<SProblem> asLint = LintLevel(msScript.asLines);
        for (const SProblem& s : asLint)
            Print(s);
        mr.iProblems = static_cast<int>(asLint.size());
        Print({0, "unproven: " + std::to_string(iBlips) + " timer blips, more than the " +
                      std::to_string(kiBudgetBlips) + " the tool builds"});
        return false;
    }

    bool Check()
    {
        std::vector<SProblem> asProblems = CheckLevel(msScript);
        for (const SProblem& s : asProblems)
            Print(s);
        mr.iProblems = static_cast<int>(asProblems.size());
        if (msScript.eOpen == ELO_Missing)
        {
            mr.sVerdict = "unreadable";
            return false;
        }
        mdCheck = Since(mtStart);
        return true;
    }

    // The bullets of a run with no ship to hit. A game that failed while it played proves nothing
    // about the level.
    bool Play()
    {
        auto tRecord = std::chrono::steady_clock::now();
        Headless_TakeReports();
        mcGame.Record(msPath, msScript, msRec, [](int) { return true; });
        mdRecord = Since(tRecord);
        bool bReportedInPlay = false;
        for (const SHeadlessReport& s : Headless_TakeReports())
        {
            Problem({0, "during play, the game reported: " + s.sMessage});
            bReportedInPlay = true;
        }
        mr.iPeak = msRec.iPeakBullets;
        if (!msRec.sOverBudget.empty())
        {
            Print({0, "unproven: " + msRec.sOverBudget + ", past what the tool follows"});
            return false;
        }
        if (bReportedInPlay)
        {
            mr.sFigures = MeasureBullets(msRec);
            Print({0, "unproven: the game reported a failure during play"});
            return false;
        }
        return true;
    }

    // A gun the player cannot see for the bullets over it gives no warning of where it aims.
    void ReportBurial()
    {
        size_t iTurret = 0;
        for (const SLevelStatement& s : msScript.asStatements)
        {
            if (s.eCommand != ELC_Turret)
                continue;
            double dShare = mr.adBurial[iTurret++];
            if (dShare > kdBuriedShare)
            {
                char sz[200];
                snprintf(sz, sizeof(sz),
                         "turret '%s' lies under more than %d bullets for %.0f%% of play (at most %.0f%%): "
                         "spread or slow its fire, or give it fewer barrels",
                         s.sName.c_str(), kiBuryingBullets, 100.0 * dShare, 100.0 * kdBuriedShare);
                Problem({s.iLine, sz});
            }
        }
    }

    // The bullets' figures, and the reacting player beside the proof: information that fails nothing.
    bool Measure()
    {
        mr.sFigures = MeasureBullets(msRec);
        mr.adBurial = MeasureBurial(msRec, msScript.asStatements);
        ReportBurial();
        if (msOpt.pcRecording && msRec.bReachedWin)
            *msOpt.pcRecording = msRec;
        if (msRec.bReachedWin && msOpt.bReaction)
        {
            auto tReact = std::chrono::steady_clock::now();
            SReaction sReaction = MeasureReaction(msRec, msOpt.iReactionSteps);
            mr.bReaction = true;
            mr.dReaction = sReaction.dPassRate;
            mr.dClosest = sReaction.dClosest;
            mdReact = Since(tReact);
        }
        return true;
    }

    bool ReachesWin()
    {
        if (msRec.bReachedWin)
            return true;
        Problem({0, "the level did not reach \"WIN!\" in " + std::to_string(msRec.iSteps) + " steps"});
        mr.sVerdict = "no end";
        return false;
    }

    // A ship that has not moved yet must not be hit in the first second of play: nothing on the
    // screen tells the player to move before it starts.
    void StandingStill()
    {
        int iHit = Replay({});
        if (iHit > 0 && iHit < kiFirstPlayStep + 50)
            Problem({0, "a ship that does not move is hit " + std::to_string(iHit - kiFirstPlayStep) +
                            " steps into play: move the fire off the start (" +
                            std::to_string(static_cast<int>(zubrules::kfShipStartX)) + ", " +
                            std::to_string(static_cast<int>(zubrules::kfShipStartY)) + ")"});
    }

    void Park()
    {
        auto tPark = std::chrono::steady_clock::now();
        mr.bParkable = !FindParking(mcGame, mcOwn, msRec, msPath, msScript).empty();
        mdPark = Since(tPark);
    }

    // A witness on the lattice, replayed in the game: the margins from the likeliest up.
    bool Prove(CSolver& cOn)
    {
        static const double kadMargins[] = {0.3, 0.1, 1.0, 2.0};
        bool bAnyThrough = false;
        double dNoWay = 1e9; // the smallest margin with no way through: every larger one has none either
        for (double dMargin : kadMargins)
        {
            if (dMargin >= dNoWay)
                continue;
            auto tSolve = std::chrono::steady_clock::now();
            SSolution sTry = Solve(cOn, msRec, dMargin);
            mdSolve += Since(tSolve);
            if (!sTry.bThrough)
            {
                dNoWay = std::min(dNoWay, dMargin);
                if (!bAnyThrough)
                    msWhy = "no safe place left at step " + std::to_string(sTry.iDeadStep);
                continue;
            }
            bAnyThrough = true;
            SHeadlessPoint cHit = {0.0f, 0.0f};
            auto tReplay = std::chrono::steady_clock::now();
            int iReplay = Replay(sTry.aiArrows, &cHit);
            mdReplay += Since(tReplay);
            if (iReplay == 0)
            {
                msSol = sTry;
                mdMarginUsed = dMargin;
                return true;
            }
            char szWhy[160];
            snprintf(szWhy, sizeof(szWhy), "the witness was hit in the game at step %d at (%.2f, %.2f)",
                     iReplay, cHit.x, cHit.y);
            msWhy = iReplay > 0 ? szWhy : "the witness's replay did not end";
        }
        return false;
    }

    // A witness on the start's own sub-lattice first; the whole lattice only when that finds none.
    bool Survive()
    {
        mpcUsed = &mcOwn;
        mr.bSurvivable = Prove(mcOwn);
        if (!mr.bSurvivable)
        {
            // The hits narrowed on the whole lattice: when even then no place is left, there is no way.
            int iDead = LooseDeadStep(mcSolver, msRec);
            if (iDead)
            {
                mr.sVerdict = "not survivable";
                Print({0, mr.sVerdict + ": no safe place left at step " + std::to_string(iDead)});
                return false;
            }
            mpcUsed = &mcSolver;
            mr.bSurvivable = Prove(mcSolver);
        }
        if (mr.bSurvivable)
        {
            mr.sVerdict = "survivable";
            return true;
        }
        Print({0, mr.sVerdict + ": " + msWhy});
        if (!msOpt.sPlot.empty() && !Plot(msOpt.sPlot, msRec, mr.sFigures, nullptr, {}, 0))
        {
            Print({0, "cannot write the picture to " + msOpt.sPlot});
            mr.bWriteFailed = true;
        }
        return false;
    }

    // Tightest step and difficulty, over the steps with bullets in flight.
    void Tightness()
    {
        double dSum = 0.0, dTightBits = 0.0;
        int iCounted = 0;
        for (int t = 1; t <= msRec.iLastBulletStep; ++t)
        {
            if (msRec.Count(t) == 0)
                continue;
            if (!miFirstBulletStep)
                miFirstBulletStep = t;
            // Early on the ship cannot have gone far: places count against those it could reach.
            double dBits =
                std::log2(static_cast<double>(msSol.aiReach[t]) / static_cast<double>(msSol.aiWinning[t]));
            if (!mr.iTightStep || dBits > dTightBits)
                mr.iTightStep = t, mr.iTightPlaces = msSol.aiWinning[t], dTightBits = dBits;
            if (msSol.adCrowding[t] >= 0.0)
            {
                dSum += msSol.adCrowding[t];
                ++iCounted;
            }
        }
        mr.dTightShare =
            100.0 * static_cast<double>(mr.iTightPlaces) / static_cast<double>(msSol.aiReach[mr.iTightStep]);
        mr.dDifficulty = iCounted ? 10.0 * dSum / iCounted : 0.0;
    }

    // The human verdict; its witness is the one written when there is one. A stored witness (beside
    // the level in witness/, or in --witness-dir) that still wins costs one replay.
    void HumanWitness()
    {
        auto tHuman = std::chrono::steady_clock::now();
        std::vector<uint8_t> aiWitness = msSol.aiArrows;
        if (HeldLikeAHuman(aiWitness))
            mr.bHuman = true;
        std::string sBase = msPath.substr(msPath.find_last_of('/') + 1);
        std::string sStored =
            (msOpt.sWitnessDir.empty() ? msPath.substr(0, msPath.find_last_of('/') + 1) + "witness"
                                       : msOpt.sWitnessDir) +
            "/" + sBase;
        std::vector<uint8_t> aiStored;
        std::string sIgnored;
        if (!mr.bHuman && msOpt.bStoredWitness && ReadWitness(sStored, aiStored, sIgnored) &&
            HeldLikeAHuman(aiStored) && Replay(aiStored) == 0)
        {
            mr.bHuman = true;
            aiWitness = aiStored;
        }
        for (double dMargin : {1.0, 0.3})
        {
            if (mr.bHuman)
                break;
            std::vector<uint8_t> aiHuman = SolveHuman(mcOwn, msRec, dMargin);
            if (!aiHuman.empty() && HeldLikeAHuman(aiHuman) && Replay(aiHuman) == 0)
            {
                mr.bHuman = true;
                aiWitness = aiHuman;
            }
        }
        mdHuman = Since(tHuman);
        mr.aiWitness = aiWitness;
    }

    // The risk along the witness, on the lattice it was found on, and the files asked for.
    void WriteFiles()
    {
        CSolver& cOn = mr.aiWitness == msSol.aiArrows ? *mpcUsed : mcOwn;
        MeasureRisk(cOn, msRec, mr.aiWitness, mr.dRiskMean, mr.iRiskPeak);
        if (!msOpt.sPlot.empty() && !Plot(msOpt.sPlot, msRec, mr.sFigures, &cOn, mr.aiWitness, mr.iTightStep))
        {
            Print({0, "cannot write the picture to " + msOpt.sPlot});
            mr.bWriteFailed = true;
        }
        msOut = msOpt.sWitnessOut;
        if (!msOpt.sWitnessDir.empty())
            msOut = msOpt.sWitnessDir + "/" + msShown.substr(msShown.find_last_of('/') + 1);
        if (!msOut.empty() &&
            !WriteWitness(msOut, mr.aiWitness, msShown.substr(msShown.find_last_of('/') + 1)))
        {
            Print({0, "cannot write the witness to " + msOut});
            mr.bWriteFailed = true;
        }
    }

    void PrintFigures() const
    {
        if (msOpt.bQuiet || msOpt.bJson)
            return;
        const SResult& r = mr;
        int iChanges = 0;
        for (size_t i = 1; i < r.aiWitness.size(); ++i)
            iChanges += r.aiWitness[i] != r.aiWitness[i - 1];
        printf("%s: survivable%s: the %s witness (%d arrow changes) reached \"WIN!\" in the game at step "
               "%d%s%s\n",
               msShown.c_str(), r.bHuman ? ", by a human too" : "", r.bHuman ? "human" : "machine", iChanges,
               msRec.iSteps, msOut.empty() ? "" : "; written to ", msOut.c_str());
        if (!r.bHuman)
            printf("  no witness found whose arrows change at most once every %d steps\n", kiHumanHold);
        if (miFirstBulletStep)
        {
            printf("  bullets from step %d to %d, at most %d at once\n", miFirstBulletStep,
                   msRec.iLastBulletStep, r.iPeak);
            printf("  tightest: step %d (%.2f s into play), %lld winning places (%.3f%% of those it could "
                   "reach)\n",
                   r.iTightStep, (r.iTightStep - kiFirstPlayStep) * 0.02,
                   static_cast<long long>(r.iTightPlaces), r.dTightShare);
        }
        else
            printf("  no bullet ever flies\n");
        printf("  difficulty %.1f\n", r.dDifficulty);
        printf("  parkable: %s\n", r.bParkable ? "yes (move before play, then hold nothing)" : "no");
        printf("  coverage %.3f of the field; along the witness %.2f bullets within %.0f units on average, "
               "%d at most\n",
               r.sFigures.dCoverage, r.dRiskMean, kdRiskReach, r.iRiskPeak);
        printf("  each turret under more than %d bullets, share of play:", kiBuryingBullets);
        for (double d : r.adBurial)
            printf(" %.3f", d);
        printf("\n  bullets in flight, by second of play:");
        for (size_t i = 0; i < r.sFigures.adDensity.size(); ++i)
            printf("%s%.0f", i % 15 ? " " : "\n   ", r.sFigures.adDensity[i]);
        printf("\n  reacting %d ms late: survived %d of %d runs, closest approach %.1f units (median)\n",
               msOpt.iReactionSteps * 20, static_cast<int>(std::lround(r.dReaction * kiReactRuns)),
               kiReactRuns, r.dClosest);
        printf(
            "  time: check %.3f s, play %.3f s, park %.3f s, solve %.3f s (hit margin %.1f), replay %.3f s, "
            "human %.3f s, reaction %.3f s\n",
            mdCheck, mdRecord, mdPark, mdSolve, mdMarginUsed, mdReplay, mdHuman, mdReact);
    }
};
} // namespace

CProver::CProver() : mpcSolver(new CSolver(false)), mpcOwn(new CSolver(true)) {}

CProver::~CProver() = default;

SResult CProver::CheckOne(CHeadlessGame& cGame, const std::string& sShown, const std::string& sPath,
                          const SOptions& sOpt)
{
    return CProof(cGame, *mpcSolver, *mpcOwn, sShown, sPath, sOpt).Run();
}
} // namespace zublevel
