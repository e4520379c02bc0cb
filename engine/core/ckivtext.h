// SPDX-License-Identifier: Zlib
// Texts and fonts: a string drawn with a bold face of a given cell height, placed by its alignment.
#ifndef CKIVTEXT_H
#define CKIVTEXT_H

#include "ckivcolour.h"
#include "ckivrenderobject.h"
#include "ckivvector2.h"
#include "kivtexture.h"

namespace kivplat
{
class FontFace;
}


class CKivFont
{
  public:
    kivplat::FontFace* mpFont; // null when the face could not be made

    explicit CKivFont(int iHeight);
    ~CKivFont();
    CKivFont(const CKivFont&) = delete;
    CKivFont& operator=(const CKivFont&) = delete;
    void DrawString(const CKivVector2& rcPosition, int iAlignment, const char* szText,
                    const IKivColour& rcColour);
    // Width of the widest line and height of all lines, in pixels.
    void MeasureString(const char* szText, int& iWidth, int& iHeight) const;
};


class CKivText final : public CKivRenderObject
{
  public:
    CKivVector2 mcPosition;
    CKivColour mcColour;
    IKivFont* mpcFont;
    char* mszText;
    int miAlignment;

    CKivText();
    ~CKivText();

    void SetPosition(const CKivVector2& rcPosition) { mcPosition = rcPosition; }
    CKivVector2 RetPosition() const { return mcPosition; }
    void SetColour(const CKivColour& rcColour) { mcColour = rcColour; }
    CKivColour RetColour() const { return mcColour; }
    void SetFont(IKivFont* pcFont) { mpcFont = pcFont; }
    IKivFont* RetFont() const { return mpcFont; }
    void SetText(const char* szText);
    const char* RetText() const { return mszText; }
    void SetAlignment(int iAlignment) { miAlignment = iAlignment; }
    int RetAlignment() const { return miAlignment; }
    void Draw() override;
};

#endif
