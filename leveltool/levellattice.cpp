// SPDX-License-Identifier: Zlib
// The ship's lattice and its bit grids: see levellattice.h.
#include "levellattice.h"
#include "levelprove.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace zublevel
{
// Works out which places the ship can reach along x and y, then treats sets of such places as bit
// grids that can be moved one step or stripped of places near bullets. Each axis is built first,
// as a table of moves plus the masks and shift that carry out the usual moves on whole words. The
// constructor then measures the period of both axes, on which the bullet footprints depend.
// Stepping a set spreads it along y into a scratch grid and ORs rows together along x. Removing
// hits looks up a footprint by the bullet's spot within a period and clears runs of bits.
void SAxis::Build(int iStartValue, int iMin, int iMax, bool bOwn)
{
    if (bOwn)
    {
        // Pulls each edge inward to the nearest place a whole number of moves from the start. With
        // start 1200, edges 45 and 2355 and a move of 9, both remainders are 3, so the edges
        // become 48 and 2352.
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
        // The order shows near the minus edge: with edge 45, both arrows from 48 clamp to 45 and
        // then give 54, a net move of 6 instead of none.
        if (iArrows & 2)
            v = std::min(v + kiMove, iMax);
        return v;
    };
    // Searches outward from the start until no arrows give a new place. The set is therefore
    // closed under Move, and the index lookups below always find their place.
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
            // Pressing moves are left out here only. The source and target lists can keep them,
            // because on the sub-lattice each ends where a permitted choice also leads: minus at
            // the low edge stays put like no arrow, and both arrows there act like plus alone.
            if (!bOwn || !Presses(aiValue[i], a))
                aasPrev[j].push_back({i, a});
            if (std::find(aaiSources[j].begin(), aaiSources[j].end(), i) == aaiSources[j].end())
                aaiSources[j].push_back(i);
            if (std::find(aaiTargets[i].begin(), aaiTargets[i].end(), j) == aaiTargets[i].end())
                aaiTargets[i].push_back(j);
            if (a == 2)
                ++cShifts[j - i];
        }
    // Picks the commonest index distance of a plus move. Clamped moves of 0 are skipped, and
    // staying below 64 means a shift carries bits across one word boundary at most.
    for (const auto& s : cShifts)
        if (s.first > 0 && s.first < 64 && (!iShift || s.second > cShifts[iShift]))
            iShift = s.first;
    iWords = (n + 63) / 64;
    aiPlusShift.assign(iWords, 0);
    aiMinusShift.assign(iWords, 0);
    for (int i = 0; i < n; ++i)
    {
        // Both masks mark the place a move starts from, not where it ends; SpreadY depends on
        // this.
        if (aaiNext[i][2] == i + iShift)
            aiPlusShift[i / 64] |= uint64_t(1) << (i % 64);
        if (aaiNext[i][1] == i - iShift)
            aiMinusShift[i / 64] |= uint64_t(1) << (i % 64);
        // Starts at 1 because holding no arrow stays put, and SpreadY always keeps the places it
        // is given.
        for (int a = 1; a < 4; ++a)
        {
            int j = aaiNext[i][a];
            bool bShift = j == i || (a == 2 && j == i + iShift) || (a == 1 && j == i - iShift);
            std::pair<int, int> sMove(i, j);
            if (!bShift && std::find(asOtherMoves.begin(), asOtherMoves.end(), sMove) == asOtherMoves.end())
                asOtherMoves.push_back(sMove);
        }
    }
}

CSolver::CSolver(bool bOwn)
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

CGrid CSolver::Full() const
{
    // Sets only bits that stand for real places, so the spare bits of each row's last word stay
    // zero and do not upset Count or IsEmpty.
    CGrid g = Empty();
    for (int x = 0; x < miRows; ++x)
        for (int y = 0; y < mcY.Count(); ++y)
            Set(g, x, y);
    return g;
}

// The axes move independently, so diagonal steps come from doing y and then x. cTemp must be a
// different grid from the other two, since its rows are read again while cOut is written.
void CSolver::Forward(const CGrid& cIn, CGrid& cOut, CGrid& cTemp) const
{
    for (int x = 0; x < miRows; ++x)
        SpreadY(&cIn[Index(x, 0)], &cTemp[Index(x, 0)], false);
    for (int x = 0; x < miRows; ++x)
        GatherRows(cTemp, cOut, x, mcX.aaiSources[x]);
}

void CSolver::Backward(const CGrid& cIn, CGrid& cOut, CGrid& cTemp) const
{
    for (int x = 0; x < miRows; ++x)
        SpreadY(&cIn[Index(x, 0)], &cTemp[Index(x, 0)], true);
    // A row belongs to the result if any row it can move to holds the place, hence targets here
    // where Forward uses sources.
    for (int x = 0; x < miRows; ++x)
        GatherRows(cTemp, cOut, x, mcX.aaiTargets[x]);
}

void CSolver::RemoveHits(CGrid& g, const SHeadlessPoint* pcBullets, int iCount, double dReach, bool bCover)
{
    // Footprints are made on the first use of a reach and cover pair, then kept for later calls.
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
        // floor, not truncation, keeps the remainder within one period for bullets left of or
        // above the first place too. With period 3 and first place 45, a bullet at 50 has offset
        // 5, so period 1, remainder 2 and spot 10 of 16.
        int i0 = static_cast<int>(std::floor(dRelX / miPeriodX));
        int k0 = static_cast<int>(std::floor(dRelY / miPeriodY));
        // The min guards against rounding that would put the remainder at a full period, one past
        // the last spot.
        int qx = std::min(kiSpotsX - 1, static_cast<int>((dRelX - i0 * miPeriodX) / miPeriodX * kiSpotsX));
        int qy = std::min(kiSpotsY - 1, static_cast<int>((dRelY - k0 * miPeriodY) / miPeriodY * kiSpotsY));
        int iBaseBit = k0 * miBitsPerPeriodY;
        const int iLastBit = mcY.Count() - 1;
        for (const SStampRow& r : aStamps[qx * kiSpotsY + qy])
        {
            int x = i0 + r.iRow;
            if (x < 0 || x >= miRows)
                continue;
            // A footprint may hang over the edge of the grid, so its run is cut to the real places
            // and dropped if nothing remains.
            int iLo = std::max(iBaseBit + r.iLo, 0), iHi = std::min(iBaseBit + r.iHi, iLastBit);
            if (iLo <= iHi)
                ClearBits(&g[Index(x, 0)], iLo, iHi);
        }
    }
}

