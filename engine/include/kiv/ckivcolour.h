// SPDX-License-Identifier: Zlib
/// @file
/// Colours as floats 0 to 1, alpha first: ARGB and HSL behind one interface.
#ifndef CKIVCOLOUR_H
#define CKIVCOLOUR_H

/// Any colour the engine can draw with: it reads every colour through RetARGB(), whatever the model.
/// Components are meant to lie from 0 to 1; the engine does not clamp them (see KivPackColour()).
class IKivColour
{
  public:
    /// The colour as alpha, red, green and blue, each 0 to 1 (alpha 1 is opaque).
    virtual void RetARGB(float& fA, float& fR, float& fG, float& fB) const = 0;
    /// Copies nothing: the interface holds no state of its own.
    IKivColour& operator=(const IKivColour&) { return *this; }

  protected:
    /// For the colour classes only; never made on its own.
    IKivColour() {}
    /// For the colour classes' own copies.
    IKivColour(const IKivColour&) {}
    /// Not virtual: a colour is never destroyed through the interface.
    ~IKivColour() {}
};

/// A colour as alpha, red, green and blue, each 0 to 1: what sprites, lines and texts are tinted with.
class CKivColour : public IKivColour
{
  public:
    float mfA; ///< Alpha, 0 transparent to 1 opaque.
    float mfR; ///< Red, 0 to 1.
    float mfG; ///< Green, 0 to 1.
    float mfB; ///< Blue, 0 to 1.

    /// Transparent black: every component 0.
    CKivColour() : mfA(0.0f), mfR(0.0f), mfG(0.0f), mfB(0.0f) {}
    /// Alpha first, then red, green and blue, each 0 to 1: CKivColour(1, 1, 0, 0) is opaque red.
    CKivColour(float fA, float fR, float fG, float fB) : mfA(fA), mfR(fR), mfG(fG), mfB(fB) {}
    /// Any colour, an HSL one included, converted to ARGB.
    CKivColour(const IKivColour& rcColour) : IKivColour() { rcColour.RetARGB(mfA, mfR, mfG, mfB); }
    /// A copy of the four components.
    CKivColour(const CKivColour& rcColour)
        : IKivColour(), mfA(rcColour.mfA), mfR(rcColour.mfR), mfG(rcColour.mfG), mfB(rcColour.mfB)
    {
    }
    /// Copies the four components.
    CKivColour& operator=(const CKivColour& rcColour)
    {
        mfA = rcColour.mfA;
        mfR = rcColour.mfR;
        mfG = rcColour.mfG;
        mfB = rcColour.mfB;
        return *this;
    }

    /// The four components as they are stored.
    void RetARGB(float& fA, float& fR, float& fG, float& fB) const override
    {
        fA = mfA;
        fR = mfR;
        fG = mfG;
        fB = mfB;
    }
};

/// A colour as alpha, hue, saturation and lightness, each 0 to 1: handy for fading or cycling hues.
/// Converted to ARGB whenever it is drawn or passed where a CKivColour is wanted.
class CKivColourHSL : public IKivColour
{
  public:
    float mfA; ///< Alpha, 0 transparent to 1 opaque.
    float mfH; ///< Hue, a fraction of a turn: 0 red, 1/3 green, 2/3 blue.
    float mfS; ///< Saturation, 0 grey to 1 full colour.
    float mfL; ///< Lightness, 0 black, 0.5 the pure hue, 1 white.

    /// Transparent black: every component 0.
    CKivColourHSL() : mfA(0.0f), mfH(0.0f), mfS(0.0f), mfL(0.0f) {}
    /// Alpha first, then hue, saturation and lightness, each 0 to 1.
    CKivColourHSL(float fA, float fH, float fS, float fL) : mfA(fA), mfH(fH), mfS(fS), mfL(fL) {}
    /// Any colour converted to HSL; a grey gets hue and saturation 0.
    CKivColourHSL(const IKivColour& rcColour);
    /// A copy of the four components.
    CKivColourHSL(const CKivColourHSL& rcColour)
        : IKivColour(), mfA(rcColour.mfA), mfH(rcColour.mfH), mfS(rcColour.mfS), mfL(rcColour.mfL)
    {
    }
    /// Copies the four components.
    CKivColourHSL& operator=(const CKivColourHSL& rcColour)
    {
        mfA = rcColour.mfA;
        mfH = rcColour.mfH;
        mfS = rcColour.mfS;
        mfL = rcColour.mfL;
        return *this;
    }

    /// The colour converted to alpha, red, green and blue; alpha is passed through as it is.
    void RetARGB(float& fA, float& fR, float& fG, float& fB) const override;
};

extern const CKivColour gcColourBlack;   ///< Opaque black.
extern const CKivColour gcColourWhite;   ///< Opaque white: the default tint of sprites, lines and texts.
extern const CKivColour gcColourRed;     ///< Opaque red.
extern const CKivColour gcColourGreen;   ///< Opaque green.
extern const CKivColour gcColourBlue;    ///< Opaque blue.
extern const CKivColour gcColourCyan;    ///< Opaque cyan.
extern const CKivColour gcColourMagenta; ///< Opaque magenta.
extern const CKivColour gcColourYellow;  ///< Opaque yellow.

/// Truncated toward zero; NaN and values beyond int give INT_MIN, as the processor's conversion does.
int KivTruncate(float fValue);

/// Alpha in the top byte, then red, green and blue: each component times 255, truncated, low 8 bits.
/// Nothing is clamped, so a component outside 0 to 1 wraps (1.5 packs as 126, not 255).
unsigned int KivPackColour(float fA, float fR, float fG, float fB);
/// Any colour packed as the four-component form packs it.
unsigned int KivPackColour(const IKivColour& rcColour);

#endif
