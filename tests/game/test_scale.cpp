// SPDX-License-Identifier: Zlib
// The window scaled: whole factors, and full screen filled by any factor.
#include "playertest.h"

#include "ckivwindow.h"
#include "sdl/kivplatform_internal.h"

#include <algorithm>

// Bright red pixels in a column of the window, as the player sees it.
static int RedRunInColumn(int iX, int iHeight, int& riFirst)
{
    int iCount = 0;
    riFirst = -1;
    for (int y = 0; y < iHeight; ++y)
        if (Red(gpDevice->RetCapturedWindowPixel(iX, y)) > 200 &&
            Green(gpDevice->RetCapturedWindowPixel(iX, y)) < 50)
        {
            if (riFirst < 0)
                riFirst = y;
            ++iCount;
        }
    return iCount;
}

// Full screen fills the screen by any factor (the headless desktop here, 1024 by 768, takes 1.2),
// smoothly: always with scale=fit, and with whole factors too where no factor of 2 fits, as here.
TEST_F(Player, FitFillsTheScreen)
{
    const struct
    {
        const char* szWord;
        bool bFit;
        const char* szSaved;
    } asCases[] = {{"scale=fit", true, "fit = 1"}, {"scale=1", true, "fit = 0"}};
    for (const auto& c : asCases)
    {
        const char* aszWords[] = {"zub", c.szWord};
        KivReadCommandLine(2, aszWords);
        EngineHarness cEngine;
        kivplat::SetFullScreen(true);
        cEngine.Frame();
        int iW = 0, iH = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(kivplat::RetMainWindowHandle()), &iW, &iH);
        int iLeft = 0, iTop = 0, iShownW = 0, iShownH = 0;
        kivplat::RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
        float fFit = std::min(static_cast<float>(iW) / 480.0f, static_cast<float>(iH) / 640.0f);
        int iWhole = std::min(iW / 480, iH / 640);
        EXPECT_EQ(iShownW, c.bFit ? static_cast<int>(480.0f * fFit) : 480 * iWhole) << c.szWord << iW;
        EXPECT_EQ(iShownH, c.bFit ? static_cast<int>(640.0f * fFit) : 640 * iWhole) << c.szWord << iH;
#ifndef _WIN32
        // Wine's headless window keeps its size in full screen.
        EXPECT_EQ(iShownW, c.bFit ? 576 : 480) << c.szWord;
#endif
        EXPECT_NE(Read(UserFile("settings.txt")).find(c.szSaved), std::string::npos) << c.szWord;
    }
}

TEST_F(Player, ScaledWindowsShowTheFieldAsOnePicture)
{
    const char* aszWords[] = {"zub", "scale=2"};
    KivReadCommandLine(2, aszWords);
    EngineHarness cEngine;
    int iW = 0, iH = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(kivplat::RetMainWindowHandle()), &iW, &iH);
    EXPECT_EQ(iW, 960);
    EXPECT_EQ(iH, 1280);
    EXPECT_NE(Read(UserFile("settings.txt")).find("scale = 2"), std::string::npos) << "remembered";

    // A red bar of the field, 4 pixels high from y = 100, comes out 8 high from y = 200.
    CKivSystem* pcSystem = cEngine.System();
    IKivRenderTreeRef pcTree = pcSystem->CreateRenderTree();
    pcSystem->SetActiveRenderTree(pcTree);
    pcSystem->SetClearColour(gcColourBlack);
    IKivLineRef pcLine = pcSystem->CreateLine(CKivVector2(100.0f, 102.0f), CKivVector2(300.0f, 102.0f), 0);
    pcLine->SetThickness(4.0f);
    pcLine->SetColour(gcColourRed);
    pcTree->AddRenderObject(pcLine);
    cEngine.Frame();
    int iFirst = 0;
    EXPECT_EQ(RedRunInColumn(400, 1280, iFirst), 8);
    EXPECT_EQ(iFirst, 200);
    EXPECT_EQ(Red(cEngine.Pixel(200, 100)), 255) << "the frame itself stays at the field's size";

    // Full screen on the desktop (the headless display is 1024 by 768): no factor of 2 fits, so the
    // field fills its height, centred.
    kivplat::SetFullScreen(true);
    cEngine.Frame();
    SDL_GetWindowSize(static_cast<SDL_Window*>(kivplat::RetMainWindowHandle()), &iW, &iH);
    int iLeft = 0, iTop = 0, iShownW = 0, iShownH = 0;
    kivplat::RetAreaOnScreen(iLeft, iTop, iShownW, iShownH);
    EXPECT_TRUE(kivplat::RetIsFullScreen());
    EXPECT_EQ(iShownH, iH);
    EXPECT_EQ(iLeft, (iW - iShownW) / 2);
    EXPECT_EQ(gpDevice->RetCapturedWindowPixel(iLeft / 2, iH / 2) & 0xFFFFFF, 0u) << "black around";
    pcSystem->DestroyLine(pcLine);
}

// Where the field shows: whole factors in a window, fit in full screen or maximised where no factor of 2
// fits (1920 by 1080 gives 810 by 1080), whole factors again where one does.
TEST(Placement, FullScreenAndMaximisedFillTheScreen)
{
    const struct
    {
        int iOutW, iOutH;
        bool bFills, bFit;
        SDL_Rect sWanted;
    } asCases[] = {
        {1920, 1080, true, false, {555, 0, 810, 1080}},  {1920, 1080, false, false, {720, 220, 480, 640}},
        {2560, 1440, true, false, {800, 80, 960, 1280}}, {2560, 1440, true, true, {740, 0, 1080, 1440}},
        {480, 640, true, false, {0, 0, 480, 640}},
    };
    for (const auto& c : asCases)
    {
        kivplat::SetFitToOutput(c.bFit);
        SDL_Rect s = kivplat::PlaceArea(c.iOutW, c.iOutH, 480, 640, c.bFills);
        EXPECT_EQ(s.x, c.sWanted.x) << c.iOutW << "x" << c.iOutH << " fills " << c.bFills;
        EXPECT_EQ(s.y, c.sWanted.y) << c.iOutW << "x" << c.iOutH << " fills " << c.bFills;
        EXPECT_EQ(s.w, c.sWanted.w) << c.iOutW << "x" << c.iOutH << " fills " << c.bFills;
        EXPECT_EQ(s.h, c.sWanted.h) << c.iOutW << "x" << c.iOutH << " fills " << c.bFills;
    }
    kivplat::SetFitToOutput(false);
}
