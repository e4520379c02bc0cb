// SPDX-License-Identifier: Zlib
// The generator's command line: words split from the input at zero bytes are refused with a reason,
// or read as a request within its bounds, and the game's own requests are always read as asked.
#include "fuzzsupport.h"

#include "endless.h"
#include "levelgen.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zubfuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* piData, size_t iSize)
{
    std::vector<std::string> asWords = {"zub-level", "generate"};
    std::string sWord;
    for (size_t i = 0; i < iSize; ++i)
        if (piData[i] == 0)
            asWords.push_back(sWord), sWord.clear();
        else
            sWord += static_cast<char>(piData[i]);
    asWords.push_back(sWord);
    zublevel::SGenWords sWords;
    std::string sWhy;
    const int iRead = zublevel::ReadGenerateWords(asWords, 2, sWords, sWhy);
    if (iRead != 0 && (iRead != 2 || sWhy.empty()))
        abort();
    if (iRead == 0 && (zublevel::GenFamilyIndex(sWords.sFamily) < 0 || !(sWords.dDifficulty >= 0.0) ||
                       sWords.dDifficulty > zublevel::kdGenMaxDifficulty || sWords.sOut.empty()))
        abort();

    // The words an endless run gives, from a run seed, level and try the input picks.
    uint64_t iBits = 0;
    for (size_t i = 0; i < iSize && i < 8; ++i)
        iBits = iBits << 8 | piData[i];
    const int iRunSeed = static_cast<int>(iBits % (kiEndlessMaxSeed + 1ull));
    const int iLevel = 1 + static_cast<int>((iBits >> 32) % 999999);
    const int iTry = static_cast<int>((iBits >> 60) % kiEndlessTries);
    const SEndlessRequest sRequest = Endless_Request(iRunSeed, iLevel, iTry);
    std::vector<std::string> asGame = Endless_ToolArguments(sRequest, "Level001.txt");
    asGame.insert(asGame.begin(), "zub-level");
    if (zublevel::ReadGenerateWords(asGame, 2, sWords, sWhy) != 0 || sWords.sFamily != sRequest.szFamily ||
        sWords.iSeed != sRequest.iSeed ||
        static_cast<int>(sWords.dDifficulty * 10.0 + 0.5) != sRequest.iTenths ||
        static_cast<int>(sWords.dPanelLow * 100.0 + 0.5) != sRequest.iPanelLow ||
        static_cast<int>(sWords.dPanelHigh * 100.0 + 0.5) != sRequest.iPanelHigh)
        abort();
    return 0;
}
