// SPDX-License-Identifier: Zlib
#include "ckivtext.h"
#include "ckivrendermanager.h"
#include "ckivwindow.h"
#include "kivlog.h"
#include "platform/kivfont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Measures, places and draws text. CKivText::Draw passes its stored position, alignment,
// characters and colour to CKivFont::DrawString, which measures the string, finds the top left
// corner with PlaceEdge and hands it to the platform. A CKivText owns its copy of the characters
// but not its font, which must outlive any drawing with it.
CKivFont::CKivFont(int iHeight)
{
    // Say once which file stands for the bold "Arial": a fallback changes every text's width.
    static bool bReported = false;
    if (!bReported)
    {
        bReported = true;
        SetLogChannel("RenderManager");
        if (!kivplat::RetFontFile()[0])
            LogMessage("No font found for 'Arial' bold: texts will not be drawn");
        else if (kivplat::RetFontIsPreferred())
            LogVerbose("Font 'Arial' bold is '%s'", kivplat::RetFontFile());
        else
            LogMessage("Font 'Arial' bold not installed, using '%s'", kivplat::RetFontFile());
    }
    mpFont = kivplat::AcquireFontFace(gpDevice, iHeight);
}

CKivFont::~CKivFont()
{
    // Faces are shared by height and freed with the render manager.
    mpFont = nullptr;
}

void CKivFont::MeasureString(const char* szText, int& iWidth, int& iHeight) const
{
    kivplat::MeasureText(mpFont, szText, iWidth, iHeight);
}

// Serves both axes: field 0 starts the text at the anchor, 2 ends it there, other values centre
// it. Anchor 100 and size 31 give 100, 69 and 85, as 31 / 2 is 15.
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
    // With -kfFar as the first argument of max, a NaN coordinate becomes -kfFar instead of
    // reaching the integer conversion.
    int iX = KivTruncate(std::min(std::max(-kfFar, rcPosition.x), kfFar));
    int iY = KivTruncate(std::min(std::max(-kfFar, rcPosition.y), kfFar));
    int iLeft = PlaceEdge(iAlignment & 3, iX, iWidth);
    int iTop = PlaceEdge((iAlignment >> 2) & 3, iY, iHeight);
    kivplat::DrawText(gpDevice, mpFont, szText, iLeft, iTop, iPacked);
}

// Alignment 5 puts 1 in both two-bit fields, so a new text is centred on its position both ways.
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
    // The copy is made before the old text is freed, so szText may point into mszText itself. Null
    // or a failed malloc leaves no text, and Draw then does nothing.
    char* szCopy = nullptr;
    if (szText)
    {
        size_t iSize = strlen(szText) + 1;
        szCopy = static_cast<char*>(malloc(iSize));
        if (szCopy)
            memcpy(szCopy, szText, iSize);
    }
    free(mszText);
    mszText = szCopy;
}

void CKivText::Draw()
{
    if (mpcFont && mszText)
        mpcFont->DrawString(mcPosition, miAlignment, mszText, mcColour);
}
