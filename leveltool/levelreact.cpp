// SPDX-License-Identifier: Zlib
// The reacting player: see levelreact.h.
#include "levelreact.h"
#include "zubrules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zublevel
{
namespace
{
using namespace zubrules;

// Every bullet moves 1.2 units a step; one within this of that from a bullet of the step before is it.
const float kfTrackSlack = 0.05f;
const float kfBulletStep = 1.2f;
// A bullet this close to the edge of the box bullets live in may have left by the next step.
const float kfLeaving = 1.5f;

// What the player does with what it sees.
const double kdNoise = 1.0;     // each coordinate seen off by up to this, evenly spread
const int kiTrackBack = 6;      // the earlier of the two looks at a bullet, steps before the later
const double kdCare = 50.0;     // bullets farther than this do not matter
const double kdEdgeBias = 20.0; // an edge counts as a bullet this much farther than it is
const double kdThreat = 20.0;   // the nearest-only player counts a bullet this close as coming at it

// Our own seeded mix (a 64-bit finaliser): the same numbers on every system and compiler.
uint64_t Mix(uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// How far off the player sees bullet iIndex of step iStep, the same however often it looks.
void Noise(uint32_t iSeed, int iStep, int iIndex, double& dX, double& dY)
{
    uint64_t h = Mix(Mix((static_cast<uint64_t>(iSeed) << 32) | static_cast<uint32_t>(iStep)) ^
                     static_cast<uint64_t>(static_cast<uint32_t>(iIndex)));
    dX = kdNoise * (static_cast<double>(h & 0xFFFFFFFFu) / 4294967295.0 * 2.0 - 1.0);
    dY = kdNoise * (static_cast<double>(h >> 32) / 4294967295.0 * 2.0 - 1.0);
}

// The ship's move for one step, as the game makes it.
void MoveShip(int iArrows, float& fX, float& fY)
{
    StepShip(iArrows & ARROW_LEFT, iArrows & ARROW_RIGHT, iArrows & ARROW_UP, iArrows & ARROW_DOWN, fX, fY);
}

// The nine ways to hold arrows, never both of a pair.
const int kaiWays[9] = {0,
                        ARROW_LEFT,
                        ARROW_RIGHT,
                        ARROW_UP,
                        ARROW_DOWN,
                        ARROW_LEFT | ARROW_UP,
                        ARROW_LEFT | ARROW_DOWN,
                        ARROW_RIGHT | ARROW_UP,
                        ARROW_RIGHT | ARROW_DOWN};

struct SSeen
{
    double x, y, vx, vy; // where the bullet was seen at the look's step, and its guessed motion a step
};
} // namespace

// Nobody changes arrows more often than every 100 ms (5 steps). leveltool/usage.txt says who they are.
const SReactStyle kasPanel[kiPanelSize] = {
    {"steady", kiReactDelaySteps, kiReactHold, 25, ERP_Middle, 0.02, false},
    {"quick", 8, 5, 15, ERP_None, 0.0, false},
    {"slow", 16, 8, 35, ERP_Start, 0.01, false},
    {"drifter", 10, 6, 25, ERP_None, 0.0, false},
    {"nearest", 12, 5, 25, ERP_Middle, 0.02, true},
};

std::vector<int32_t> TrackBullets(const SRecording& sRec)
{
    std::vector<int32_t> aiTrack(sRec.acBullets.size(), -1);
    const float fNear = (kfBulletStep - kfTrackSlack) * (kfBulletStep - kfTrackSlack);
    const float fFar = (kfBulletStep + kfTrackSlack) * (kfBulletStep + kfTrackSlack);
    auto Same = [&](const SHeadlessPoint& a, const SHeadlessPoint& b)
    {
        float dx = a.x - b.x, dy = a.y - b.y;
        float d = dx * dx + dy * dy;
        return d >= fNear && d <= fFar;
    };
    auto Leaving = [](const SHeadlessPoint& b)
    {
        return b.x < kfBulletMinX + kfLeaving || b.x > kfBulletMaxX - kfLeaving ||
               b.y < kfBulletMinY + kfLeaving || b.y > kfBulletMaxY - kfLeaving;
    };
    for (int s = 2; s <= sRec.iSteps; ++s)
    {
        const SHeadlessPoint* pcA = sRec.Bullets(s);
        const SHeadlessPoint* pcB = sRec.Bullets(s - 1);
        int32_t* piTrack = aiTrack.data() + sRec.aiFirst[s];
        // The survivors keep their order at the back of the list; new bullets come in front.
        int i = sRec.Count(s) - 1, j = sRec.Count(s - 1) - 1;
        while (i >= 0)
        {
            while (j >= 0 && !Same(pcA[i], pcB[j]) && Leaving(pcB[j]))
                --j;
            if (j < 0 || !Same(pcA[i], pcB[j]))
                break;
            piTrack[i--] = j--;
        }
    }
    return aiTrack;
}

SReactRun PlayReacting(const SRecording& sRec, const std::vector<int32_t>& aiTrack, uint32_t iSeed,
                       const SReactStyle& rsStyle)
{
    const int iDelaySteps = rsStyle.iDelaySteps, iHorizon = rsStyle.iHorizon;
    const double dPullX = rsStyle.ePull == ERP_None ? 0.0 : kfFieldWidth / 2.0f;
    const double dPullY = rsStyle.ePull == ERP_Start ? kfShipStartY : kfFieldHeight / 2.0f;
    SReactRun r;
    float fX = kfShipStartX, fY = kfShipStartY;
    const float fHit = RetHitThresholdSquared(kfShipDiameter);
    std::vector<SSeen> asSeen;
    int iArrows = 0;
    const int iEnd = sRec.iLastBulletStep; // no hit can come after it
    r.aiArrows.reserve(static_cast<size_t>(iEnd));
    for (int t = 1; t <= iEnd; ++t)
    {
        if ((t - 1) % rsStyle.iHold == 0)
        {
            // The field as it was a reaction time ago; the ship where it is, as the player knows where
            // it was then and what it has held since.
            const int s = t - 1 - iDelaySteps;
            asSeen.clear();
            const double dReach = kdCare + 3.0 * kfBulletStep * (t - s + iHorizon) + 2.0 * iHorizon;
            for (int b = 0; s >= 1 && b < sRec.Count(s); ++b)
            {
                const SHeadlessPoint& c = sRec.Bullets(s)[b];
                double dx = c.x - fX, dy = c.y - fY;
                if (dx * dx + dy * dy > dReach * dReach)
                    continue;
                double nx, ny;
                Noise(iSeed, s, b, nx, ny);
                SSeen sSeen = {c.x + nx, c.y + ny, 0.0, 0.0};
                // The same bullet a little earlier, when it was in flight then.
                int k = 0, iIndex = b;
                while (k < kiTrackBack && s - k > 1 && aiTrack[sRec.aiFirst[s - k] + iIndex] >= 0)
                    iIndex = aiTrack[sRec.aiFirst[s - k] + iIndex], ++k;
                if (k >= 2)
                {
                    const SHeadlessPoint& e = sRec.Bullets(s - k)[iIndex];
                    Noise(iSeed, s - k, iIndex, nx, ny);
                    sSeen.vx = (sSeen.x - (e.x + nx)) / k;
                    sSeen.vy = (sSeen.y - (e.y + ny)) / k;
                }
                asSeen.push_back(sSeen);
            }
            if (rsStyle.bNearestOnly && asSeen.size() > 1)
            {
                // The one it minds: the bullet that will come within reach of the ship soonest, should it
                // stay put; among those that never do, the one that will come nearest.
                auto Nearest = [&](const SSeen& b)
                {
                    double dLeast = 1e30;
                    for (int h = 0; h <= iHorizon; ++h)
                    {
                        const double dT = static_cast<double>(t - 1 + h - s);
                        double dx = b.x + b.vx * dT - fX, dy = b.y + b.vy * dT - fY;
                        double d2 = dx * dx + dy * dy;
                        if (d2 < kdThreat * kdThreat)
                            return static_cast<double>(h) - 1e6;
                        dLeast = std::min(dLeast, d2);
                    }
                    return dLeast;
                };
                size_t iNearest = 0;
                double dNearest = Nearest(asSeen[0]);
                for (size_t b = 1; b < asSeen.size(); ++b)
                {
                    double d = Nearest(asSeen[b]);
                    if (d < dNearest)
                        dNearest = d, iNearest = b;
                }
                SSeen sNearest = asSeen[iNearest];
                asSeen.assign(1, sNearest);
            }
            // The way to hold arrows that keeps the most room over the horizon, drawn a little toward
            // the middle; the arrows held now first among equals, then none.
            double dBest = -1.0;
            int iBest = iArrows;
            for (int w = -1; w < 9; ++w)
            {
                int iWay = w < 0 ? iArrows : kaiWays[w];
                if (w >= 0 && iWay == iArrows)
                    continue;
                float fWX = fX, fWY = fY;
                double dLeast = kdCare, dSum = 0.0;
                for (int h = 1; h <= iHorizon; ++h)
                {
                    MoveShip(iWay, fWX, fWY);
                    const double dT = static_cast<double>(t - 1 + h - s);
                    double dRoom =
                        std::min({kdCare, fWX - kfShipMinX + kdEdgeBias, kfShipMaxX - fWX + kdEdgeBias,
                                  fWY - kfShipMinY + kdEdgeBias, kfShipMaxY - fWY + kdEdgeBias});
                    for (const SSeen& b : asSeen)
                    {
                        double dx = b.x + b.vx * dT - fWX, dy = b.y + b.vy * dT - fWY;
                        double d2 = dx * dx + dy * dy;
                        if (d2 < dRoom * dRoom)
                            dRoom = std::sqrt(d2);
                    }
                    dLeast = std::min(dLeast, dRoom);
                    dSum += dRoom;
                }
                double dScore = dLeast + 0.1 * dSum / iHorizon;
                if (rsStyle.ePull != ERP_None)
                    dScore -= rsStyle.dPull * (std::fabs(fWX - dPullX) + std::fabs(fWY - dPullY));
                if (dScore > dBest)
                    dBest = dScore, iBest = iWay;
            }
            iArrows = iBest;
        }
        r.aiArrows.push_back(static_cast<uint8_t>(iArrows));
        MoveShip(iArrows, fX, fY);
        // The hit as the game tests it, in floats.
        const SHeadlessPoint* pc = sRec.Bullets(t);
        float fLeast = 1e30f;
        for (int b = 0; b < sRec.Count(t); ++b)
        {
            float dx = fX - pc[b].x, dy = fY - pc[b].y;
            fLeast = std::min(fLeast, dx * dx + dy * dy);
        }
        if (sRec.Count(t))
            r.dClosest = std::min(r.dClosest, std::sqrt(static_cast<double>(fLeast)));
        if (fLeast < fHit)
        {
            r.fHitX = fX;
            r.fHitY = fY;
            r.iHitStep = t;
            return r;
        }
    }
    r.bSurvived = sRec.bReachedWin;
    return r;
}

std::string RetHitPlace(float fX, float fY)
{
    // A corner: within 80 units of two edges; an edge: within 24 of one; the start: within 40 of it.
    const float kfCorner = 80.0f, kfEdge = 24.0f, kfStart = 40.0f;
    const bool bLeft = fX<kfShipMinX + kfCorner, bRight = fX> kfShipMaxX - kfCorner;
    const bool bTop = fY<kfShipMinY + kfCorner, bBottom = fY> kfShipMaxY - kfCorner;
    if ((bLeft || bRight) && (bTop || bBottom))
        return std::string("the ") + (bTop ? "top-" : "bottom-") + (bLeft ? "left" : "right") + " corner";
    if (fX < kfShipMinX + kfEdge)
        return "the left edge";
    if (fX > kfShipMaxX - kfEdge)
        return "the right edge";
    if (fY < kfShipMinY + kfEdge)
        return "the top edge";
    if (fY > kfShipMaxY - kfEdge)
        return "the bottom edge";
    const float dx = fX - kfShipStartX, dy = fY - kfShipStartY;
    if (dx * dx + dy * dy < kfStart * kfStart)
        return "the start";
    return "";
}

SReaction MeasureReaction(const SRecording& sRec, int iDelaySteps)
{
    // At least this many hits before a place that takes most of them counts as a trap.
    const int kiTrapHits = 5;
    SReaction s;
    std::vector<int32_t> aiTrack = TrackBullets(sRec);
    for (int p = 0; p < kiPanelSize; ++p)
    {
        SReactStyle sStyle = kasPanel[p];
        if (p == 0)
            sStyle.iDelaySteps = iDelaySteps;
        std::vector<double> adClosest;
        std::vector<std::pair<std::string, int>> asHits; // place, step
        int iSurvived = 0;
        for (uint32_t iSeed = 1; iSeed <= kiReactRuns; ++iSeed)
        {
            SReactRun r = PlayReacting(sRec, aiTrack, iSeed, sStyle);
            iSurvived += r.bSurvived;
            adClosest.push_back(r.dClosest);
            if (!r.bSurvived && r.iHitStep > 0)
                asHits.emplace_back(RetHitPlace(r.fHitX, r.fHitY), r.iHitStep);
        }
        s.adPassRate[p] = static_cast<double>(iSurvived) / kiReactRuns;
        if (p == 0)
        {
            std::sort(adClosest.begin(), adClosest.end());
            s.dClosest = (adClosest[kiReactRuns / 2 - 1] + adClosest[kiReactRuns / 2]) / 2.0;
        }
        // A named place that takes more than half of the player's hits.
        std::sort(asHits.begin(), asHits.end());
        for (size_t i = 0; i < asHits.size();)
        {
            size_t j = i;
            while (j < asHits.size() && asHits[j].first == asHits[i].first)
                ++j;
            const int iHits = static_cast<int>(j - i);
            if (!asHits[i].first.empty() && iHits >= kiTrapHits &&
                2 * iHits > static_cast<int>(asHits.size()))
            {
                STrap sTrap;
                sTrap.sPlayer = sStyle.szName;
                sTrap.sPlace = asHits[i].first;
                sTrap.iHits = iHits;
                sTrap.iOf = static_cast<int>(asHits.size());
                sTrap.dSeconds = (asHits[i + static_cast<size_t>(iHits) / 2].second - kiFirstPlayStep) * 0.02;
                s.asTraps.push_back(sTrap);
            }
            i = j;
        }
    }
    double dSum = 0.0;
    s.dMin = 1.0;
    for (double d : s.adPassRate)
    {
        dSum += d;
        s.dMin = std::min(s.dMin, d);
    }
    s.dMean = dSum / kiPanelSize;
    return s;
}
} // namespace zublevel
