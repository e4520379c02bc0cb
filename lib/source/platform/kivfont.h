// SPDX-License-Identifier: Zlib
// Bold "Arial" faces as the system resolves them, rasterised once per cell height into an atlas.
#ifndef KIVFONT_H
#define KIVFONT_H

#include <cstdint>

namespace kivplat
{
class GfxDevice;
class FontFace;

// Starts looking the face up on another thread: the first look reads the system's whole font
// configuration, which can pass while the renderer is made. Call it after SDL's video has started,
// which may fork. Optional; safe to call once or more.
void PrepareFonts();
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
// The font file in use and whether it is the metric-compatible face (not a fallback).
const char* RetFontFile();
bool RetFontIsPreferred();

int RetCellHeight(const FontFace* pFace);
// Width of the widest line and height of all lines; tabs expanded.
void MeasureText(FontFace* pFace, const char* szText, int& iWidth, int& iHeight);
// The text's top-left corner at (iLeft, iTop), tinted by a packed ARGB colour. Allocates nothing once
// the text is prepared.
void DrawText(GfxDevice* pDevice, FontFace* pFace, const char* szText, int iLeft, int iTop, uint32_t iColour);
} // namespace kivplat

#endif
