// SPDX-License-Identifier: Zlib
// The figures of a level's bullets (coverage, density, shape, burial, risk) and its picture.
#include "levelprove_internal.h"
#include "pngwrite.h"

#include <algorithm>
#include <cmath>

namespace zublevel
{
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

// Along the witness, the mean and the peak of the bullets within kdRiskReach, over the steps of play.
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
} // namespace zublevel
