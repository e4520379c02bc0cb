// SPDX-License-Identifier: Zlib
// Parking: a level survived by moving before play and then holding nothing.
#include "levelprove_internal.h"

#include <algorithm>
#include <cstdlib>

namespace zublevel
{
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
} // namespace zublevel