void CSolver::Shift(const CGrid& cIn, CGrid& cOut, int dx, int dy) const
{
    std::fill(cOut.begin(), cOut.end(), 0);
    for (int x = std::max(0, -dx); x < miRows && x + dx < miRows; ++x)
    {
        const uint64_t* p = &cIn[Index(x, 0)];
        uint64_t* q = &cOut[Index(x + dx, 0)];
        // The bit pushed out of one word is carried in from its neighbour, as the y places run on
        // across words.
        for (int w = 0; w < miWords; ++w)
            q[w] = dy > 0   ? (p[w] << 1) | (w > 0 ? p[w - 1] >> 63 : 0)
                   : dy < 0 ? (p[w] >> 1) | (w + 1 < miWords ? p[w + 1] << 63 : 0)
                            : p[w];
    }
}

bool CSolver::FindPeriods()
{
    const std::vector<int>& aiX = mcX.aiValue;
    const std::vector<int>& aiY = mcY.aiValue;
    miPeriodX = aiX[1] - aiX[0];
    for (size_t i = 0; i < aiX.size(); ++i)
        if (aiX[i] != aiX[0] + miPeriodX * static_cast<int>(i))
            return false;
    miPeriodY = kiMove;
    // Counts the y places within one move of the first. Places 45, 50, 51, 54 with a move of 9
    // give three per period, at offsets 0, 5 and 6.
    while (miBitsPerPeriodY < static_cast<int>(aiY.size()) && aiY[miBitsPerPeriodY] < aiY[0] + miPeriodY)
        maiOffsetY.push_back(aiY[miBitsPerPeriodY++] - aiY[0]);
    // The pattern must hold for the whole axis, since a footprint made for one period is reused at
    // all others.
    for (size_t i = 0; i < aiY.size(); ++i)
        if (aiY[i] !=
            aiY[0] + miPeriodY * static_cast<int>(i / miBitsPerPeriodY) + maiOffsetY[i % miBitsPerPeriodY])
            return false;
    return true;
}

// The nearest distance is 0 when v lies inside the interval; the farthest is always to one of its
// ends.
double CSolver::Gap(double v, double a, double b, bool bFar)
{
    if (bFar)
        return std::max(std::fabs(v - a), std::fabs(v - b));
    return v < a ? a - v : v > b ? v - b : 0.0;
}

void CSolver::MakeStamps(double dReach, bool bCover, std::vector<std::vector<SStampRow>>& aStamps) const
{
    aStamps.assign(kiSpotsX * kiSpotsY, {});
    const double dR = dReach / kdUnit;
    // The spare rows and periods allow for the bullet lying anywhere within its own period.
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
                            // Keeping the lowest and highest bit is enough: both kinds of distance
                            // are convex along y, so the places hit in a row form one unbroken
                            // run.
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

void CSolver::ClearBits(uint64_t* p, int iFrom, int iTo)
{
    int iLength = iTo - iFrom + 1, w = iFrom / 64, iShift = iFrom % 64;
    // A run of 64 or more takes the loop below, because shifting a 64-bit word by 64 is undefined.
    if (iLength < 64)
    {
        uint64_t iMask = (uint64_t(1) << iLength) - 1;
        p[w] &= ~(iMask << iShift);
        // The run spills into the next word. From bit 60 to 69 the mask has 10 ones: 4 clear the
        // top of the first word, and the shift by 4 leaves 6 for the next.
        if (iShift + iLength > 64)
            p[w + 1] &= ~(iMask >> (64 - iShift));
        return;
    }
    for (int i = iFrom; i <= iTo; ++i)
        p[i / 64] &= ~(uint64_t(1) << (i % 64));
}

void CSolver::SpreadY(const uint64_t* pIn, uint64_t* pOut, bool bBackward) const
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
        // Forward masks before shifting, as the masks name starting places. With a shift of 3, bit
        // 62 moves to bit 65, which is bit 1 of the next word.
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
    // Adds the edge moves that no common shift describes, read from pIn so that one step is never
    // chained onto another.
    for (const std::pair<int, int>& s : mcY.asOtherMoves)
    {
        int iFrom = bBackward ? s.second : s.first, iTo = bBackward ? s.first : s.second;
        if ((pIn[iFrom / 64] >> (iFrom % 64)) & 1)
            pOut[iTo / 64] |= uint64_t(1) << (iTo % 64);
    }
}

void CSolver::GatherRows(const CGrid& cFrom, CGrid& cTo, int x, const std::vector<int>& aiRows) const
{
    uint64_t* pOut = &cTo[Index(x, 0)];
    // Clears the row first, since cTo may still hold an earlier step's places.
    for (int w = 0; w < miWords; ++w)
        pOut[w] = 0;
    for (int r : aiRows)
    {
        const uint64_t* pIn = &cFrom[Index(r, 0)];
        for (int w = 0; w < miWords; ++w)
            pOut[w] |= pIn[w];
    }
}
} // namespace zublevel
