// SPDX-License-Identifier: Zlib
// The survival search on the ship's lattice, and the witnesses it finds: see levelsolve.h.
#include "levelsolve.h"

#include <algorithm>
#include <cmath>

namespace zublevel
{
// ---- Solving one recording ------------------------------------------------------------------------

const int kiCheckpointEvery = 64;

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

// Here the held arrows change only at the start of each block of kiHumanHold steps, on the start's own
// sub-lattice. Each step's safe places are stamped once; a block's places are those of the places
// before it moved by each of the nine ways to hold arrows (never both of a pair), safe at every step
// of the block. The way back chooses, block by block, the arrows of the block after it where it can,
// then the ones clearest of bullets, then the fewest. Empty when there is no way.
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
} // namespace zublevel
