// SPDX-License-Identifier: Zlib
// zub-level: checks level scripts and proves each one survivable with a witness the game replays.
#include "levelgen.h"
#include "levelprove.h"
#include <kiv/kivfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace zublevel;

namespace
{
const char* kszUsage =
    "usage: zub-level [--quiet | --json] [--witness-out FILE | --witness-dir DIR] [--plot FILE.png]\n"
    "                 [--reaction-ms N] LEVEL...\n"
    "       zub-level generate --family F --difficulty D --seed S --out FILE.txt [--quiet | --json]\n"
    "\n"
    "Checks each level script and plays it headless with the game's own code.\n"
    "\n"
    "  Problems are printed as FILE:LINE: MESSAGE: what the game's reader reports, and what it\n"
    "  accepts but no level can mean (unknown names, duplicates, numbers that are not numbers or not\n"
    "  plausible, objects outside the field, timers that never trigger, objects nothing triggers,\n"
    "  turrets that can never fire, links that carry nothing, turrets the time bar hides, turrets\n"
    "  under more than 8 bullets for more than a ninth of play).\n"
    "\n"
    "  Survivability: the bullets never depend on the ship, so the places the ship can be after a\n"
    "  step follow from those before it (every combination of arrows, with the edges) minus the\n"
    "  places a bullet hits. Places are a lattice of the ship's nominal positions, and a hit is\n"
    "  widened by a small margin. A level is 'survivable' only when a witness, the arrows held at\n"
    "  every step, has been replayed in the game to \"WIN!\" without a hit; 'not survivable' when even\n"
    "  with the hits narrowed by 0.3 units no way is left (the level is then played no further);\n"
    "  'unproven' otherwise.\n"
    "\n"
    "  tightest   the step (counted from entering the level; play starts at step 178) with the\n"
    "             fewest winning places (places the ship can have reached and can still survive from)\n"
    "             for the places it could have reached by then\n"
    "  peak       the most bullets in flight at once\n"
    "  difficulty how crowded the ship is: at a step with bullets in flight, take the share of\n"
    "             the places around a winning place (within about 38 units) that are winning too,\n"
    "             averaged over the winning places; difficulty is the mean of log2(1 / share) over\n"
    "             those steps, times 10. 10 means that on average half the places around the ship\n"
    "             are lost, 20 three quarters, 30 seven eighths. A level that leaves a quiet corner\n"
    "             to sit in scores low however much it fires.\n"
    "\n"
    "  parkable   the ship wins by moving only before play starts, then holding nothing (proved by a\n"
    "             replay in the game)\n"
    "  coverage   the share of the field's 8-unit cells that a bullet passes through\n"
    "  risk       along the witness, bullets within 38 units of the ship: mean and most\n"
    "  density    bullets in flight, averaged over each second of play\n"
    "  nearest    the other level given in the same run whose bullets are most alike (where they fly\n"
    "             and when, in 40-unit cells over nine stretches of play), with that similarity from 0\n"
    "             to 1\n"
    "  react      a player with no foreknowledge, played 20 times (seeds 1 to 20): it sees the\n"
    "             bullets as they were a reaction time ago (240 ms unless --reaction-ms), each about a\n"
    "             unit off, guesses their straight-line motion from two looks, and every 5 steps holds\n"
    "             the arrows that keep the most room from bullets and edges over the next 0.5 s,\n"
    "             drawn a little toward the middle; the share of the runs it survived. Information\n"
    "             only: it fails no level\n"
    "  closest    the median over those runs of the closest a bullet came to the ship (centre to\n"
    "             centre, in units; a hit is closer than 12.7)\n"
    "  script     the other level given in the same run whose script is most alike, positions left\n"
    "             out (turrets' barrels and turning speeds, the rates and blip patterns of the timers\n"
    "             that fire them and how many turrets share one, how often they are turned back),\n"
    "             with that similarity from 0 to 1: levels that differ only in where the guns stand\n"
    "             score 1. Information only\n"
    "  cpu        CPU seconds the level took\n"
    "\n"
    "  --quiet            only problems and the table\n"
    "  --json             one JSON object a level, nothing else: file, problems, verdict ('survivable',\n"
    "                     'not survivable' or 'unproven'), human, parkable, difficulty, coverage,\n"
    "                     peak_bullets, seconds, nearest, similarity, reaction, closest (null for a\n"
    "                     level not played to its end), script_nearest, script_similarity\n"
    "  --witness-out FILE write the witness of the one LEVEL to FILE\n"
    "  --witness-dir DIR  write each witness to DIR under the level's file name\n"
    "  --plot FILE.png    draw the one LEVEL: where bullets pass over the whole level (brighter where\n"
    "                     more pass), the witness's path (green), the tightest step's bullets (red) and\n"
    "                     ship (yellow, its circle the hit distance), and below the field the bullets in\n"
    "                     flight in each second of play (the tightest second yellow)\n"
    "  --reaction-ms N    the reacting player's reaction time, in milliseconds (0 to 2000; rounded to\n"
    "                     the game's 20 ms steps)\n"
    "\n"
    "Exit status 0 when every level has no problem and is survivable, 1 otherwise, 2 on bad usage, 3 when\n"
    "the tool itself failed (the engine did not start).\n"
    "\n"
    "generate writes a new level of family F (rings, spirals, curtains, wipers, bursts or finales) near\n"
    "difficulty D (the figure above, 0 to 30) to FILE.txt, and its human witness to witness/FILE.txt\n"
    "beside it, where this tool looks for a stored witness. S (an unsigned integer) chooses the\n"
    "level: the same F, D and S give the same file on every system. It proves at most 8 candidates\n"
    "and gives out the one nearest D that is survivable, human-survivable, not parkable, has no\n"
    "problem and keeps every turret clear of other bullets; it prints what it wrote (the difficulty\n"
    "reached and the candidates tried) unless --quiet, or one JSON object with --json. Exit status 0\n"
    "when written, 1 when no candidate was proven near enough (a family reaches from about 0.7 or\n"
    "2 up to about 7 to 14), 2 on bad usage, 3 when a file could not be written.\n";

// A file the tool was asked to write could not be written: the tool failed, whatever the levels are.
bool gbWriteFailed = false;

// The exit status once every output is out: the tool's failure when any of it could not be written
// (standard output on a full disk, say), else the levels' status.
int Finish(int iStatus)
{
    bool bOk = fflush(stdout) == 0 && !ferror(stdout);
    bOk = fclose(stdout) == 0 && bOk;
    if (!bOk)
        fputs("zub-level: cannot write the output\n", stderr);
    return bOk && !gbWriteFailed ? iStatus : kiToolFailed;
}

// A string as JSON writes it.
std::string JsonString(const std::string& s)
{
    std::string sOut = "\"";
    for (unsigned char c : s)
    {
        if (c == '"' || c == '\\')
            sOut += '\\', sOut += static_cast<char>(c);
        else if (c < 0x20)
        {
            char sz[8];
            snprintf(sz, sizeof(sz), "\\u%04x", c);
            sOut += sz;
        }
        else
            sOut += static_cast<char>(c);
    }
    return sOut + "\"";
}

// A figure as JSON writes it, or null when there is none.
std::string Figure(const char* szFormat, bool bHas, double d)
{
    if (!bHas)
        return "null";
    char sz[64];
    snprintf(sz, sizeof(sz), szFormat, d);
    return sz;
}

// zub-level generate ...: see the usage.
int Generate(const std::vector<std::string>& asArguments)
{
    std::string sFamily, sDifficulty, sSeed, sOut;
    bool bQuiet = false, bJson = false;
    for (size_t i = 2; i < asArguments.size(); ++i)
    {
        const std::string& s = asArguments[i];
        bool bHasValue = i + 1 < asArguments.size();
        if (s == "--quiet")
            bQuiet = true;
        else if (s == "--json")
            bJson = true;
        else if (s == "--family" && bHasValue)
            sFamily = asArguments[++i];
        else if (s == "--difficulty" && bHasValue)
            sDifficulty = asArguments[++i];
        else if (s == "--seed" && bHasValue)
            sSeed = asArguments[++i];
        else if (s == "--out" && bHasValue)
            sOut = asArguments[++i];
        else
        {
            fprintf(stderr, "zub-level: generate: unknown or incomplete argument %s\n%s", s.c_str(),
                    kszUsage);
            return 2;
        }
    }
    auto Refuse = [](const std::string& sWhy)
    {
        fprintf(stderr, "zub-level: generate: %s\n%s", sWhy.c_str(), kszUsage);
        return 2;
    };
    if (GenFamilyIndex(sFamily) < 0)
        return Refuse(sFamily.empty() ? "--family is missing"
                                      : "unknown family '" + sFamily +
                                            "' (rings, spirals, curtains, wipers, bursts, finales)");
    // A plain decimal: digits, and at most one point between digits.
    bool bDecimal = !sDifficulty.empty() && sDifficulty.size() <= 12 &&
                    sDifficulty.find_first_not_of("0123456789.") == std::string::npos &&
                    std::count(sDifficulty.begin(), sDifficulty.end(), '.') <= 1 &&
                    sDifficulty.front() != '.' && sDifficulty.back() != '.';
    double dDifficulty = bDecimal ? strtod(sDifficulty.c_str(), nullptr) : -1.0;
    if (!(dDifficulty >= 0.0 && dDifficulty <= kdGenMaxDifficulty))
        return Refuse("--difficulty takes a number from 0 to 30");
    errno = 0;
    char* pEnd = nullptr;
    unsigned long long iSeed = sSeed.empty() ? 0 : strtoull(sSeed.c_str(), &pEnd, 10);
    if (sSeed.empty() || sSeed.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE ||
        *pEnd)
        return Refuse("--seed takes an unsigned integer (at most 18446744073709551615)");
    if (sOut.empty())
        return Refuse("--out is missing");

    // Paths as given, from the folder the tool was started in.
    const std::string sPath = KivAbsolutePath(sOut);
    const size_t iName = sPath.find_last_of("/\\") + 1;
    const std::string sDir = sPath.substr(0, iName), sName = sPath.substr(iName);
    if (sName.empty())
        return Refuse("--out names a folder, not a file");
    const std::string sWitnessDir = sDir + "witness";
    const std::string sWitness = sWitnessDir + "/" + sName;
    Headless_ChooseDataFolder();
    Headless_Quiet();

    SGenRequest sRequest;
    sRequest.sFamily = sFamily;
    sRequest.dDifficulty = dDifficulty;
    sRequest.iSeed = iSeed;
    sRequest.sScratchPath = sDir + "." + sName + ".candidate";
    SGenerated sGen;
    std::string sError;
    bool bMade = false;
    {
        CHeadlessGame cGame;
        if (!cGame.Started())
        {
            fprintf(stderr, "zub-level: the engine did not start\n");
            return kiToolFailed;
        }
        bMade = GenerateLevel(cGame, sRequest, sGen, sError);
    }
    const double dSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    if (!bMade)
    {
        fprintf(stderr, "zub-level: generate: %s\n", sError.c_str());
        return Finish(sError.compare(0, 12, "cannot write") == 0 ? kiToolFailed : 1);
    }
    std::error_code cError;
    std::filesystem::create_directories(std::filesystem::u8path(sWitnessDir), cError);
    FILE* fh = KivOpenFile(sPath.c_str(), "wb");
    bool bWritten = fh && fwrite(sGen.sScript.data(), 1, sGen.sScript.size(), fh) == sGen.sScript.size();
    bWritten = fh && fclose(fh) == 0 && bWritten;
    if (!bWritten || !WriteWitness(sWitness, sGen.aiWitness, sName))
    {
        fprintf(stderr, "zub-level: generate: cannot write %s\n",
                bWritten ? sWitness.c_str() : sPath.c_str());
        return Finish(kiToolFailed);
    }
    const SResult& r = sGen.sProof;
    if (bJson)
        printf("{\"file\": %s, \"problems\": %d, \"verdict\": \"%s\", \"human\": %s, \"parkable\": %s, "
               "\"difficulty\": %.2f, \"coverage\": %.3f, \"peak_bullets\": %d, \"seconds\": %.3f, "
               "\"reaction\": %s, \"closest\": %s, \"family\": \"%s\", \"asked\": %.2f, \"seed\": %llu, "
               "\"candidates\": %d, \"witness\": %s}\n",
               JsonString(sOut).c_str(), r.iProblems, r.sVerdict.c_str(), r.bHuman ? "true" : "false",
               r.bParkable ? "true" : "false", r.dDifficulty, r.sFigures.dCoverage, r.iPeak, dSeconds,
               Figure("%.2f", r.bReaction, r.dReaction).c_str(),
               Figure("%.1f", r.bReaction && r.dClosest < 1e8, r.dClosest).c_str(), sFamily.c_str(),
               dDifficulty, iSeed, sGen.iCandidates, JsonString(sWitness).c_str());
    else if (!bQuiet)
        printf(
            "%s: %s, difficulty %.2f (asked %.2f), seed %llu, %d candidate%s tried, %.2f s of CPU; witness "
            "%s\n",
            sOut.c_str(), sFamily.c_str(), r.dDifficulty, dDifficulty, iSeed, sGen.iCandidates,
            sGen.iCandidates == 1 ? "" : "s", dSeconds, sWitness.c_str());
    return Finish(0);
}

} // namespace

