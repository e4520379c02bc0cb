// SPDX-License-Identifier: Zlib
// The level generator: every family gives a level the game itself plays to "WIN!" with the witness
// given out, the same request gives the same bytes, requests it cannot take are refused, and levels too
// hard for the panel, too loud for the mix or too like another are never given out.
#include "kivtest.h"

#include "levelgen.h"
#include "levelrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadAll(const std::string& sPath)
{
    std::ifstream cFile(sPath, std::ios::binary);
    std::stringstream cText;
    cText << cFile.rdbuf();
    return cText.str();
}

int RunTool(const std::vector<std::string>& asArguments, std::string& sOutput)
{
    std::string sCommand = ShellQuote(BuiltProgram("zub-level"));
    for (const std::string& sArgument : asArguments)
        sCommand += " " + ShellQuote(sArgument);
    return RunCommand(sCommand, sOutput);
}

// A request of the library with its scratch file in sDir; the rest as each test needs.
zublevel::SGenRequest Request(const char* szFamily, double dDifficulty, uint64_t iSeed,
                              const std::string& sDir)
{
    zublevel::SGenRequest sRequest;
    sRequest.sFamily = szFamily;
    sRequest.dDifficulty = dDifficulty;
    sRequest.iSeed = iSeed;
    sRequest.sScratchPath = sDir + "/candidate.txt";
    return sRequest;
}
} // namespace

// One modest level of each family: proven as asked, and the game plays its witness to "WIN!" while a
// ship that only moves before play does not last.
class GeneratedLevel : public testing::TestWithParam<const char*>
{
};

TEST_P(GeneratedLevel, IsProvenAndItsWitnessWinsInTheGame)
{
    const std::string sFamily = GetParam();
    const std::string sDir = MakeTempDir();
    const zublevel::SGenRequest sRequest = Request(sFamily.c_str(), 2.0, 5, sDir);
    zublevel::SGenerated sGen;
    std::string sError;
    zublevel::CHeadlessGame cGame;
    ASSERT_TRUE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError)) << sError;
    EXPECT_FALSE(std::filesystem::exists(sRequest.sScratchPath));

    const zublevel::SResult& r = sGen.sProof;
    EXPECT_EQ(r.iProblems, 0);
    EXPECT_TRUE(r.bSurvivable);
    EXPECT_TRUE(r.bHuman);
    EXPECT_FALSE(r.bParkable);
    EXPECT_NEAR(r.dDifficulty, sRequest.dDifficulty, 1.0);
    EXPECT_GE(sGen.iCandidates, 1);
    EXPECT_LE(sGen.iCandidates, zublevel::kiGenMaxCandidates);
    EXPECT_EQ(sGen.sScript.rfind("# Generated: " + sFamily + ", difficulty 2.0, seed 5", 0), 0u)
        << sGen.sScript;

    const std::string sLevel = sDir + "/level.txt";
    std::ofstream(sLevel, std::ios::binary) << sGen.sScript;
    EXPECT_EQ(FirstHurriedChange(sGen.aiWitness), 0u);
    EXPECT_EQ(cGame.Replay(sLevel, sGen.aiWitness), 0) << sGen.sScript;
    std::filesystem::remove_all(sDir);
}

INSTANTIATE_TEST_SUITE_P(Families, GeneratedLevel, testing::ValuesIn(zublevel::kaszGenFamilies),
                         [](const testing::TestParamInfo<const char*>& sInfo)
                         { return std::string(sInfo.param); });

// The command twice: the same level and witness byte for byte, the witness where the tool looks for
// it, and the tool itself agreeing with what was printed.
TEST(GenerateCommand, GivesTheSameBytesTwiceAndTheToolAgrees)
{
    const std::string sDir = MakeTempDir();
    std::string sOutput;
    for (const char* szName : {"a.txt", "b.txt"})
        ASSERT_EQ(RunTool({"generate", "--family", "bursts", "--difficulty", "1", "--seed", "2", "--out",
                           sDir + "/" + szName},
                          sOutput),
                  0)
            << sOutput;
    EXPECT_NE(sOutput.find("b.txt: bursts, difficulty "), std::string::npos) << sOutput;
    EXPECT_NE(sOutput.find("candidate"), std::string::npos) << sOutput;
    const std::string sLevel = ReadAll(sDir + "/a.txt");
    EXPECT_EQ(sLevel, ReadAll(sDir + "/b.txt"));
    // What every system makes of this request, whatever its compiler: a change to the generator that
    // changes it must say so here.
    // The generator keeps apart from the shipped levels, so a change to them may change it too.
    EXPECT_EQ(sLevel, "# Generated: bursts, difficulty 1.0, seed 2: many barrels on a slow clock\n"
                      "timer slow 20 100 1.35 1\n"
                      "turret burst 270 250 -0.13 32\n"
                      "link slow burst\n");
    ASSERT_TRUE(std::filesystem::exists(sDir + "/witness/a.txt"));
    // The witness names its level's file; past that line the arrows are the same.
    std::string sWitnessA = ReadAll(sDir + "/witness/a.txt"), sWitnessB = ReadAll(sDir + "/witness/b.txt");
    EXPECT_EQ(sWitnessA.substr(sWitnessA.find('\n')), sWitnessB.substr(sWitnessB.find('\n')));
    // Nothing else is left beside it.
    size_t iEntries = 0;
    for (const auto& cEntry : std::filesystem::directory_iterator(sDir))
        iEntries += cEntry.path().filename() != "witness";
    EXPECT_EQ(iEntries, 2u);

    ASSERT_EQ(RunTool({"--json", sDir + "/a.txt"}, sOutput), 0) << sOutput;
    EXPECT_NE(
        sOutput.find("\"problems\": 0, \"verdict\": \"survivable\", \"human\": true, \"parkable\": false"),
        std::string::npos)
        << sOutput;
    std::filesystem::remove_all(sDir);
}

