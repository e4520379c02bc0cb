// SPDX-License-Identifier: Zlib
// The level tool's proof of one level, phase by phase, and its printing: see levelprove.h.
#include "levelprove.h"
#include "levelprove_internal.h"
#include "levelreact.h"
#include "levelsolve.h"
#include <kiv/kivfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace zublevel
{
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
        mr.asSkeleton = MakeSkeleton(msScript.asStatements);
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
            mr.dReaction = sReaction.adPassRate[0];
            mr.sReaction = sReaction;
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
               msRec.iSteps, msOut.empty() || mr.bWriteFailed ? "" : "; written to ",
               msOut.empty() || mr.bWriteFailed ? "" : msOut.c_str());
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
        printf("\n  the reacting players, %d runs each: survived", kiReactRuns);
        for (int p = 0; p < kiPanelSize; ++p)
            printf(" %s %d,", kasPanel[p].szName,
                   static_cast<int>(std::lround(r.sReaction.adPassRate[p] * kiReactRuns)));
        printf(" (mean %.2f, least %.2f); %s %d ms late, closest approach %.1f units (median)\n",
               r.sReaction.dMean, r.sReaction.dMin, kasPanel[0].szName, msOpt.iReactionSteps * 20, r.dClosest);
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
