// SPDX-License-Identifier: Zlib
// Headless play of one level and its witnesses: see levelrun.h.
#include "levelrun.h"
#include <kiv/kivfile.h>
#include <kiv/kivplayer.h>

#include <cstdio>
#include <ctime>

namespace zublevel
{
// Plays one level headless, either to record where its bullets go or to test a witness against it,
// and turns witnesses into text and back. Record and Replay share one shape: enter the level, then
// call Headless_Step until the run ends or kiMaxSteps is reached. Record holds no arrows and packs
// each step's bullets into one array indexed by step, while Replay feeds in one witness entry per
// step and reports how the run ended.
std::string ArrowsToText(int iArrows)
{
    std::string s;
    if (iArrows & ARROW_LEFT)
        s += 'L';
    if (iArrows & ARROW_RIGHT)
        s += 'R';
    if (iArrows & ARROW_UP)
        s += 'U';
    if (iArrows & ARROW_DOWN)
        s += 'D';
    return s.empty() ? "-" : s;
}

bool ReadWitness(const std::string& sPath, std::vector<uint8_t>& aiArrows, std::string& sError)
{
    return Replay_ReadWitness(sPath, aiArrows, sError);
}

bool WriteWitness(const std::string& sPath, const std::vector<uint8_t>& aiArrows, const std::string& sLevel)
{
    // The comment line stays within the line the reader takes: a long level name is cut.
    std::string sName = sLevel.size() > 120 ? sLevel.substr(0, 119) + "~" : sLevel;
    // A line break in the name would end the '#' comment early, and the rest of the name would
    // stand as a line of steps.
    for (char& c : sName)
        if (c == '\n' || c == '\r')
            c = '?';
    std::string sText =
        "# " + sName + ": arrows held at each in-game step, as COUNT ARROWS (L R U D, '-' for none)\n";
    for (size_t i = 0; i < aiArrows.size();)
    {
        // Equal neighbours fold into one line: three steps of left and then two of nothing become
        // "3 L" and "2 -". The run counts at least entry i itself, so the outer loop moves on each
        // time.
        size_t j = i;
        while (j < aiArrows.size() && aiArrows[j] == aiArrows[i])
            ++j;
        sText += std::to_string(j - i) + " " + ArrowsToText(aiArrows[i]) + "\n";
        i = j;
    }
    return KivWriteFileAtomically(sPath, sText);
}

void SetArrows(int iArrows, int& iHeld)
{
    Headless_HoldArrows(iArrows, iHeld);
}

void CHeadlessGame::Record(const std::string& sPath, SRecording& sRec,
                           const std::function<bool(int)>& fAfterStep)
{
    Record(sPath, ParseLevelScript(sPath.c_str()), sRec, fAfterStep);
}

void CHeadlessGame::Record(const std::string& sPath, const SLevelScript& sScript, SRecording& sRec,
                           const std::function<bool(int)>& fAfterStep)
{
    sRec = SRecording();
    Headless_EnterLevel(sPath, sScript, true);
    // Step s owns the bullets from aiFirst[s] up to aiFirst[s + 1], so two zeros give step 0 an
    // empty range and start step 1 at 0. If step 1 then has 3 bullets, 3 is pushed and Count(1) is
    // 3 - 0.
    sRec.aiFirst.push_back(0);
    sRec.aiFirst.push_back(0);
    const std::clock_t iStart = std::clock();
    for (int iStep = 1; iStep <= kiMaxSteps; ++iStep)
    {
        EHeadlessStep eStep = Headless_Step(0);
        if (eStep == EHS_Left)
            break;
        int iCount = Headless_AppendBullets(sRec.acBullets);
        // A level the tool cannot follow within its budget is left unproven, never ground through.
        if (iCount > kiBudgetBullets)
            sRec.sOverBudget = "more than " + std::to_string(kiBudgetBullets) +
                               " bullets in flight at step " + std::to_string(iStep);
        else if (sRec.acBullets.size() > kiBudgetRecorded)
            sRec.sOverBudget = "more than " + std::to_string(kiBudgetRecorded) +
                               " bullet positions by step " + std::to_string(iStep);
        else if (static_cast<double>(std::clock() - iStart) / CLOCKS_PER_SEC > kdBudgetSeconds)
            sRec.sOverBudget = "playing it took more than " +
                               std::to_string(static_cast<int>(kdBudgetSeconds)) + " s of CPU by step " +
                               std::to_string(iStep);
        if (!sRec.sOverBudget.empty())
        {
            // Only the reason is of use now: the partial positions are freed, and the index
            // shrinks to the empty step 0.
            sRec.acBullets.clear();
            sRec.acBullets.shrink_to_fit();
            sRec.aiFirst.assign(2, 0);
            sRec.iSteps = 0;
            return;
        }
        sRec.aiFirst.push_back(static_cast<uint32_t>(sRec.acBullets.size()));
        sRec.iSteps = iStep;
        if (iCount > sRec.iPeakBullets)
            sRec.iPeakBullets = iCount;
        if (iCount > 0)
            sRec.iLastBulletStep = iStep;
        // The winning step is already recorded and counted in iSteps here, but fAfterStep is not
        // called for it.
        if (eStep == EHS_Won)
        {
            sRec.bReachedWin = true;
            break;
        }
        if (!fAfterStep(iStep))
            break;
    }
}

int CHeadlessGame::Replay(const std::string& sPath, const std::vector<uint8_t>& aiArrows,
                          SHeadlessPoint* pcHitPos)
{
    return Replay(sPath, ParseLevelScript(sPath.c_str()), aiArrows, pcHitPos);
}

int CHeadlessGame::Replay(const std::string& sPath, const SLevelScript& sScript,
                          const std::vector<uint8_t>& aiArrows, SHeadlessPoint* pcHitPos)
{
    Headless_EnterLevel(sPath, sScript, false);
    int iResult = -1;
    for (int iStep = 1; iStep <= kiMaxSteps; ++iStep)
    {
        // Entry 0 is held during step 1; past the witness's end no arrow is held.
        EHeadlessStep eStep =
            Headless_Step(iStep <= static_cast<int>(aiArrows.size()) ? aiArrows[iStep - 1] : 0);
        if (eStep == EHS_Hit)
        {
            if (pcHitPos)
                *pcHitPos = Headless_Ship();
            iResult = iStep;
            break;
        }
        if (eStep != EHS_Running)
        {
            // Leaving the level gives -1, as does running out of steps, through iResult's first
            // value.
            iResult = eStep == EHS_Won ? 0 : -1;
            break;
        }
    }
    return iResult;
}
} // namespace zublevel