int main(int argc, char** argv)
{
    // UTF-8 words on every system.
    std::vector<std::string> asArguments = KivRetArguments(argc, argv);
    std::vector<char*> apszArguments;
    for (std::string& s : asArguments)
        apszArguments.push_back(&s[0]);
    apszArguments.push_back(nullptr);
    argc = static_cast<int>(asArguments.size());
    argv = apszArguments.data();
    if (argc > 1 && asArguments[1] == "generate")
        return Generate(asArguments);
    SOptions sOpt;
    std::vector<std::string> asFiles;
    for (int i = 1; i < argc; ++i)
    {
        std::string s = argv[i];
        if (s == "--help" || s == "-h")
        {
            fputs(kszUsage, stdout);
            return 0;
        }
        else if (s == "--quiet")
            sOpt.bQuiet = true;
        else if (s == "--json")
            sOpt.bJson = true;
        else if (s == "--plot" && i + 1 < argc)
            sOpt.sPlot = argv[++i];
        else if (s == "--reaction-ms" && i + 1 < argc)
        {
            std::string sMs = argv[++i];
            bool bDigits =
                !sMs.empty() && sMs.size() <= 4 && sMs.find_first_not_of("0123456789") == std::string::npos;
            int iMs = bDigits ? std::stoi(sMs) : -1;
            if (iMs < 0 || iMs > 2000)
            {
                fprintf(stderr, "zub-level: --reaction-ms takes milliseconds from 0 to 2000\n%s", kszUsage);
                return 2;
            }
            sOpt.iReactionSteps = (iMs + 10) / 20;
        }
        else if ((s == "--witness-out" || s == "--witness-dir") && i + 1 < argc)
            (s == "--witness-out" ? sOpt.sWitnessOut : sOpt.sWitnessDir) = argv[++i];
        else if (!s.empty() && s[0] == '-')
        {
            fprintf(stderr, "zub-level: unknown option %s\n%s", s.c_str(), kszUsage);
            return 2;
        }
        else
            asFiles.push_back(s);
    }
    if (asFiles.empty() || ((!sOpt.sWitnessOut.empty() || !sOpt.sPlot.empty()) && asFiles.size() != 1))
    {
        fputs(kszUsage, stderr);
        return 2;
    }
    // Paths as given, from the folder the tool was started in, whatever data folder it chooses.
    auto Absolute = [](const std::string& s) { return KivAbsolutePath(s); };
    std::vector<std::string> asPaths;
    for (const std::string& s : asFiles)
        asPaths.push_back(Absolute(s));
    if (!sOpt.sWitnessOut.empty())
        sOpt.sWitnessOut = Absolute(sOpt.sWitnessOut);
    if (!sOpt.sWitnessDir.empty())
        sOpt.sWitnessDir = Absolute(sOpt.sWitnessDir);
    if (!sOpt.sPlot.empty())
        sOpt.sPlot = Absolute(sOpt.sPlot);
    Headless_ChooseDataFolder();

    // The engine's own log lines are not this tool's output; standard error stays open for whatever
    // else may need to say something there (a sanitizer's report above all).
    Headless_Quiet();
    int iStatus = 0;
    std::vector<SResult> asResults;
    {
        CHeadlessGame cGame;
        if (!cGame.Started())
        {
            fprintf(stderr, "zub-level: the engine did not start\n");
            return kiToolFailed;
        }
        CProver cProver;
        for (size_t i = 0; i < asFiles.size(); ++i)
        {
            SResult r = cProver.CheckOne(cGame, asFiles[i], asPaths[i], sOpt);
            gbWriteFailed = gbWriteFailed || r.bWriteFailed;
            if (r.iProblems || !r.bSurvivable)
                iStatus = 1;
            asResults.push_back(r);
            fflush(stdout);
        }
    }

    // Each level's nearest other level in this run.
    for (size_t i = 0; i < asResults.size(); ++i)
        for (size_t j = 0; j < asResults.size(); ++j)
        {
            double d = Similarity(asResults[i].sFigures.adShape, asResults[j].sFigures.adShape);
            if (i != j && (asResults[i].sNearest.empty() || d > asResults[i].dSimilarity))
                asResults[i].sNearest = asResults[j].sName, asResults[i].dSimilarity = d;
            double dScript = ScriptSimilarity(asResults[i].sScript, asResults[j].sScript);
            if (i != j && (asResults[i].sScriptNearest.empty() || dScript > asResults[i].dScriptSimilarity))
                asResults[i].sScriptNearest = asResults[j].sName, asResults[i].dScriptSimilarity = dScript;
        }

    if (sOpt.bJson)
    {
        for (const SResult& r : asResults)
        {
            const char* szVerdict = r.sVerdict == "survivable" || r.sVerdict == "not survivable"
                                        ? r.sVerdict.c_str()
                                        : "unproven";
            printf("{\"file\": %s, \"problems\": %d, \"verdict\": \"%s\", \"human\": %s, \"parkable\": %s, "
                   "\"difficulty\": %.2f, \"coverage\": %.3f, \"peak_bullets\": %d, \"seconds\": %.3f, "
                   "\"nearest\": %s, \"similarity\": %.3f, \"reaction\": %s, \"closest\": %s, "
                   "\"script_nearest\": %s, \"script_similarity\": %s}\n",
                   JsonString(r.sName).c_str(), r.iProblems, szVerdict, r.bHuman ? "true" : "false",
                   r.bParkable ? "true" : "false", r.dDifficulty, r.sFigures.dCoverage, r.iPeak, r.dSeconds,
                   r.sNearest.empty() ? "null" : JsonString(r.sNearest).c_str(), r.dSimilarity,
                   Figure("%.2f", r.bReaction, r.dReaction).c_str(),
                   Figure("%.1f", r.bReaction && r.dClosest < 1e8, r.dClosest).c_str(),
                   r.sScriptNearest.empty() ? "null" : JsonString(r.sScriptNearest).c_str(),
                   Figure("%.3f", !r.sScriptNearest.empty(), r.dScriptSimilarity).c_str());
        }
        return Finish(iStatus);
    }

    size_t iWidth = 5;
    for (const SResult& r : asResults)
        iWidth = std::max(iWidth, r.sName.size());
    printf("\n%-*s  %-14s %8s  %22s %5s %10s %5s %8s %5s %7s %7s  %-26s %s\n", static_cast<int>(iWidth),
           "level", "verdict", "problems", "tightest step: places", "peak", "difficulty", "park", "coverage",
           "react", "closest", "cpu", "nearest", "script");
    for (const SResult& r : asResults)
    {
        char szTight[64] = "-";
        if (r.bSurvivable && r.iTightStep)
            snprintf(szTight, sizeof(szTight), "%d: %lld", r.iTightStep,
                     static_cast<long long>(r.iTightPlaces));
        char szDifficulty[16] = "-";
        if (r.bSurvivable)
            snprintf(szDifficulty, sizeof(szDifficulty), "%.1f", r.dDifficulty);
        char szNearest[512] = "-";
        if (!r.sNearest.empty())
            snprintf(szNearest, sizeof(szNearest), "%s (%.2f)",
                     r.sNearest.substr(r.sNearest.find_last_of('/') + 1).c_str(), r.dSimilarity);
        char szScript[512] = "-";
        if (!r.sScriptNearest.empty())
            snprintf(szScript, sizeof(szScript), "%s (%.2f)",
                     r.sScriptNearest.substr(r.sScriptNearest.find_last_of('/') + 1).c_str(),
                     r.dScriptSimilarity);
        std::string sReact = r.bReaction ? Figure("%.2f", true, r.dReaction) : "-";
        std::string sClosest = r.bReaction && r.dClosest < 1e8 ? Figure("%.1f", true, r.dClosest) : "-";
        printf("%-*s  %-14s %8d  %22s %5d %10s %5s %8.3f %5s %7s %6.2fs  %-26s %s\n",
               static_cast<int>(iWidth), r.sName.c_str(), r.sVerdict.c_str(), r.iProblems, szTight, r.iPeak,
               szDifficulty, r.bParkable ? "yes" : "no", r.sFigures.dCoverage, sReact.c_str(),
               sClosest.c_str(), r.dSeconds, szNearest, szScript);
    }
    return Finish(iStatus);
}
