// SPDX-License-Identifier: Zlib
// What the renderers behind a real display draw, against SDL's software renderer. Needs a display:
// ctest runs it under Xvfb (renderers_xvfb), where OpenGL is Mesa's CPU rasteriser; without one the
// cases skip.
#include "kivharness.h"
#include "kivtest.h"

#include "ckivwindow.h"
#include "ikivrenderobject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
bool RetHasDisplay()
{
    const char* szDriver = getenv("SDL_VIDEODRIVER");
    return !(szDriver && (strcmp(szDriver, "dummy") == 0 || strcmp(szDriver, "offscreen") == 0));
}

struct SLine
{
    float afEnds[4];
    float fThickness;
    int bExtend;
    CKivColour cColour;
};

// Frames of lines, each frame every pixel of the field, drawn by the renderer the engine picks.
std::vector<std::vector<uint32_t>> DrawFrames(const std::vector<std::vector<SLine>>& aaFrames,
                                              bool& rbTriangles)
{
    std::vector<std::vector<uint32_t>> aaPixels;
    EngineHarness cEngine;
    CKivSystem* pcSystem = cEngine.System();
    rbTriangles = gpDevice && gpDevice->RetDrawsTriangles();
    if (!gpDevice)
        return aaPixels;
    IKivRenderTreeRef pcTree = pcSystem->CreateRenderTree();
    pcSystem->SetActiveRenderTree(pcTree);
    for (const std::vector<SLine>& asLines : aaFrames)
    {
        std::vector<IKivLineRef> apLines;
        for (const SLine& s : asLines)
        {
            IKivLineRef pcLine = pcSystem->CreateLine();
            pcLine->SetPoints(s.afEnds[0], s.afEnds[1], s.afEnds[2], s.afEnds[3]);
            pcLine->SetThickness(s.fThickness);
            pcLine->SetExtendEnds(s.bExtend);
            pcLine->SetColour(s.cColour);
            pcTree->AddRenderObject(pcLine);
            apLines.push_back(pcLine);
        }
        cEngine.Frame();
        std::vector<uint32_t> aiFrame(480 * 640);
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 480; ++x)
                aiFrame[static_cast<size_t>(y) * 480 + x] = cEngine.Pixel(x, y);
        aaPixels.push_back(std::move(aiFrame));
        for (IKivLineRef pcLine : apLines)
            pcSystem->DestroyLine(pcLine);
    }
    pcSystem->DestroyRenderTree(pcTree);
    return aaPixels;
}
} // namespace

// Lines of every width and slant, whole, cut by the field's edges, ending on halves and quarters of a
// pixel: OpenGL fills the very pixels the software renderer fills. The colours are opaque, as blending's
// last bit of rounding is each renderer's own.
TEST(Renderers, LinesCoverTheSamePixels)
{
#ifdef _WIN32
    GTEST_SKIP() << "the software renderer draws in a forked child, and Windows has no fork";
#endif
    if (!RetHasDisplay())
        GTEST_SKIP() << "needs a display (ctest runs this under Xvfb as renderers_xvfb)";
    std::mt19937 cRandom(20261215);
    auto Uniform = [&](float fLow, float fHigh)
    { return std::uniform_real_distribution<float>(fLow, fHigh)(cRandom); };
    std::vector<std::vector<SLine>> aaFrames;
    for (int iFrame = 0; iFrame < 40; ++iFrame)
    {
        std::vector<SLine> asLines;
        for (int i = 0; i < 40; ++i)
        {
            SLine s;
            for (int k = 0; k < 4; ++k)
            {
                float f = Uniform(-100.0f, k % 2 ? 740.0f : 580.0f);
                // Some ends on the pixel grid's halves and quarters, where edges cross centres exactly.
                if (iFrame % 3 == 1)
                    f = static_cast<float>(static_cast<int>(f * 4.0f)) / 4.0f;
                s.afEnds[k] = f;
            }
            if (iFrame % 4 == 2) // near level and near upright
                s.afEnds[3] = s.afEnds[1] + Uniform(-3.0f, 3.0f);
            if (iFrame % 4 == 3)
                s.afEnds[2] = s.afEnds[0] + Uniform(-3.0f, 3.0f);
            s.fThickness = i % 5 == 0 ? Uniform(0.2f, 1.5f) : Uniform(1.0f, 14.0f);
            s.bExtend = i % 2;
            s.cColour = CKivColour(1.0f, Uniform(0.1f, 1.0f), Uniform(0.1f, 1.0f), Uniform(0.1f, 1.0f));
            asLines.push_back(s);
        }
        aaFrames.push_back(asLines);
    }

    // SDL's X11 video does not come up twice in one process: the software renderer draws in a child.
    std::vector<std::vector<uint32_t>> aaSoftware;
#ifndef _WIN32
    std::string sFile = MakeTempDir() + "/software";
    pid_t iChild = fork();
    ASSERT_GE(iChild, 0);
    if (iChild == 0)
    {
        KivTestSetEnv("KIV_RENDERER", "software", true);
        bool bTriangles = true;
        std::vector<std::vector<uint32_t>> aaPixels = DrawFrames(aaFrames, bTriangles);
        FILE* pFile = fopen(sFile.c_str(), "wb");
        bool bOk = pFile && !bTriangles && aaPixels.size() == aaFrames.size();
        for (size_t i = 0; bOk && i < aaPixels.size(); ++i)
            bOk = fwrite(aaPixels[i].data(), 4, aaPixels[i].size(), pFile) == aaPixels[i].size();
        bOk = pFile && fclose(pFile) == 0 && bOk;
        _exit(bOk ? 0 : 1);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(iChild, &iStatus, 0), iChild);
    ASSERT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << "the software renderer's run failed";
    aaSoftware.assign(aaFrames.size(), std::vector<uint32_t>(480 * 640));
    FILE* pFile = fopen(sFile.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    for (std::vector<uint32_t>& ai : aaSoftware)
        ASSERT_EQ(fread(ai.data(), 4, ai.size(), pFile), ai.size());
    fclose(pFile);
#endif

    bool bTriangles = false;
    std::vector<std::vector<uint32_t>> aaDisplayed = DrawFrames(aaFrames, bTriangles);
    ASSERT_TRUE(bTriangles) << "the display's renderer is SDL's software one: nothing to compare";
    ASSERT_EQ(aaDisplayed.size(), aaFrames.size());
    for (size_t iFrame = 0; iFrame < aaFrames.size(); ++iFrame)
    {
        int iDiffering = 0, iFirst = -1;
        for (size_t i = 0; i < aaSoftware[iFrame].size(); ++i)
            if (aaDisplayed[iFrame][i] != aaSoftware[iFrame][i])
                iFirst = iDiffering++ == 0 ? static_cast<int>(i) : iFirst;
        EXPECT_EQ(iDiffering, 0) << "frame " << iFrame << ", first at (" << iFirst % 480 << ", "
                                 << iFirst / 480 << "): " << std::hex
                                 << (iFirst < 0 ? 0 : aaDisplayed[iFrame][iFirst])
                                 << " where the software renderer has "
                                 << (iFirst < 0 ? 0 : aaSoftware[iFrame][iFirst]);
    }
}
