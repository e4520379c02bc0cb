// SPDX-License-Identifier: Zlib
// zub-level: checks level scripts and proves each one survivable with a witness the game replays.
#include "levelgen.h"
#include "levelprove.h"
#include <kiv/kivfile.h>
#include <kiv/kivplayer.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

using namespace zublevel;

// The usage, written once in usage.txt, which the build makes into a source file of its own.
extern const char kszZubLevelUsage[];

namespace
{
// Runs the tool in one of two ways: the word "generate" first makes a new level and its witness,
// anything else checks the level files named. Both take paths from the starting folder before the
// data folder is chosen, then quiet the engine and keep one headless game alive only while levels
// are made or checked. Checking gathers a result for each file, compares them all with each other
// and prints JSON or a table at the end. A failed write is remembered in gbWriteFailed, and Finish
// turns it into the exit status.
const char* const kszUsage = kszZubLevelUsage;

// A file the tool was asked to write could not be written: the tool failed, whatever the levels are.
bool gbWriteFailed = false;

// The exit status once every output is out: the tool's failure when any of it could not be written
// (standard output on a full disk, say), else the levels' status.
int Finish(int iStatus)
{
    // A full disk may show only when the buffer is flushed or the file closed, so both are tested,
    // and the close happens even after a failed flush. Standard output is gone after this, so
    // Finish must come after the last print.
    bool bOk = fflush(stdout) == 0 && !ferror(stdout);
    bOk = fclose(stdout) == 0 && bOk;
    if (!bOk)
        fputs("zub-level: cannot write the output\n", stderr);
    // A failed write outranks the levels' own status: a caller must not take a lost report for a
    // verdict.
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
    // szFormat must take exactly one double. Anything beyond 63 characters is cut off.
    snprintf(sz, sizeof(sz), szFormat, d);
    return sz;
}

// The panel's figures as JSON members: each player's pass rate, the least and mean, and the traps.
std::string PanelJson(const SResult& r)
{
    // The same four members appear with or without a panel, as null here, so a reader of the JSON
    // can count on the keys. The text has no braces around it: the caller sets it inside its own
    // object.
    if (!r.bReaction)
        return "\"panel\": null, \"panel_min\": null, \"panel_mean\": null, \"traps\": null";
    std::string s = "\"panel\": {";
    // kasPanel and adPassRate go by the same index, so a player's name and rate must keep the same
    // place in both.
    for (int p = 0; p < kiPanelSize; ++p)
        s += (p ? ", " : "") + JsonString(kasPanel[p].szName) + ": " + Figure("%.2f", true, r.sReaction.adPassRate[p]);
    s += "}, \"panel_min\": " + Figure("%.2f", true, r.sReaction.dMin) +
         ", \"panel_mean\": " + Figure("%.3f", true, r.sReaction.dMean) + ", \"traps\": [";
    for (size_t i = 0; i < r.sReaction.asTraps.size(); ++i)
    {
        const STrap& t = r.sReaction.asTraps[i];
        s += (i ? ", {" : "{") + std::string("\"player\": ") + JsonString(t.sPlayer) +
             ", \"place\": " + JsonString(t.sPlace) + ", \"hits\": " + std::to_string(t.iHits) +
             ", \"of\": " + std::to_string(t.iOf) + ", \"seconds\": " + Figure("%.1f", true, t.dSeconds) + "}";
    }
    return s + "]";
}

// The skeleton's words as a JSON array.
std::string SkeletonJson(const std::vector<std::string>& asWords)
{
    std::string s = "[";
    for (size_t i = 0; i < asWords.size(); ++i)
        s += (i ? ", " : "") + JsonString(asWords[i]);
    return s + "]";
}

// A line for each trap of the level: where a player's hits gather.
void PrintTraps(const SResult& r)
{
    for (const STrap& t : r.sReaction.asTraps)
        printf("%s: a trap: %s takes %d of the %s player's %d hits (half of them by %.1f s into play)\n",
               r.sName.c_str(), t.sPlace.c_str(), t.iHits, t.sPlayer.c_str(), t.iOf, t.dSeconds);
}

// zub-level generate ...: see the usage.
int Generate(const std::vector<std::string>& asArguments)
{
    SGenWords sWords;
    std::string sWhy;
    // Reading starts at word 2, after the program's name and "generate". A result other than 0 is
    // the exit status itself, and sWhy holds the reason.
    const int iRead = ReadGenerateWords(asArguments, 2, sWords, sWhy);
    if (iRead != 0)
    {
        fprintf(stderr, "zub-level: generate: %s\n%s", sWhy.c_str(), kszUsage);
        return iRead;
    }
    const std::string& sFamily = sWords.sFamily;
    const std::string& sOut = sWords.sOut;
    const bool bQuiet = sWords.bQuiet, bJson = sWords.bJson;
    const double dDifficulty = sWords.dDifficulty;
    const unsigned long long iSeed = sWords.iSeed;
    // Paths as given, from the folder the tool was started in.
    const std::string sPath = KivAbsolutePath(sOut);
    // With no separator find_last_of gives npos, and adding 1 wraps it to 0: the folder is then
    // empty and the whole path is the name. "/a/b.txt" splits into "/a/" and "b.txt"; "/a/" leaves
    // no name and is refused below.
    const size_t iName = sPath.find_last_of("/\\") + 1;
    const std::string sDir = sPath.substr(0, iName), sName = sPath.substr(iName);
    if (sName.empty())
    {
        fprintf(stderr, "zub-level: generate: --out names a folder, not a file\n%s", kszUsage);
        return 2;
    }
    const std::string sWitnessDir = sDir + "witness";
    const std::string sWitness = sWitnessDir + "/" + sName;
    Headless_ChooseDataFolder();
    Headless_Quiet();

    SGenRequest sRequest;
    sRequest.sFamily = sFamily;
    sRequest.dDifficulty = dDifficulty;
    sRequest.iSeed = iSeed;
    // The candidate lies beside the level under a name of its own, so trying one out leaves a
    // level already at sPath untouched.
    sRequest.sScratchPath = sDir + "." + sName + ".candidate";
    sRequest.dPanelLow = sWords.dPanelLow;
    sRequest.dPanelHigh = sWords.dPanelHigh;
    for (const std::string& sApart : sWords.asApart)
        sRequest.asApart.push_back(KivAbsolutePath(sApart));
    SGenerated sGen;
    std::string sError;
    bool bMade = false;
    {
        // The game lives only inside this block and is torn down before the notes are printed and
        // the candidate is removed.
        CHeadlessGame cGame;
        if (!cGame.Started())
        {
            fprintf(stderr, "zub-level: the engine did not start\n");
            return kiToolFailed;
        }
        bMade = GenerateLevel(cGame, sRequest, sGen, sError);
    }
    for (const std::string& sNote : sGen.asNotes)
        fprintf(stderr, "zub-level: generate: %s\n", sNote.c_str());
    // The candidate goes whatever became of it.
    remove(sRequest.sScratchPath.c_str());
    // CPU time of the whole process since its start, engine start included, not time on the clock.
    const double dSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    if (!bMade)
    {
        fprintf(stderr, "zub-level: generate: %s\n", sError.c_str());
        // The status hangs on the error's first 12 characters: a message beginning "cannot write"
        // means the tool failed, any other that no level was made. Rewording that message where it
        // is written would change the exit status.
        return Finish(sError.compare(0, 12, "cannot write") == 0 ? kiToolFailed : 1);
    }
    KivMakeFolders(sWitnessDir);
    // The witness first, then the level: a level in its place says both are whole.
    const bool bWitness = WriteWitness(sWitness, sGen.aiWitness, sName);
    // When the witness fails the level is not attempted, so bWitness alone tells which path to
    // name in the message.
    const bool bWritten = bWitness && KivWriteFileAtomically(sPath, sGen.sScript);
    if (!bWritten)
    {
        fprintf(stderr, "zub-level: generate: cannot write %s\n",
                bWitness ? sPath.c_str() : sWitness.c_str());
        return Finish(kiToolFailed);
    }
    const SResult& r = sGen.sProof;
    // JSON wins over quiet when both are asked for. The strings made inside the call live until
    // printf returns, so their c_str() pointers hold. Fields with nothing to show become null:
    // closest from 1e8 up, alike when no level was named, apart_alike when no files were given to
    // stay apart from.
    if (bJson)
        printf("{\"file\": %s, \"problems\": %d, \"verdict\": \"%s\", \"human\": %s, \"parkable\": %s, "
               "\"difficulty\": %.2f, \"coverage\": %.3f, \"peak_bullets\": %d, \"seconds\": %.3f, "
               "\"reaction\": %s, \"closest\": %s, %s, \"family\": \"%s\", \"asked\": %.2f, \"seed\": %llu, "
               "\"candidates\": %d, \"loudest\": %d, \"alike\": %s, \"alike_to\": %s, \"apart_alike\": %s, "
               "\"witness\": %s}\n",
               JsonString(sOut).c_str(), r.iProblems, r.sVerdict.c_str(), r.bHuman ? "true" : "false",
               r.bParkable ? "true" : "false", r.dDifficulty, r.sFigures.dCoverage, r.iPeak, dSeconds,
               Figure("%.2f", r.bReaction, r.dReaction).c_str(),
               Figure("%.1f", r.bReaction && r.dClosest < 1e8, r.dClosest).c_str(), PanelJson(r).c_str(),
               sFamily.c_str(), dDifficulty, iSeed, sGen.iCandidates, sGen.iLoudest,
               Figure("%.3f", !sGen.sAlike.empty(), sGen.dAlike).c_str(),
               sGen.sAlike.empty() ? "null" : JsonString(sGen.sAlike).c_str(),
               Figure("%.3f", !sWords.asApart.empty(), sGen.dApartAlike).c_str(),
               JsonString(sWitness).c_str());
    else if (!bQuiet)
        printf("%s: %s, difficulty %.2f (asked %.2f), seed %llu, %d candidate%s tried, %.2f s of CPU; panel "
               "%.2f to %.2f; loudest %d of 32767; most alike %s (%.2f); witness %s\n",
               sOut.c_str(), sFamily.c_str(), r.dDifficulty, dDifficulty, iSeed, sGen.iCandidates,
               sGen.iCandidates == 1 ? "" : "s", dSeconds, r.sReaction.dMin,
               *std::max_element(r.sReaction.adPassRate, r.sReaction.adPassRate + kiPanelSize), sGen.iLoudest,
               sGen.sAlike.empty() ? "none" : sGen.sAlike.c_str(), sGen.dAlike, sWitness.c_str());
    return Finish(0);
}

} // namespace

