// SPDX-License-Identifier: Zlib
// Colours as floats 0 to 1, alpha first: ARGB and HSL behind one interface.
#ifndef CKIVCOLOUR_H
#define CKIVCOLOUR_H

class IKivColour
{
  public:
    virtual void RetARGB(float& fA, float& fR, float& fG, float& fB) const = 0;
    IKivColour& operator=(const IKivColour&) { return *this; }

  protected:
    IKivColour() {}
    IKivColour(const IKivColour&) {}
    ~IKivColour() {}
};

class CKivColour : public IKivColour
{
  public:
    float mfA;
    float mfR;
    float mfG;
    float mfB;

    CKivColour() : mfA(0.0f), mfR(0.0f), mfG(0.0f), mfB(0.0f) {}
    CKivColour(float fA, float fR, float fG, float fB) : mfA(fA), mfR(fR), mfG(fG), mfB(fB) {}
    CKivColour(const IKivColour& rcColour) : IKivColour() { rcColour.RetARGB(mfA, mfR, mfG, mfB); }
    CKivColour(const CKivColour& rcColour)
        : IKivColour(), mfA(rcColour.mfA), mfR(rcColour.mfR), mfG(rcColour.mfG), mfB(rcColour.mfB)
    {
    }
    CKivColour& operator=(const CKivColour& rcColour)
    {
        mfA = rcColour.mfA;
        mfR = rcColour.mfR;
        mfG = rcColour.mfG;
        mfB = rcColour.mfB;
        return *this;
    }

    void RetARGB(float& fA, float& fR, float& fG, float& fB) const override
    {
        fA = mfA;
        fR = mfR;
        fG = mfG;
        fB = mfB;
    }
};

class CKivColourHSL : public IKivColour
{
  public:
    float mfA;
    float mfH; // fraction of a turn: 0 red, 1/3 green, 2/3 blue
    float mfS;
    float mfL;

    CKivColourHSL() : mfA(0.0f), mfH(0.0f), mfS(0.0f), mfL(0.0f) {}
    CKivColourHSL(float fA, float fH, float fS, float fL) : mfA(fA), mfH(fH), mfS(fS), mfL(fL) {}
    CKivColourHSL(const IKivColour& rcColour);
    CKivColourHSL(const CKivColourHSL& rcColour)
        : IKivColour(), mfA(rcColour.mfA), mfH(rcColour.mfH), mfS(rcColour.mfS), mfL(rcColour.mfL)
    {
    }
    CKivColourHSL& operator=(const CKivColourHSL& rcColour)
    {
        mfA = rcColour.mfA;
        mfH = rcColour.mfH;
        mfS = rcColour.mfS;
        mfL = rcColour.mfL;
        return *this;
    }

    void RetARGB(float& fA, float& fR, float& fG, float& fB) const override;
};

extern const CKivColour gcColourBlack;
extern const CKivColour gcColourWhite;
extern const CKivColour gcColourRed;
extern const CKivColour gcColourGreen;
extern const CKivColour gcColourBlue;
extern const CKivColour gcColourCyan;
extern const CKivColour gcColourMagenta;
extern const CKivColour gcColourYellow;

// Truncated toward zero; NaN and values beyond int give INT_MIN, as the processor's conversion does.
int KivTruncate(float fValue);

// Alpha in the top byte, then red, green and blue: each component times 255, truncated, low 8 bits.
unsigned int KivPackColour(float fA, float fR, float fG, float fB);
unsigned int KivPackColour(const IKivColour& rcColour);

#endif
