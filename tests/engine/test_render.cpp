// SPDX-License-Identifier: Zlib
// Rendering on the software renderer, read back as pixels: sprites, lines, texts, trees, handles,
// textures.
#include "kivharness.h"
#include "kivtest.h"

#include "ckivrendermanager.h"
#include "ckivrendertree.h"
#include "ckivsprite.h"
#include "ckivtext.h"
#include "kivlog.h"
#include "ckivtexturemanager.h"
#include "ckivwindow.h"
#include "kivhandlestorage.h"
#include "platform/kivfont.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A bitmap file of any depth; pixels as 0xRRGGBB, row 0 at the top. Depths below 24 use a palette
// of the distinct colours (at most 2, 16 or 256).
static std::string WriteBMP(const std::string& sName, int iW, int iH, int iBits,
                            const std::vector<uint32_t>& aiPixels)
{
    // The palette holds each distinct colour once, in order of first appearance. There must be no
    // more than 1 << iBits of them: the space reserved for it below has exactly that many entries,
    // and a further one would be written over the first pixel row.
    std::vector<uint32_t> aiPalette;
    if (iBits <= 8)
        for (uint32_t c : aiPixels)
        {
            bool bFound = false;
            for (uint32_t p : aiPalette)
                bFound |= p == c;
            if (!bFound)
                aiPalette.push_back(c);
        }
    // BMP rows are padded to a multiple of 4 bytes, so the bit count is rounded up to whole 32-bit
    // words. A row of 7 pixels at 4 bits has 28 bits: (28 + 31) / 32 = 1 word, 4 bytes. At 24
    // bits, 5 pixels make 120 bits, which gives 4 words, 16 bytes.
    int iRowBytes = ((iW * iBits + 31) / 32) * 4;
    // The palette is written at full size, 4 bytes for each possible index, even when fewer
    // colours are in use: 8 bytes at 1 bit, 1024 at 8 bits. The unused entries stay zero.
    int iPaletteBytes = iBits <= 8 ? (1 << iBits) * 4 : 0;
    int iOffset = 14 + 40 + iPaletteBytes;
    std::vector<uint8_t> aData(static_cast<size_t>(iOffset + iRowBytes * iH), 0);
    // Stores the bytes lowest first, as the format wants, whatever the byte order of the machine.
    auto Put32 = [&](int i, uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            aData[i + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    aData[0] = 'B';
    aData[1] = 'M';
    // File size, offset of the pixels, size of the info header, width, height, planes and depth.
    // Fields not set here stay zero from the buffer's start value, among them the compression
    // field, where zero means plain pixels.
    Put32(2, static_cast<uint32_t>(aData.size()));
    Put32(10, static_cast<uint32_t>(iOffset));
    Put32(14, 40);
    Put32(18, static_cast<uint32_t>(iW));
    Put32(22, static_cast<uint32_t>(iH));
    aData[26] = 1;
    aData[28] = static_cast<uint8_t>(iBits);
    // Written low byte first, 0xRRGGBB becomes blue, green, red, zero, which is the order of a BMP
    // palette entry.
    for (size_t i = 0; i < aiPalette.size(); ++i)
        Put32(54 + static_cast<int>(i) * 4, aiPalette[i]);
    for (int y = 0; y < iH; ++y)
    {
        // A positive height means that the file stores its rows from the bottom up, so row 0 of
        // the input goes to the last row of the file.
        uint8_t* pRow = &aData[iOffset + (iH - 1 - y) * iRowBytes];
        for (int x = 0; x < iW; ++x)
        {
            uint32_t c = aiPixels[y * iW + x];
            if (iBits == 24 || iBits == 32)
            {
                int iBytes = iBits / 8;
                pRow[x * iBytes + 0] = c & 0xFF;
                pRow[x * iBytes + 1] = (c >> 8) & 0xFF;
                pRow[x * iBytes + 2] = (c >> 16) & 0xFF;
                if (iBits == 32)
                    pRow[x * 4 + 3] = 0xFF;
                continue;
            }
            int iIndex = 0;
            // The search needs no bound, as the first loop put each colour of aiPixels into the
            // palette.
            while (aiPalette[iIndex] != c)
                ++iIndex;
            // Indices are packed from the high bits down. At 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 8 - 4 - 4 = 0; at 1 bit, pixel 3 is shifted by 8 - 1 - 3 = 4. OR is
            // enough to store them because the buffer starts as zeros.
            int iBit = x * iBits;
            pRow[iBit / 8] |= static_cast<uint8_t>(iIndex << (8 - iBits - iBit % 8));
        }
    }
    // The directory is made on the first call and shared by later ones in the process, so a name
    // used twice overwrites the earlier file.
    static std::string sDir = MakeTempDir();
    std::string sPath = sDir + "/" + sName;
    FILE* pFile = fopen(sPath.c_str(), "wb");
    fwrite(aData.data(), 1, aData.size(), pFile);
    fclose(pFile);
    return sPath;
}

static std::string SolidBMP(const std::string& sName, int iW, int iH, uint32_t iColour)
{
    return WriteBMP(sName, iW, iH, 24, std::vector<uint32_t>(static_cast<size_t>(iW * iH), iColour));
}

// Gives each test an engine of its own with an empty active tree over black. The Add helpers put
// objects straight into that tree, so they show at the next Frame, and Lit and LitBox then read
// the result back.
class Render : public testing::Test
{
  protected:
    // Has to stay above mpcSystem, whose initialiser calls it: members are initialised in the
    // order of their declaration.
    EngineHarness mcEngine;
    CKivSystem* mpcSystem = mcEngine.System();
    IKivRenderTreeRef mpcTree = nullptr;

    void SetUp() override
    {
        mpcTree = mpcSystem->CreateRenderTree();
        mpcSystem->SetActiveRenderTree(mpcTree);
        // Lit takes anything that is not black as drawn, so the background has to be black
        // wherever LitBox is used.
        mpcSystem->SetClearColour(gcColourBlack);
    }
    IKivSpriteRef AddSprite(const std::string& sFile, float fX, float fY, int iAlignment)
    {
        IKivSpriteRef pcSprite =
            mpcSystem->CreateSprite(CKivVector2(fX, fY), iAlignment, mpcSystem->LoadTexture(sFile.c_str()));
        mpcTree->AddRenderObject(pcSprite);
        return pcSprite;
    }
    IKivLineRef AddLine(float fX1, float fY1, float fX2, float fY2, float fThickness, int bExtend)
    {
        IKivLineRef pcLine = mpcSystem->CreateLine(CKivVector2(fX1, fY1), CKivVector2(fX2, fY2), bExtend);
        pcLine->SetThickness(fThickness);
        mpcTree->AddRenderObject(pcLine);
        return pcLine;
    }
    // The mask drops the alpha byte, as an opaque black pixel is 0xFF000000 and would otherwise
    // count as lit.
    bool Lit(int iX, int iY) { return (mcEngine.Pixel(iX, iY) & 0xFFFFFF) != 0; }
    // Bounding box of the lit pixels: left, top, right and bottom, inclusive.
    void LitBox(int& iL, int& iT, int& iR, int& iB)
    {
        // With nothing lit these start values remain, so tests for an empty picture check that iR
        // is -1.
        iL = iT = 1 << 30;
        iR = iB = -1;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 480; ++x)
                if (Lit(x, y))
                {
                    iL = std::min(iL, x);
                    iR = std::max(iR, x);
                    iT = std::min(iT, y);
                    iB = std::max(iB, y);
                }
    }
};

TEST_F(Render, SpriteCoverageByAlignment)
{
    std::string sFile = SolidBMP("white32x16.bmp", 32, 16, 0xFFFFFF);
    const struct
    {
        // The sprite is 32 by 16 at (100, 50). Alignment 5 centres it, so its left edge is 100 -
        // 16 = 84 and its top 50 - 8 = 42. 0 puts its top-left corner on the position, and 10 its
        // bottom-right one, which gives 100 - 32 = 68 and 50 - 16 = 34.
        int iAlignment, iL, iT, iR, iB;
    } asCases[] = {{5, 84, 42, 115, 57}, {0, 100, 50, 131, 65}, {10, 68, 34, 99, 49}};
    IKivSpriteRef pcSprite = AddSprite(sFile, 100.0f, 50.0f, 5);
    for (const auto& c : asCases)
    {
        pcSprite->SetAlignment(c.iAlignment);
        mcEngine.Frame();
        int iL, iT, iR, iB;
        LitBox(iL, iT, iR, iB);
        EXPECT_EQ(iL, c.iL) << c.iAlignment;
        EXPECT_EQ(iT, c.iT) << c.iAlignment;
        EXPECT_EQ(iR, c.iR) << c.iAlignment;
        EXPECT_EQ(iB, c.iB) << c.iAlignment;
    }
    pcSprite->SetAlignment(5);
    // Centred, the sprite reaches from 84 to 116 and from 42 to 58. Its far corner still counts as
    // inside, though the last pixels drawn are 115 and 57; half a unit further is outside.
    EXPECT_TRUE(pcSprite->RetIsPointInside(CKivVector2(116.0f, 58.0f), true));
    EXPECT_FALSE(pcSprite->RetIsPointInside(CKivVector2(116.5f, 50.0f), true));

    // A 5 by 5 texture aligned top-left at (10, 10) spans 9.5 to 14.5: pixels 10 to 14.
    pcSprite->SetPosition(10.0f, 10.0f);
    pcSprite->SetAlignment(0);
    pcSprite->SetTexture(mpcSystem->LoadTexture(SolidBMP("white5.bmp", 5, 5, 0xFFFFFF).c_str()));
    mcEngine.Frame();
    int iL, iT, iR, iB;
    LitBox(iL, iT, iR, iB);
    EXPECT_EQ(iL, 10);
    EXPECT_EQ(iT, 10);
    EXPECT_EQ(iR, 14);
    EXPECT_EQ(iB, 14);
}

TEST_F(Render, RotationMirrorAlphaAndMagenta)
{
    // Top row red, the rest green, a magenta pixel in the middle.
    std::vector<uint32_t> aiPixels(32 * 16, 0x00FF00);
    for (int x = 0; x < 32; ++x)
        aiPixels[x] = 0xFF0000;
    // Row 8, column 16. With the sprite's corner at (84, 42) this pixel lands on (100, 50), where
    // the transparency check below reads it.
    aiPixels[8 * 32 + 16] = 0xFF00FF;
    std::string sFile = WriteBMP("marked.bmp", 32, 16, 24, aiPixels);
    IKivSpriteRef pcSprite = AddSprite(sFile, 100.0f, 50.0f, 5);

    // A quarter turn clockwise: 16 wide and 32 tall, the top edge facing right.
    pcSprite->SetRotation(static_cast<float>(kdPi / 2));
    mcEngine.Frame();
    int iL, iT, iR, iB;
    LitBox(iL, iT, iR, iB);
    EXPECT_EQ(iR - iL + 1, 16);
    EXPECT_EQ(iB - iT + 1, 32);
    // The red top row has become the rightmost column and the bottom row the leftmost, which a
    // turn the other way would swap.
    EXPECT_EQ(Red(mcEngine.Pixel(iR, 50)), 255);
    EXPECT_EQ(Green(mcEngine.Pixel(iL, 50)), 255);

    // Mirrored about the pivot: the sprite covers the same place, the marked row stays on top.
    pcSprite->SetRotation(0.0f);
    pcSprite->SetScale(-1.0f, 1.0f);
    mcEngine.Frame();
    LitBox(iL, iT, iR, iB);
    EXPECT_EQ(iL, 84);
    EXPECT_EQ(iR, 115);
    EXPECT_EQ(Red(mcEngine.Pixel(100, 42)), 255);
    // The hit test has to cope with the negative scale as well: a point just inside the top-left
    // corner must still be found.
    EXPECT_TRUE(pcSprite->RetIsPointInside(CKivVector2(85.0f, 43.0f), true));

    // Magenta is transparent: the clear colour shows through.
    pcSprite->SetScale(1.0f, 1.0f);
    // Colour components go alpha, red, green, blue, so this is opaque blue and the pixel reads
    // 0x0000FF.
    mpcSystem->SetClearColour(CKivColour(1.0f, 0.0f, 0.0f, 1.0f));
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(84 + 16, 42 + 8) & 0xFFFFFF, 0x0000FFu);

    // Alpha 0.2 fades the texture to a fifth over black; a colour change needs no matrix rebuild.
    mpcSystem->SetClearColour(gcColourBlack);
    pcSprite->SetColour(CKivColour(0.2f, 1.0f, 1.0f, 1.0f));
    // Checked before the next Frame, as drawing could clear the flag and hide that the colour
    // change had set it.
    EXPECT_FALSE(pcSprite->mpcObject->mbTransformChanged);
    mcEngine.Frame();
    // 0.2 * 255 is 51; the margin of 1 leaves room for rounding in the blend.
    EXPECT_NEAR(Green(mcEngine.Pixel(100, 55)), 50, 1);
    EXPECT_EQ(Red(mcEngine.Pixel(100, 55)), 0);
}

