// SPDX-License-Identifier: Zlib
// Faces of one bold TrueType file, rasterised once per cell height into an atlas.
#ifndef KIVFONT_H
#define KIVFONT_H

#include <cstdint>

namespace kivplat
{
class GfxDevice;
class FontFace;

// The face every font is made from: a bold TrueType file. Set before the first font is made.
void SetFontFile(const char* szFile);
const char* RetFontFile();
// The face of that cell height (ascent + descent, pixels), shared by every font of that height;
// null when no face can be made. It opens when first needed, and rasterises each glyph when a text
// first needs it: by PrepareText, or else by the first draw.
FontFace* AcquireFontFace(GfxDevice* pDevice, int iHeight);
// Opens the face if it is not yet and rasterises the text's glyphs it lacks; false when the face
// cannot be opened (it then measures and draws nothing). Called before a frame is drawn, so that
// drawing never has to.
bool PrepareText(FontFace* pFace, const char* szText);
// Frees every face and its atlas; before the device goes.
void FreeAllFontFaces(GfxDevice* pDevice);

int RetCellHeight(const FontFace* pFace);
// Width of the widest line and height of all lines; tabs expanded.
void MeasureText(FontFace* pFace, const char* szText, int& iWidth, int& iHeight);
// The text's top-left corner at (iLeft, iTop), tinted by a packed ARGB colour. Allocates nothing once
// the text is prepared.
void DrawText(GfxDevice* pDevice, FontFace* pFace, const char* szText, int iLeft, int iTop, uint32_t iColour);
} // namespace kivplat

#endif