// Bad usage is refused with the usage text and status 2, before any level is made.
TEST(GenerateCommand, RefusesBadArguments)
{
    const std::string sDir = MakeTempDir();
    const std::string sOut = sDir + "/out.txt";
    const std::vector<std::vector<std::string>> aasBad = {
        {"--family", "circles", "--difficulty", "2", "--seed", "1", "--out", sOut},
        {"--difficulty", "2", "--seed", "1", "--out", sOut},
        {"--family", "rings", "--difficulty", "31", "--seed", "1", "--out", sOut},
        {"--family", "rings", "--difficulty", "-1", "--seed", "1", "--out", sOut},
        {"--family", "rings", "--difficulty", "2x", "--seed", "1", "--out", sOut},
        {"--family", "rings", "--difficulty", "1.2.3", "--seed", "1", "--out", sOut},
        {"--family", "rings", "--difficulty", "nan", "--seed", "1", "--out", sOut},
        {"--family", "rings", "--difficulty", "2", "--seed", "-5", "--out", sOut},
        {"--family", "rings", "--difficulty", "2", "--seed", "0x10", "--out", sOut},
        {"--family", "rings", "--difficulty", "2", "--seed", "18446744073709551616", "--out", sOut},
        {"--family", "rings", "--difficulty", "2", "--seed", "1"},
        {"--family", "rings", "--difficulty", "2", "--seed", "1", "--out"},
        {"--family", "rings", "--difficulty", "2", "--seed", "1", "--out", sOut, "--fast"},
    };
    for (std::vector<std::string> asArguments : aasBad)
    {
        std::string sShown;
        for (const std::string& s : asArguments)
            sShown += " " + s;
        asArguments.insert(asArguments.begin(), "generate");
        std::string sOutput;
        EXPECT_EQ(RunTool(asArguments, sOutput), 2) << sShown << "\n" << sOutput;
        EXPECT_NE(sOutput.find("usage: zub-level"), std::string::npos) << sShown << "\n" << sOutput;
    }
    EXPECT_FALSE(std::filesystem::exists(sOut));
    std::filesystem::remove_all(sDir);
}

// What the library cannot do it says, with the candidates it tried: a difficulty outside what a family
// reaches within the candidates allowed, and requests it cannot take at all.
TEST(GenerateLevel, SaysWhyItGaveNoLevel)
{
    const std::string sDir = MakeTempDir();
    zublevel::CHeadlessGame cGame;
    // Spirals start near difficulty 2.
    zublevel::SGenRequest sRequest = Request("spirals", 0.0, 1, sDir);
    sRequest.iMaxCandidates = 1;
    zublevel::SGenerated sGen;
    std::string sError;
    EXPECT_FALSE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError));
    EXPECT_NE(sError.find("too far from 0.00"), std::string::npos) << sError;
    EXPECT_EQ(sGen.iCandidates, 1);
    EXPECT_FALSE(std::filesystem::exists(sRequest.sScratchPath));

    sRequest.sFamily = "Rings";
    EXPECT_FALSE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError));
    EXPECT_NE(sError.find("unknown family"), std::string::npos) << sError;
    sRequest.sFamily = "rings";
    sRequest.dDifficulty = -0.5;
    EXPECT_FALSE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError));
    EXPECT_EQ(sGen.iCandidates, 0);
    std::filesystem::remove_all(sDir);
}