TEST_F(Render, LineBands)
{
    const struct
    {
        // A line covers half its thickness on either side: 4 about y = 100 runs from 98 to 102,
        // rows 98 to 101. Extended ends add the same half at each end, so 10 to 110 becomes 8 to
        // 112, columns 8 to 111. Lines that leave the field are cut to it.
        float x1, y1, x2, y2, fThick;
        int bExtend, iL, iT, iR, iB;
    } asCases[] = {
        {10, 100, 110, 100, 4, 0, 10, 98, 109, 101},
        {110, 100, 10, 100, 4, 0, 10, 98, 109, 101}, // the band is symmetric
        {10, 100, 110, 100, 4, 1, 8, 98, 111, 101},
        {0, 320, 480, 320, 480, 0, 0, 80, 479, 559},
        {240, 0, 240, 640, 480, 0, 0, 0, 479, 639},
        // Ends far outside the target, as links between far-apart objects give.
        {-1e12f, 100, 1e12f, 100, 4, 0, 0, 98, 479, 101},
        {240, -1e15f, 240, 1e15f, 2, 1, 239, 0, 240, 639},
    };
    // One line serves all the cases, so each setter has to take effect on a line that has been
    // drawn before.
    IKivLineRef pcLine = AddLine(0, 0, 0, 0, 1, 0);
    for (const auto& c : asCases)
    {
        pcLine->SetPoints(c.x1, c.y1, c.x2, c.y2);
        pcLine->SetThickness(c.fThick);
        pcLine->SetExtendEnds(c.bExtend);
        mcEngine.Frame();
        int iL, iT, iR, iB;
        LitBox(iL, iT, iR, iB);
        EXPECT_EQ(iL, c.iL) << c.x1 << " " << c.fThick;
        EXPECT_EQ(iT, c.iT) << c.x1 << " " << c.fThick;
        EXPECT_EQ(iR, c.iR) << c.x1 << " " << c.fThick;
        EXPECT_EQ(iB, c.iB) << c.x1 << " " << c.fThick;
    }
    // Coinciding points draw nothing (and nothing non-finite reaches the device).
    pcLine->SetPoints(50, 50, 50, 50);
    mcEngine.Frame();
    int iL, iT, iR, iB;
    LitBox(iL, iT, iR, iB);
    EXPECT_EQ(iR, -1);
    // SetPoints and SetStart with SetEnd give the same line; only the colour changes, and it shows.
    pcLine->SetStart(10, 100);
    pcLine->SetEnd(110, 100);
    pcLine->SetThickness(4);
    pcLine->SetColour(gcColourRed);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(50, 99) & 0xFFFFFF, 0xFF0000u);
}

