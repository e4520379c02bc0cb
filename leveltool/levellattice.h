// SPDX-License-Identifier: Zlib
// The ship's lattice of places, and sets of places on it as bit grids: what the proof searches on.
#ifndef LEVELLATTICE_H
#define LEVELLATTICE_H

#include "levelrun.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace zublevel
{
// Positions are kept in fifths of a unit, where every place the ship can be lies on whole numbers:
// an arrow moves it 9, and the edges 9, 471, 631 and the start 240, 480 are whole.
const double kdUnit = 0.2;
inline int Fifths(float f)
{
    return static_cast<int>(std::lround(static_cast<double>(f) / kdUnit));
}
const int kiMove = Fifths(zubrules::kfShipStep);

const double kdHitDistance = zubrules::kdHitDistance;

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
    void Build(int iStartValue, int iMin, int iMax, bool bOwn);

    int Count() const { return static_cast<int>(aiValue.size()); }
    double Position(int i) const { return aiValue[i] * kdUnit; }
};

// The game's arrows from each axis's own (1: minus, 2: plus).
inline int ArrowsOf(int iArrowsX, int iArrowsY)
{
    return ((iArrowsX & 1) ? ARROW_LEFT : 0) | ((iArrowsX & 2) ? ARROW_RIGHT : 0) |
           ((iArrowsY & 1) ? ARROW_UP : 0) | ((iArrowsY & 2) ? ARROW_DOWN : 0);
}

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
    explicit CSolver(bool bOwn);

    CGrid Empty() const { return CGrid(static_cast<size_t>(miRows) * miWords, 0); }
    CGrid Full() const;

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
    void Forward(const CGrid& cIn, CGrid& cOut, CGrid& cTemp) const;

    // Every place from which one step of arrows can lead into the set.
    void Backward(const CGrid& cIn, CGrid& cOut, CGrid& cTemp) const;

    // Removes the places within dReach of any of the bullets. A bullet's footprint on the lattice
    // depends only on where it sits within one period of the lattice, so footprints are made once
    // for a fine grid of such spots, each covering every bullet position within its spot.
    void RemoveHits(CGrid& g, const SHeadlessPoint* pcBullets, int iCount, double dReach, bool bCover);

    // Every place moved by dx rows and dy bits (-1, 0 or 1), those that leave the grid dropped; on the
    // start's own sub-lattice that is one arrow's step away from the edges.
    void Shift(const CGrid& cIn, CGrid& cOut, int dx, int dy) const;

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

    bool FindPeriods();

    // Distance from v to the interval [a, b]: nearest or farthest point.
    static double Gap(double v, double a, double b, bool bFar);

    // bCover: a place is hit when some position within the spot reaches it (sure to cover every
    // hit); otherwise only when every position within the spot does (sure to miss no safe place).
    void MakeStamps(double dReach, bool bCover, std::vector<std::vector<SStampRow>>& aStamps) const;

    size_t Index(int x, int y) const { return static_cast<size_t>(x) * miWords + y / 64; }

    static void ClearBits(uint64_t* p, int iFrom, int iTo);

    // One row along y: forward, the places the up and down arrows lead to; backward, where from.
    void SpreadY(const uint64_t* pIn, uint64_t* pOut, bool bBackward) const;

    void GatherRows(const CGrid& cFrom, CGrid& cTo, int x, const std::vector<int>& aiRows) const;
};
} // namespace zublevel

#endif