int main(int argc, char** argv)
{
    // UTF-8 words on every system.
    std::vector<std::string> asArguments = KivRetArguments(argc, argv);
    // An argv in the usual form, ended by a null pointer. The pointers lead into the strings of
    // asArguments, which must therefore not change or go away while argv is in use.
    std::vector<char*> apszArguments;
    for (std::string& s : asArguments)
        apszArguments.push_back(&s[0]);
    apszArguments.push_back(nullptr);
    argc = static_cast<int>(asArguments.size());
    argv = apszArguments.data();
    // Only the first word counts as the command; "generate" anywhere later is taken as a file
    // name.
    if (argc > 1 && asArguments[1] == "generate")
        return Generate(asArguments);
    SOptions sOpt;
    std::vector<std::string> asFiles;
    for (int i = 1; i < argc; ++i)
    {
        // Words are taken in order and the first bad one ends the run. An option that needs a
        // value but stands last fails its own test and is reported as unknown. A value is taken
        // whatever it looks like, even with a leading dash, and a repeated option keeps the last
        // value.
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
            // At most four digits and nothing else, so std::stoi can neither throw nor overflow. A
            // sign, a blank or a fifth digit gives -1, which the range test refuses.
            bool bDigits =
                !sMs.empty() && sMs.size() <= 4 && sMs.find_first_not_of("0123456789") == std::string::npos;
            int iMs = bDigits ? std::stoi(sMs) : -1;
            if (iMs < 0 || iMs > 2000)
            {
                fprintf(stderr, "zub-level: --reaction-ms takes milliseconds from 0 to 2000\n%s", kszUsage);
                return 2;
            }
            // To the nearest step of 20 ms, halves upwards: 249 gives 12, 250 gives 13, and 9
            // gives 0.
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
    // A single output path or plot cannot serve several levels, so those options need exactly one
    // file; --witness-dir takes any number.
    if (asFiles.empty() || ((!sOpt.sWitnessOut.empty() || !sOpt.sPlot.empty()) && asFiles.size() != 1))
    {
        fputs(kszUsage, stderr);
        return 2;
    }
    // Paths as given, from the folder the tool was started in, whatever data folder it chooses.
    auto Absolute = [](const std::string& s) { return KivAbsolutePath(s); };
    // Kept in step with asFiles: index i is the same level, as typed there and absolute here.
    std::vector<std::string> asPaths;
    for (const std::string& s : asFiles)
        asPaths.push_back(Absolute(s));
    // An empty string means the option was not given, so it is left empty rather than made into a
    // path.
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
        // One prover and one game serve every file in turn.
        CProver cProver;
        for (size_t i = 0; i < asFiles.size(); ++i)
        {
            SResult r = cProver.CheckOne(cGame, asFiles[i], asPaths[i], sOpt);
            // Once set it stays set, so a later level that is written well cannot hide an earlier
            // failure.
            gbWriteFailed = gbWriteFailed || r.bWriteFailed;
            // One bad level makes the status 1, but the rest are still checked.
            if (r.iProblems || !r.bSurvivable)
                iStatus = 1;
            asResults.push_back(r);
            // Whatever has been printed so far gets out before the next level, which may take a
            // while.
            fflush(stdout);
        }
    }

    // Each level's nearest other level in this run.
    for (size_t i = 0; i < asResults.size(); ++i)
        for (size_t j = 0; j < asResults.size(); ++j)
        {
            // Each of the three likenesses picks its own nearest, so a level may have three
            // different neighbours. An empty name means none yet, so the first other level is
            // taken even at likeness 0; after that only a greater one replaces it, and the earlier
            // file keeps a tie. A level alone in its run keeps the names empty.
            double d = Similarity(asResults[i].sFigures.adShape, asResults[j].sFigures.adShape);
            if (i != j && (asResults[i].sNearest.empty() || d > asResults[i].dSimilarity))
                asResults[i].sNearest = asResults[j].sName, asResults[i].dSimilarity = d;
            double dScript = ScriptSimilarity(asResults[i].sScript, asResults[j].sScript);
            if (i != j && (asResults[i].sScriptNearest.empty() || dScript > asResults[i].dScriptSimilarity))
                asResults[i].sScriptNearest = asResults[j].sName, asResults[i].dScriptSimilarity = dScript;
            double dSkeleton = SkeletonSimilarity(asResults[i].asSkeleton, asResults[j].asSkeleton);
            if (i != j &&
                (asResults[i].sSkeletonNearest.empty() || dSkeleton > asResults[i].dSkeletonSimilarity))
                asResults[i].sSkeletonNearest = asResults[j].sName, asResults[i].dSkeletonSimilarity = dSkeleton;
        }

    if (sOpt.bJson)
    {
        for (const SResult& r : asResults)
        {
            // The JSON knows three verdicts: any other wording in sVerdict, which the table prints
            // in full, becomes "unproven".
            const char* szVerdict = r.sVerdict == "survivable" || r.sVerdict == "not survivable"
                                        ? r.sVerdict.c_str()
                                        : "unproven";
            // One object to a line, with no array around them. The temporaries behind the c_str()
            // calls last until printf returns.
            printf("{\"file\": %s, \"problems\": %d, \"verdict\": \"%s\", \"human\": %s, \"parkable\": %s, "
                   "\"difficulty\": %.2f, \"coverage\": %.3f, \"peak_bullets\": %d, \"seconds\": %.3f, "
                   "\"nearest\": %s, \"similarity\": %.3f, \"reaction\": %s, \"closest\": %s, %s, "
                   "\"script_nearest\": %s, \"script_similarity\": %s, \"skeleton\": %s, "
                   "\"skeleton_nearest\": %s, \"skeleton_similarity\": %s}\n",
                   JsonString(r.sName).c_str(), r.iProblems, szVerdict, r.bHuman ? "true" : "false",
                   r.bParkable ? "true" : "false", r.dDifficulty, r.sFigures.dCoverage, r.iPeak, r.dSeconds,
                   r.sNearest.empty() ? "null" : JsonString(r.sNearest).c_str(), r.dSimilarity,
                   Figure("%.2f", r.bReaction, r.dReaction).c_str(),
                   Figure("%.1f", r.bReaction && r.dClosest < 1e8, r.dClosest).c_str(), PanelJson(r).c_str(),
                   r.sScriptNearest.empty() ? "null" : JsonString(r.sScriptNearest).c_str(),
                   Figure("%.3f", !r.sScriptNearest.empty(), r.dScriptSimilarity).c_str(),
                   SkeletonJson(r.asSkeleton).c_str(),
                   r.sSkeletonNearest.empty() ? "null" : JsonString(r.sSkeletonNearest).c_str(),
                   Figure("%.3f", !r.sSkeletonNearest.empty(), r.dSkeletonSimilarity).c_str());
        }
        return Finish(iStatus);
    }

    // Starts at 5, the length of the heading "level", so the column never gets narrower than its
    // title.
    size_t iWidth = 5;
    for (const SResult& r : asResults)
        iWidth = std::max(iWidth, r.sName.size());
    // The widths here must match those of the rows below. There cpu is 6 wide plus its "s", which
    // makes the 7 of this heading.
    printf("\n%-*s  %-14s %8s  %22s %5s %10s %5s %8s %5s %5s %7s %7s  %-26s %-26s %s\n",
           static_cast<int>(iWidth), "level", "verdict", "problems", "tightest step: places", "peak", "difficulty",
           "park", "coverage", "react", "least", "closest", "cpu", "nearest", "script", "skeleton");
    for (const SResult& r : asResults)
    {
        // A dash stands where there is no figure: a level not survivable, or one with no tightest
        // step, marked by step 0.
        char szTight[64] = "-";
        if (r.bSurvivable && r.iTightStep)
            snprintf(szTight, sizeof(szTight), "%d: %lld", r.iTightStep,
                     static_cast<long long>(r.iTightPlaces));
        char szDifficulty[16] = "-";
        if (r.bSurvivable)
            snprintf(szDifficulty, sizeof(szDifficulty), "%.1f", r.dDifficulty);
        // The folder is dropped to save width: "levels/ring" at 0.876 shows as "ring (0.88)".
        // Without a slash npos + 1 wraps to 0 and the whole name stays. A very long name is cut to
        // fit the array.
        char szNearest[512] = "-";
        if (!r.sNearest.empty())
            snprintf(szNearest, sizeof(szNearest), "%s (%.2f)",
                     r.sNearest.substr(r.sNearest.find_last_of('/') + 1).c_str(), r.dSimilarity);
        char szScript[512] = "-";
        if (!r.sScriptNearest.empty())
            snprintf(szScript, sizeof(szScript), "%s (%.2f)",
                     r.sScriptNearest.substr(r.sScriptNearest.find_last_of('/') + 1).c_str(),
                     r.dScriptSimilarity);
        char szSkeleton[512] = "-";
        if (!r.sSkeletonNearest.empty())
            snprintf(szSkeleton, sizeof(szSkeleton), "%s (%.2f)",
                     r.sSkeletonNearest.substr(r.sSkeletonNearest.find_last_of('/') + 1).c_str(),
                     r.dSkeletonSimilarity);
        // Held in named strings because the row is printed in a later statement, when a
        // temporary's c_str() would no longer be valid.
        std::string sReact = r.bReaction ? Figure("%.2f", true, r.dReaction) : "-";
        std::string sLeast = r.bReaction ? Figure("%.2f", true, r.sReaction.dMin) : "-";
        std::string sClosest = r.bReaction && r.dClosest < 1e8 ? Figure("%.1f", true, r.dClosest) : "-";
        printf("%-*s  %-14s %8d  %22s %5d %10s %5s %8.3f %5s %5s %7s %6.2fs  %-26s %-26s %s\n",
               static_cast<int>(iWidth), r.sName.c_str(), r.sVerdict.c_str(), r.iProblems, szTight, r.iPeak,
               szDifficulty, r.bParkable ? "yes" : "no", r.sFigures.dCoverage, sReact.c_str(), sLeast.c_str(),
               sClosest.c_str(), r.dSeconds, szNearest, szScript, szSkeleton);
    }
    // After the table, so that the trap lines do not break up its rows; a level without traps
    // prints nothing.
    for (const SResult& r : asResults)
        PrintTraps(r);
    return Finish(iStatus);
}