// Smooth motion draws what moved in the last step between its two step places; what jumped, what just
// came into view and what moved since the step are drawn where they stand, and so is all without it.
TEST_F(Render, SmoothMotionDrawsBetweenTheLastTwoSteps)
{
    // The sprite lies near y = 300 and the line at y = 100, so each can be looked for in its own
    // band of rows.
    IKivSpriteRef pcSprite = AddSprite(SolidBMP("white8.bmp", 8, 8, 0xFFFFFF), 100.0f, 300.0f, 5);
    IKivLineRef pcLine = AddLine(100, 100, 200, 100, 4, 0);
    // Finds the first lit pixel from the top, which is the left end of the top row for these
    // upright shapes. The break leaves only the inner loop; the test on iL ends the outer one.
    // With nothing lit both results stay -1.
    auto Box = [&](int& iL, int& iT, int iFromY, int iToY)
    {
        iL = iT = -1;
        for (int y = iFromY; y < iToY && iL < 0; ++y)
            for (int x = 0; x < 480; ++x)
                if (Lit(x, y))
                {
                    iL = x;
                    iT = y;
                    break;
                }
    };
    const struct
    {
        bool bSmooth;
        float fTo, fFraction;
        // The sprite is 8 wide and centred, so its left edge is its place less 4; the line's left
        // end is its place itself. Half way from 100 to 120 is 110, giving 106 and 110; a quarter
        // of the way is 105, giving 101 and 105.
        int iSpriteLeft, iLineLeft;
    } asCases[] = {
        {false, 120.0f, 0.5f, 116, 120}, // off: where it stands
        {true, 120.0f, 0.5f, 106, 110},  // half way from 100 to 120
        {true, 120.0f, 0.25f, 101, 105},
        {true, 120.0f, 1.0f, 116, 120},
        {true, 180.0f, 0.5f, 176, 180}, // a jump of 80: where it landed
    };
    for (const auto& c : asCases)
    {
        mpcSystem->SetSmoothMotion(c.bSmooth);
        // Each case sets both of its step places anew: 100 at the first EndStep, fTo at the
        // second. What the case before left behind is then older than the two steps that count.
        pcSprite->SetPosition(100.0f, 300.0f);
        pcLine->SetPoints(100, 100, 200, 100);
        mpcSystem->EndStep();
        pcSprite->SetPosition(c.fTo, 300.0f);
        pcLine->SetPoints(c.fTo, 100, c.fTo + 100, 100);
        mpcSystem->EndStep();
        mpcSystem->SetStepFraction(c.fFraction);
        mcEngine.Frame();
        int iL, iT;
        Box(iL, iT, 200, 400);
        EXPECT_EQ(iL, c.iSpriteLeft) << c.bSmooth << " " << c.fTo << " " << c.fFraction;
        Box(iL, iT, 0, 200);
        EXPECT_EQ(iL, c.iLineLeft) << c.bSmooth << " " << c.fTo << " " << c.fFraction;
    }
    // Moved after the step, or hidden at the step before: drawn where it stands.
    mpcSystem->SetStepFraction(0.5f);
    pcSprite->SetPosition(100.0f, 300.0f);
    mpcSystem->EndStep();
    pcSprite->SetPosition(120.0f, 300.0f);
    mpcSystem->EndStep();
    // This move comes after the last EndStep, so the two step places no longer describe the
    // sprite. It is drawn at 130, left edge 126, and not at 110 between the steps.
    pcSprite->SetPosition(130.0f, 300.0f);
    mcEngine.Frame();
    int iL, iT;
    Box(iL, iT, 200, 400);
    EXPECT_EQ(iL, 126);
    // The sprite is hidden while the step at 100 ends, so there is no seen place to start from. It
    // appears at 120, left edge 116; drawing between the steps would give 106.
    pcSprite->SetVisible(false);
    pcSprite->SetPosition(100.0f, 300.0f);
    mpcSystem->EndStep();
    pcSprite->SetVisible(true);
    pcSprite->SetPosition(120.0f, 300.0f);
    mpcSystem->EndStep();
    mcEngine.Frame();
    Box(iL, iT, 200, 400);
    EXPECT_EQ(iL, 116);
    mpcSystem->SetSmoothMotion(false);
}

