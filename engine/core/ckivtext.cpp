// SPDX-License-Identifier: Zlib
#include "ckivtext.h"
#include "ckivcolour.h"
#include "ckivrendermanager.h"
#include "ckivrendertree.h"
#include "ckivwindow.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "platform/kivplatform.h"
#include "platform/kivfont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// Draws texts in a face from one font file, placed around a point by their alignment. A font gets
// its face from the platform layer by height; a text keeps its own copy of the string and, when
// drawn, passes it with place, alignment and colour to its font. While gpcKivTextsOnlyIn is set,
// texts outside that object are not drawn.
static std::string gsFontFile = "Fonts/LiberationSans-Bold.ttf";

// Takes effect when the next font is made; null is stored as an empty name.
void KivSetFontFile(const char* szFile)
{
    gsFontFile = szFile ? szFile : "";
}

CKivFont::CKivFont(int iHeight)
{
    // Every text comes from the one face shipped with the data, so that it measures and looks the
    // same on every machine.
    std::string sFile = KivRetDataPath(gsFontFile);
    // Skipped when the path is already in use, which also spares the log a message for every
    // further font.
    if (sFile != kivplat::RetFontFile())
    {
        kivplat::SetFontFile(sFile.c_str());
        SetLogChannel("RenderManager");
        if (!kivplat::RetPathExists(sFile.c_str()))
            LogMessage("No font file '%s': texts will not be drawn", sFile.c_str());
        else
            LogVerbose("Font file '%s'", sFile.c_str());
    }
    mpFont = kivplat::AcquireFontFace(gpDevice, iHeight);
}

CKivFont::~CKivFont()
{
    // Faces are shared by height and freed with the render manager.
    mpFont = nullptr;
}

void IKivFont::MeasureString(const char* szText, int& iWidth, int& iHeight) const
{
    mpcObject->MeasureString(szText, iWidth, iHeight);
}

void CKivFont::MeasureString(const char* szText, int& iWidth, int& iHeight) const
{
    kivplat::MeasureText(mpFont, szText, iWidth, iHeight);
}

// With anchor 100 and size 41, field 0 starts at 100, field 2 at 59, and other values, with the
// half cut to 20, at 80.
static int PlaceEdge(int iField, int iAnchor, int iSize)
{
    if (iField == 0)
        return iAnchor;
    if (iField == 2)
        return iAnchor - iSize;
    return iAnchor - iSize / 2;
}

void CKivFont::DrawString(const CKivVector2& rcPosition, int iAlignment, const char* szText,
                          const IKivColour& rcColour)
{
    if (!mpFont)
        return;
    float fA, fR, fG, fB;
    rcColour.RetARGB(fA, fR, fG, fB);
    unsigned int iPacked = KivPackColour(fA, fR, fG, fB);
    int iWidth = 0, iHeight = 0;
    MeasureString(szText, iWidth, iHeight);
    // Far beyond any target, positions saturate, so that placing the text cannot overflow.
    const float kfFar = 536870912.0f;
    // The argument order matters: given a NaN second, std::max returns its first argument, so the
    // position becomes -kfFar and no NaN reaches KivTruncate.
    int iX = KivTruncate(std::min(std::max(-kfFar, rcPosition.x), kfFar));
    int iY = KivTruncate(std::min(std::max(-kfFar, rcPosition.y), kfFar));
    int iLeft = PlaceEdge(iAlignment & 3, iX, iWidth);
    int iTop = PlaceEdge((iAlignment >> 2) & 3, iY, iHeight);
    kivplat::DrawText(gpDevice, mpFont, szText, iLeft, iTop, iPacked);
}

CKivText::CKivText()
    : mcPosition(0.0f, 0.0f), mcColour(1.0f, 1.0f, 1.0f, 1.0f), mpcFont(nullptr), mszText(nullptr),
      miAlignment(5)
{
}

CKivText::~CKivText()
{
    free(mszText);
    mszText = nullptr;
}

void CKivText::SetText(const char* szText)
{
    char* szCopy = nullptr;
    if (szText)
    {
        size_t iSize = strlen(szText) + 1;
        szCopy = static_cast<char*>(malloc(iSize));
        if (szCopy)
            memcpy(szCopy, szText, iSize);
    }
    // Freed only after copying, so a pointer from RetText can be passed in. If malloc fails, the
    // text becomes null and is not drawn.
    free(mszText);
    mszText = szCopy;
}

CKivRenderObject* gpcKivTextsOnlyIn = nullptr;

void CKivText::Draw()
{
    if (gpcKivTextsOnlyIn)
    {
        // The climb starts at the text itself and follows the holding trees; running out of them
        // means the text lies outside.
        const CKivRenderObject* pcIn = this;
        while (pcIn && pcIn != gpcKivTextsOnlyIn)
            pcIn = pcIn->mpcTree;
        if (!pcIn)
            return;
    }
    if (mpcFont && mszText)
        mpcFont->mpcObject->DrawString(mcPosition, miAlignment, mszText, mcColour);
}
