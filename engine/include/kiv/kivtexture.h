// SPDX-License-Identifier: Zlib
/// @file
/// Textures and fonts as a game holds them: made by the system once per name or size, and kept until
/// the system goes.
#ifndef KIVTEXTURE_H
#define KIVTEXTURE_H

class CKivTexture;
class CKivFont;

/// An image from CKivSystem::LoadTexture(), for sprites to draw. The system owns it and destroys it
/// with itself; a game never deletes one. A texture that failed to load is 0 by 0 and draws nothing.
class IKivTexture
{
  public:
    CKivTexture* mpcObject; ///< Engine-side: the texture this handle stands for.

    /// Engine-side: made by the system's texture manager, never by a game.
    explicit IKivTexture(CKivTexture* pcObject) : mpcObject(pcObject) {}
    /// The width in pixels; 0 when the file did not load.
    int RetWidth() const;
    /// The height in pixels; 0 when the file did not load.
    int RetHeight() const;
};

/// A size of the engine's one bold face, from CKivSystem::CreateFont(), for texts to draw with. The
/// system owns it and destroys it with itself; there is no destroy call, so make each font once. A
/// font whose face could not be made (no font file, or a height outside 1 to 1000) measures and draws
/// nothing.
class IKivFont
{
  public:
    CKivFont* mpcObject; ///< Engine-side: the font this handle stands for.

    /// Engine-side: made by the system's render manager, never by a game.
    explicit IKivFont(CKivFont* pcObject) : mpcObject(pcObject) {}
    /// Width of the widest line and height of all lines of szText, in pixels: what a text of it covers.
    /// 0 by 0 for a null text or a font that cannot draw.
    void MeasureString(const char* szText, int& iWidth, int& iHeight) const;
};

/// The TrueType file every font is made from: a path in the data folder unless rooted, by default
/// "Fonts/LiberationSans-Bold.ttf". Set it before the first CKivSystem::CreateFont(); a file that is not
/// there is reported once and texts then draw nothing.
void KivSetFontFile(const char* szFile);

#endif