TEST_F(Render, DrawOrderAndTrees)
{
    std::string sRed = SolidBMP("red.bmp", 20, 20, 0xFF0000);
    std::string sBlue = SolidBMP("blue.bmp", 20, 20, 0x0000FF);
    IKivSpriteRef pcBack = AddSprite(sRed, 100, 100, 5);
    IKivSpriteRef pcFront = AddSprite(sBlue, 100, 100, 5);
    // Higher layers are drawn first and lower ones over them, so despite its name pcBack starts on
    // top. Raising it to 300 puts it below layer 200.
    pcBack->SetLayer(0);
    pcFront->SetLayer(200);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0xFF0000u) << "layer 0 lies on top of layer 200";
    pcBack->SetLayer(300);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0x0000FFu);

    // A hidden object keeps its place; a hidden nested tree hides all of its members.
    pcFront->SetVisible(false);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0xFF0000u);
    pcFront->SetVisible(true);
    IKivRenderTreeRef pcNested = mpcSystem->CreateRenderTree();
    mpcTree->AddRenderObject(pcNested);
    // An object is in one tree at a time: adding it to the nested tree takes it out of mpcTree,
    // which is left with the nested tree as its one entry.
    pcNested->AddRenderObject(pcBack);
    pcNested->AddRenderObject(pcFront);
    EXPECT_EQ(mpcTree->mpcObject->mNumRenderObjects, 1);
    pcNested->SetVisible(false);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0u);
    pcNested->SetVisible(true);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0x0000FFu);

    // A tree cannot go into itself or into a tree it holds.
    {
        // Each refused call reports one assert. Both counts must stay as they were, so a refusal
        // must not first take the tree out of its old place. A loop of trees would have no end
        // when drawn, which the Frame after this block would show.
        AssertRecorder cAsserts;
        pcNested->AddRenderObject(pcNested);
        pcNested->AddRenderObject(mpcTree);
        EXPECT_EQ(cAsserts.Count(), 2);
        EXPECT_EQ(pcNested->mpcObject->mNumRenderObjects, 2);
        EXPECT_EQ(mpcTree->mpcObject->mNumRenderObjects, 1);
    }
    mcEngine.Frame();

    // Destroying an object in the active tree takes it out.
    mpcSystem->DestroySprite(pcFront);
    // The sprite is found in the nested tree, not just in the active one at the top. With it gone,
    // the red sprite beneath shows.
    EXPECT_EQ(pcNested->mpcObject->mNumRenderObjects, 1);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0xFF0000u);

    // Destroying the active tree leaves only the clear colour; its objects live on.
    mpcSystem->DestroyRenderTree(mpcTree);
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(100, 100) & 0xFFFFFF, 0u);
    EXPECT_EQ(pcBack->RetLayer(), 300);
    mpcTree = nullptr;
}