// The mix adds the sounds that play together: the voice alone, seven guns and a reverse on one clock
// below full scale, an eighth gun past it (where curtains once went).
TEST(GenerateLevel, TheMixAddsTheSoundsThatPlayTogether)
{
    const std::string sDir = MakeTempDir();
    zublevel::CHeadlessGame cGame;
    int aiLoudest[3] = {};
    const int aiGuns[3] = {0, 7, 8};
    for (int i = 0; i < 3; ++i)
    {
        std::string sLevel = "timer clock 20 100 3.00 10\n";
        for (int g = 0; g < aiGuns[i]; ++g)
            sLevel += "turret g" + std::to_string(g) + " " + std::to_string(40 + 57 * g) +
                      " 620 1.00 3\nlink clock g" + std::to_string(g) + "\n";
        if (aiGuns[i] > 0)
            sLevel += "reverse sway 240 300\nlink clock sway\n";
        const std::string sPath = sDir + "/guns" + std::to_string(aiGuns[i]) + ".txt";
        std::ofstream(sPath, std::ios::binary) << sLevel;
        std::string sError;
        aiLoudest[i] = zublevel::LoudestMoment(cGame, sPath, sError);
        ASSERT_GT(aiLoudest[i], 0) << sError;
    }
    EXPECT_LT(aiLoudest[0], aiLoudest[1]);
    EXPECT_LT(aiLoudest[1], zublevel::kiGenMixFullScale);
    EXPECT_GE(aiLoudest[2], zublevel::kiGenMixFullScale);
    std::filesystem::remove_all(sDir);
}

// A candidate the panel's best player passes too little of is refused like one not proven, whatever its
// difficulty, and the reason names the panel; a window on the panel's mean is kept.
TEST(GenerateLevel, RefusesWhatThePanelCannotPass)
{
    const std::string sDir = MakeTempDir();
    zublevel::CHeadlessGame cGame;
    zublevel::SGenRequest sRequest = Request("rings", 1.0, 1, sDir);
    sRequest.iMaxCandidates = 1;
    sRequest.dPanelFloor = 1.01;
    zublevel::SGenerated sGen;
    std::string sError;
    EXPECT_FALSE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError));
    EXPECT_NE(sError.find("the panel's best player passed"), std::string::npos) << sError;

    sRequest.sFamily = "curtains";
    sRequest.dDifficulty = 3.0;
    sRequest.dPanelFloor = 0.2;
    sRequest.dPanelLow = 0.3;
    sRequest.dPanelHigh = 0.6;
    sRequest.iMaxCandidates = zublevel::kiGenMaxCandidates;
    ASSERT_TRUE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError)) << sError;
    EXPECT_GE(sGen.sProof.sReaction.dMean, 0.3);
    EXPECT_LE(sGen.sProof.sReaction.dMean, 0.6);
    std::filesystem::remove_all(sDir);
}

// A level asked to stay apart from another is not given out like it: the same request with its own
// level to keep apart from gives another, and names the level most alike.
TEST(GenerateLevel, KeepsApartFromTheLevelsItIsGiven)
{
    const std::string sDir = MakeTempDir();
    zublevel::CHeadlessGame cGame;
    zublevel::SGenRequest sRequest = Request("bursts", 1.0, 2, sDir);
    zublevel::SGenerated sFirst, sSecond;
    std::string sError;
    ASSERT_TRUE(zublevel::GenerateLevel(cGame, sRequest, sFirst, sError)) << sError;
    EXPECT_LE(sFirst.dAlike, zublevel::kdGenMostAlike);
    EXPECT_EQ(sFirst.sAlike.rfind("Levels/Level", 0), 0u) << sFirst.sAlike;
    const std::string sLevel = sDir + "/first.txt";
    std::ofstream(sLevel, std::ios::binary) << sFirst.sScript;
    sRequest.asApart = {sLevel};
    ASSERT_TRUE(zublevel::GenerateLevel(cGame, sRequest, sSecond, sError)) << sError;
    EXPECT_NE(sSecond.sScript, sFirst.sScript);
    EXPECT_LE(sSecond.dAlike, zublevel::kdGenMostAlike);
    EXPECT_GT(sSecond.iCandidates, sFirst.iCandidates);
    sRequest.asApart = {sDir + "/missing.txt"};
    EXPECT_FALSE(zublevel::GenerateLevel(cGame, sRequest, sSecond, sError));
    EXPECT_NE(sError.find("missing.txt"), std::string::npos) << sError;
    std::filesystem::remove_all(sDir);
}

// Requests at the top of what a family is said to reach are made, for a seed the reach was not measured
// with: the three families that once failed from 4 on.
TEST(GenerateLevel, MakesRequestsAtTheTopOfAFamilysReach)
{
    const std::string sDir = MakeTempDir();
    zublevel::CHeadlessGame cGame;
    const struct
    {
        const char* szFamily;
        double dTop;
    } asCases[] = {{"rings", 9.0}, {"spirals", 7.0}, {"finales", 5.0}};
    for (const auto& c : asCases)
    {
        const zublevel::SGenRequest sRequest = Request(c.szFamily, c.dTop, 11, sDir);
        zublevel::SGenerated sGen;
        std::string sError;
        EXPECT_TRUE(zublevel::GenerateLevel(cGame, sRequest, sGen, sError)) << c.szFamily << ": " << sError;
    }
    std::filesystem::remove_all(sDir);
}