// Entries from the head, as names.
static std::string Order(IKivRenderTreeRef pcTree, IKivRenderObjectRef apc[], const char* szNames)
{
    std::string s;
    // Compares live objects, not references, and adds the letter at the same index as the match in
    // apc. szNames must therefore have no more letters than apc has elements.
    for (SRenderTreeEntry* ps = pcTree->mpcObject->mpsFirstEntry; ps; ps = ps->mpsNext)
        for (int i = 0; szNames[i]; ++i)
            if (ps->mpcHandle == apc[i].RetLive())
                s += szNames[i];
    return s;
}

TEST_F(Render, ExchangeSortExamples)
{
    const struct
    {
        // The highest layer comes first, as it is drawn first. A and B share a layer and are added
        // in that order both times, yet come out as BA in one case and AB in the other: the order
        // within a layer follows neither the order of adding nor its reverse.
        const char* szAdded;
        int aiLayers[3];
        const char* szExpected;
    } asCases[] = {{"ABX", {1, 1, 2}, "XBA"}, {"XAB", {2, 1, 1}, "XAB"}};
    for (const auto& c : asCases)
    {
        IKivRenderTreeRef pcTree = mpcSystem->CreateRenderTree();
        IKivRenderObjectRef apc[3];
        for (int i = 0; i < 3; ++i)
        {
            IKivSpriteRef pcSprite = mpcSystem->CreateSprite();
            pcSprite->SetLayer(c.aiLayers[i]);
            pcTree->AddRenderObject(pcSprite);
            apc[i] = pcSprite;
        }
        // Drawn directly, so the tree need not be the active one for its order to be read.
        pcTree->mpcObject->Draw();
        EXPECT_EQ(Order(pcTree, apc, c.szAdded), c.szExpected);
        // Adding an object the tree holds leaves one entry.
        pcTree->AddRenderObject(apc[0]);
        EXPECT_EQ(pcTree->mpcObject->mNumRenderObjects, 3);
    }
}

TEST_F(Render, StaleHandlesAndDestroyReports)
{
    // Counts add up until Clear, so the later numbers include the asserts of the steps before.
    AssertRecorder cAsserts;
    IKivSpriteRef pcSprite = mpcSystem->CreateSprite();
    IKivSpriteRef pcOther = mpcSystem->CreateSprite();
    EXPECT_EQ(mpcSystem->mpcRenderManager->miNumSprites, 2);
    EXPECT_EQ(mpcSystem->mpcRenderManager->mpsSprites->mpcHandle, pcOther.RetLive()) << "newest first";
    // The plain address is kept to show below that the storage is used again at once, which is
    // what makes stale references matter.
    IKivSprite* pcSlot = pcSprite.RetLive();
    mpcTree->AddRenderObject(pcSprite);
    mpcSystem->DestroySprite(pcSprite);
    EXPECT_EQ(cAsserts.Count(), 0);
    EXPECT_EQ(pcSprite.RetLive(), nullptr);
    // A dead reference can still be followed: it gives an object whose mpcSelf is null. Calls
    // through it fail the check mpcSelf == this and report, without touching whatever lives in the
    // old slot now.
    EXPECT_EQ(pcSprite->mpcSelf, nullptr);

    // The next sprite lives where the stale one did: the reference still reaches nothing.
    IKivSpriteRef pcNewest = mpcSystem->CreateSprite();
    EXPECT_EQ(pcNewest.RetLive(), pcSlot);
    pcNewest->SetPosition(7.0f, 8.0f);

    // A million objects of every kind made and destroyed in between take no new storage, and never
    // bring a stale reference back to life.
    uint32_t iSlots = KivRetHandleSlots();
    IKivTextRef pcMidway;
    for (int i = 0; i < 1000000; ++i)
    {
        // Four kinds in turn, a quarter of a million of each, so that slots can pass from one kind
        // to another.
        switch (i % 4)
        {
        case 0:
            mpcSystem->DestroyLine(mpcSystem->CreateLine());
            break;
        case 1:
        {
            IKivTextRef pcText = mpcSystem->CreateText();
            mpcSystem->DestroyText(pcText);
            // The index has to leave 1 when divided by 4 to reach this case, as 500001 does. The
            // reference is kept after its text is destroyed and then goes stale through the rest
            // of the loop.
            if (i == 500001)
                pcMidway = pcText;
            break;
        }
        case 2:
            mpcSystem->DestroyRenderTree(mpcSystem->CreateRenderTree());
            break;
        default:
            mpcSystem->DestroySprite(mpcSystem->CreateSprite());
        }
    }
    EXPECT_EQ(KivRetHandleSlots(), iSlots);
    IKivLineRef pcLine = mpcSystem->CreateLine();
    EXPECT_EQ(cAsserts.Count(), 0);
    // Both calls go through the stale reference and report once each. The position of pcNewest,
    // which took over the slot, has to stay at (7, 8).
    pcSprite->SetPosition(1.0f, 2.0f);
    mpcTree->AddRenderObject(pcSprite);
    EXPECT_EQ(cAsserts.Count(), 2);
    EXPECT_EQ(pcNewest->RetPosition().x, 7.0f);
    EXPECT_EQ(pcNewest->RetPosition().y, 8.0f);
    pcMidway->SetText("stale");
    EXPECT_EQ(cAsserts.Count(), 3);
    mpcSystem->DestroyText(pcMidway);
    EXPECT_TRUE(cAsserts.Has("[INTERNAL] Failed to find Text"));
    EXPECT_TRUE(cAsserts.Has("Message: [INTERNAL] Trying to access IKivRenderObject that does not exist!\n"
                             "Expression: mpcSelf == this\nFile: lib/source/ikivrenderobject\n"));
    // Destroying the sprite took it out of the tree, and the stale add was refused.
    EXPECT_EQ(mpcTree->mpcObject->mNumRenderObjects, 0);

    cAsserts.Clear();
    mpcSystem->DestroySprite(pcSprite);
    EXPECT_TRUE(cAsserts.Has("Message: [INTERNAL] Failed to find sprite\nExpression: 0\n"));
    EXPECT_EQ(mpcSystem->mpcRenderManager->miNumSprites, 2);
    // pcOther is alive but was never added to this tree, which is reported separately from a dead
    // object.
    mpcTree->RemoveRenderObject(pcOther);
    EXPECT_TRUE(cAsserts.Has("[INTERNAL] Failed to find render object"));

    // A reference forged to another kind is not found, and the object lives on; nor does a null one.
    cAsserts.Clear();
    // Slot and generation are those of a living object and only the kind is wrong, so a check for
    // life alone would let the call through. The counts and the position show that nothing was
    // destroyed.
    mpcSystem->DestroyLine(IKivLineRef(pcNewest.miSlot, pcNewest.miGeneration));
    mpcSystem->DestroySprite(IKivSpriteRef(pcLine.miSlot, pcLine.miGeneration));
    EXPECT_TRUE(cAsserts.Has("[INTERNAL] Failed to find line"));
    EXPECT_TRUE(cAsserts.Has("[INTERNAL] Failed to find sprite"));
    EXPECT_EQ(mpcSystem->mpcRenderManager->miNumSprites, 2);
    EXPECT_EQ(mpcSystem->mpcRenderManager->miNumLines, 1);
    EXPECT_EQ(pcNewest->RetPosition().x, 7.0f);
    cAsserts.Clear();
    IKivSpriteRef().operator->()->SetVisible(true);
    EXPECT_EQ(cAsserts.Count(), 1);
    cAsserts.Clear();
    // After all the refused calls, destroying the living objects still works and reports nothing.
    mpcSystem->DestroyLine(pcLine);
    mpcSystem->DestroySprite(pcNewest);
    mpcSystem->DestroySprite(pcOther);
    EXPECT_EQ(cAsserts.Count(), 0);
}

TEST_F(Render, BindCountingAndClearColour)
{
    std::string sFile = SolidBMP("bind.bmp", 8, 8, 0xFFFFFF);
    // The layers fix the drawing order as 3, 2, 1, 0: two sprites, the line, then the last sprite.
    AddSprite(sFile, 10, 10, 5)->SetLayer(3);
    AddSprite(sFile, 30, 10, 5)->SetLayer(2);
    AddLine(0, 50, 100, 50, 2, 0)->SetLayer(1);
    AddSprite(sFile, 50, 10, 5)->SetLayer(0);
    mcEngine.Frame();
    // The first frame ends with the sprites' texture bound, and only the second is counted, so the
    // numbers describe a steady state and not the start.
    gpDevice->ResetStats();
    mcEngine.Frame();
    // Sprite, sprite (still bound from the last frame: no bind), line (unbinds), sprite (binds again).
    EXPECT_EQ(gpDevice->RetStats().iTextureBinds, 1);
    EXPECT_EQ(gpDevice->RetStats().iTextureUnbinds, 1);
    EXPECT_EQ(gpDevice->RetStats().iDrawCalls, 4);

    // Each component is multiplied by 255 and cut to a whole number, 0.5 giving 127 or 0x7F, and
    // packed as alpha, red, green, blue. Out-of-range values wrap to their low byte and are not
    // clamped: 2.0 gives 510, 0x1FE, of which 0xFE stays, and -0.2 gives -51, which becomes 0xCD.
    EXPECT_EQ(KivPackColour(0.5f, 1.0f, 0.0f, 0.5f), 0x7FFF007Fu);
    EXPECT_EQ(KivPackColour(1.0f, 2.0f, -0.2f, 0.0f),
              0xFFFE0000u | ((static_cast<unsigned>(-51) & 0xFF) << 8));
    mpcSystem->DestroyRenderTree(mpcTree);
    mpcTree = nullptr;
    // Alpha, hue, saturation, lightness: hue 0 at full saturation and half lightness is pure red.
    // The frame has no active tree and still clears.
    mpcSystem->SetClearColour(CKivColourHSL(1.0f, 0.0f, 1.0f, 0.5f));
    mcEngine.Frame();
    EXPECT_EQ(mcEngine.Pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST(RenderDefaults, ClearColourStartsBlue)
{
    // Uses a bare harness, since the fixture sets the clear colour to black and would hide the
    // default.
    EngineHarness cEngine;
    cEngine.Frame();
    EXPECT_EQ(cEngine.Pixel(240, 320) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(Render, TextsPlacedFromTheirMeasuredSize)
{
    IKivFont* pcFont = mpcSystem->CreateFont(40);
    // Stops the test here, as the sizes below mean nothing without a face.
    ASSERT_NE(pcFont->mpcObject->mpFont, nullptr);
    int iW = 0, iH = 0;
    pcFont->mpcObject->MeasureString("Press ENTER to start", iW, iH);
    EXPECT_EQ(iH, 40);
    EXPECT_NEAR(iW, 350, 3);
    // Height counts lines, not ink: two lines of a 40 pixel font give 80.
    pcFont->mpcObject->MeasureString("ab\nabc\tx", iW, iH);
    EXPECT_EQ(iH, 80);

    // Ink stays inside the measured box placed by the alignment.
    const struct
    {
        int iAlignment;
        float fX, fY;
    } asCases[] = {{5, 240.9f, 160.9f}, {0, 240.0f, 160.0f}, {10, 240.0f, 160.0f}};
    IKivTextRef pcText = mpcSystem->CreateText(CKivVector2(0, 0), 5, pcFont, "GET READY");
    mpcTree->AddRenderObject(pcText);
    pcFont->mpcObject->MeasureString("GET READY", iW, iH);
    for (const auto& c : asCases)
    {
        pcText->SetAlignment(c.iAlignment);
        pcText->SetPosition(c.fX, c.fY);
        mcEngine.Frame();
        // The expected box starts from whole pixels, 240 and 160, although the centred case is
        // placed at .9 of a pixel. Halving is done in whole numbers as well, so an odd width loses
        // half a pixel.
        int iLeft = c.iAlignment == 5 ? 240 - iW / 2 : c.iAlignment == 0 ? 240 : 240 - iW;
        int iTop = c.iAlignment == 5 ? 160 - iH / 2 : c.iAlignment == 0 ? 160 : 160 - iH;
        int iL, iT, iR, iB;
        LitBox(iL, iT, iR, iB);
        // Letters do not fill their box to the edge, so the ink may start up to 6 pixels in and
        // end up to 8 short, but may stick out by only a pixel or two.
        EXPECT_GE(iL, iLeft - 2) << c.iAlignment;
        EXPECT_LE(iL, iLeft + 6) << c.iAlignment;
        EXPECT_LE(iR, iLeft + iW + 1) << c.iAlignment;
        EXPECT_GE(iR, iLeft + iW - 8) << c.iAlignment;
        EXPECT_GE(iT, iTop) << c.iAlignment;
        EXPECT_LE(iB, iTop + iH) << c.iAlignment;
    }

    // Alpha 0.5 halves the letters over black.
    pcText->SetColour(CKivColour(0.5f, 1.0f, 1.0f, 1.0f));
    mcEngine.Frame();
    int iBrightest = 0;
    for (int y = 100; y < 220; ++y)
        for (int x = 0; x < 480; ++x)
            iBrightest = std::max(iBrightest, Green(mcEngine.Pixel(x, y)));
    EXPECT_NEAR(iBrightest, 127, 2);

    // No string, or no font: nothing drawn, nothing fails; the kept string is a copy.
    char szBuffer[] = "copy";
    pcText->SetText(szBuffer);
    EXPECT_NE(pcText->RetText(), szBuffer);
    szBuffer[0] = 'X';
    EXPECT_STREQ(pcText->RetText(), "copy");
    pcText->SetText(nullptr);
    EXPECT_EQ(pcText->RetText(), nullptr);
    // Has a string but no font, while pcText now has a font but no string: one frame covers both.
    IKivTextRef pcNoFont = mpcSystem->CreateText();
    pcNoFont->SetText("no font");
    mpcTree->AddRenderObject(pcNoFont);
    mcEngine.Frame();
    int iL, iT, iR, iB;
    LitBox(iL, iT, iR, iB);
    EXPECT_EQ(iR, -1);

    // Fonts of one height share one face.
    EXPECT_EQ(mpcSystem->CreateFont(40)->mpcObject->mpFont, pcFont->mpcObject->mpFont);
}

// Glyphs go into a face's atlas as texts first show them: a text drawn before the atlas grew for
// others looks the same after.
TEST_F(Render, GlyphsArriveAsTextsShowThem)
{
    // Keeps whole pixels over the full width, alpha included, so the plain background is
    // 0xFF000000. iBottom itself is not read.
    auto Picture = [&](int iTop, int iBottom)
    {
        std::vector<uint32_t> ai;
        for (int y = iTop; y < iBottom; ++y)
            for (int x = 0; x < 480; ++x)
                ai.push_back(mcEngine.Pixel(x, y));
        return ai;
    };
    std::string sAll;
    for (int c = 32; c < 127; ++c)
        sAll += static_cast<char>(c);
    // At 90 pixels the atlas grows more than once on the way to all 95 glyphs.
    IKivFont* pcFont = mpcSystem->CreateFont(90);
    IKivTextRef pcFirst = mpcSystem->CreateText(CKivVector2(240, 60), 5, pcFont, "Zub");
    mpcTree->AddRenderObject(pcFirst);
    mcEngine.Frame();
    std::vector<uint32_t> aiBefore = Picture(0, 120);
    // Makes sure that the text is there at all; comparing two empty pictures below would prove
    // nothing.
    EXPECT_NE(std::count(aiBefore.begin(), aiBefore.end(), 0xFF000000u), static_cast<long>(aiBefore.size()));
    IKivTextRef pcHidden = mpcSystem->CreateText(CKivVector2(240, 400), 5, pcFont, sAll.c_str());
    pcHidden->SetVisible(false);
    mpcTree->AddRenderObject(pcHidden);
    for (int i = 0; i < 3; ++i)
    {
        // Every glyph, piece by piece, across several frames.
        std::string sPart = sAll.substr(static_cast<size_t>(i) * 32, 32);
        IKivTextRef pcMore = mpcSystem->CreateText(CKivVector2(240, 300), 5, pcFont, sPart.c_str());
        mpcTree->AddRenderObject(pcMore);
        mcEngine.Frame();
        EXPECT_EQ(Picture(0, 120), aiBefore) << "after part " << i;
        // Only the text goes, and the next part is drawn by itself. The parts sit around y = 300,
        // clear of the rows compared.
        mpcSystem->DestroyText(pcMore);
    }
    // The hidden text never needed its glyphs; shown, it draws with the ones now in the atlas.
    pcHidden->SetVisible(true);
    mcEngine.Frame();
    EXPECT_EQ(Picture(0, 120), aiBefore);
    std::vector<uint32_t> aiAll = Picture(340, 460);
    EXPECT_NE(std::count(aiAll.begin(), aiAll.end(), 0xFF000000u), static_cast<long>(aiAll.size()));
}

TEST_F(Render, TextureCacheAndBitmapDepths)
{
    std::vector<uint32_t> aiTwo(8 * 4, 0xFFFFFF);
    for (int i = 0; i < 8 * 4; i += 3)
        aiTwo[i] = 0x000000;
    // 12 distinct colours fit the 16 of a 4-bit palette. Rows of 7 pixels do not fill whole 32-bit
    // words at 4, 8 or 24 bits, so the reader has to skip padding.
    std::vector<uint32_t> aiMany(7 * 5);
    for (size_t i = 0; i < aiMany.size(); ++i)
        aiMany[i] = static_cast<uint32_t>((i % 12) * 0x0A0B0C);
    for (int iBits : {1, 4, 8, 24, 32})
    {
        const std::vector<uint32_t>& ai = iBits == 1 ? aiTwo : aiMany;
        int iW = iBits == 1 ? 8 : 7, iH = iBits == 1 ? 4 : 5;
        std::string sFile = WriteBMP("depth" + std::to_string(iBits) + ".bmp", iW, iH, iBits, ai);
        IKivTexture* pcTexture = mpcSystem->LoadTexture(sFile.c_str());
        EXPECT_EQ(pcTexture->RetWidth(), iW) << iBits;
        EXPECT_EQ(pcTexture->RetHeight(), iH) << iBits;
    }

    std::string sFile = SolidBMP("Cache.bmp", 4, 4, 0xFFFFFF);
    // The whole path is put in capitals, directory included. Where file names are case-sensitive
    // no such file exists, so the same texture can only come from the cache.
    std::string sUpper = sFile;
    for (char& c : sUpper)
        c = static_cast<char>(toupper(c));
    gbVerbose = true;
    LogCapture cLog;
    IKivTexture* pcFirst = mpcSystem->LoadTexture(sFile.c_str());
    IKivTexture* pcAgain = mpcSystem->LoadTexture(sFile.c_str());
    IKivTexture* pcUpper = mpcSystem->LoadTexture(sUpper.c_str());
    IKivTexture* pcMissing = mpcSystem->LoadTexture("Gfx/NoSuchFile.bmp");
    // Differs from the name before only in case and must add no second failure line: a failed load
    // is remembered too. The five loads give just the two lines expected below.
    mpcSystem->LoadTexture("Gfx/NOSUCHFILE.BMP");
    std::string sLog = cLog.Take();
    gbVerbose = false;
    EXPECT_EQ(pcFirst, pcAgain);
    EXPECT_EQ(pcFirst, pcUpper);
    EXPECT_EQ(sLog, "[TextureManager] Loaded texture '" + sFile +
                        "' (4x4)\n"
                        "[TextureManager] Failed to load texture 'Gfx/NoSuchFile.bmp'\n");
    // A failed load still returns a texture that can be used, of width 0. Binding it must leave
    // the bound texture as it was.
    EXPECT_EQ(pcMissing->RetWidth(), 0);
    kivplat::Texture* pBound = gpBoundTexture;
    pcMissing->mpcObject->Bind();
    EXPECT_EQ(gpBoundTexture, pBound);
}

TEST_F(Render, CorruptBitmapsFailToLoad)
{
    std::string sGood = SolidBMP("good.bmp", 16, 16, 0x123456);
    FILE* pFile = fopen(sGood.c_str(), "rb");
    // Large enough for the whole file: 54 bytes of headers and 16 rows of 48 bytes make 822, which
    // is what iSize holds.
    std::vector<char> aData(2000);
    size_t iSize = fread(aData.data(), 1, aData.size(), pFile);
    fclose(pFile);
    std::string sDir = MakeTempDir();
    const struct
    {
        const char* szName;
        // 20 bytes end inside the info header, and 100 leave only 46 of the 768 pixel bytes.
        // Offsets 18 and 28 are the width and the depth; -1 changes nothing.
        size_t iKeep;
        int iCorruptAt;
    } asCases[] = {{"truncated_header.bmp", 20, -1},
                   {"truncated_pixels.bmp", 100, -1},
                   {"huge.bmp", iSize, 18},
                   {"bad_depth.bmp", iSize, 28},
                   {"empty.bmp", 0, -1}};
    LogCapture cLog;
    for (const auto& c : asCases)
    {
        std::vector<char> aCopy(aData.begin(), aData.begin() + static_cast<long>(c.iKeep));
        if (c.iCorruptAt >= 0)
        {
            // Three bytes of 0x7F make the width 0x7F7F7F, about 8.4 million, still positive as
            // its top byte stays zero. At 28 the depth becomes 0x7F7F, and the third byte falls
            // into the compression field.
            aCopy[c.iCorruptAt] = '\x7f';
            aCopy[c.iCorruptAt + 1] = '\x7f';
            aCopy[c.iCorruptAt + 2] = '\x7f';
        }
        std::string sPath = sDir + "/" + c.szName;
        FILE* pOut = fopen(sPath.c_str(), "wb");
        // With nothing to write, opening and closing still leaves a file of zero bytes, so this
        // case is an empty file and not a missing one.
        if (!aCopy.empty())
            fwrite(aCopy.data(), 1, aCopy.size(), pOut);
        fclose(pOut);
        EXPECT_EQ(mpcSystem->LoadTexture(sPath.c_str())->RetWidth(), 0) << c.szName;
    }
    cLog.Take();
}
