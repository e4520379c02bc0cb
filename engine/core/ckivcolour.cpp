// SPDX-License-Identifier: Zlib
#include "ckivcolour.h"

#include <climits>

// Converts colours between float ARGB, hue-saturation-lightness and a packed 32-bit value. RetARGB
// is the common ground: the CKivColourHSL constructor reads any colour through it, its own RetARGB
// converts back, and KivPackColour packs what it returns. Alpha comes first in every argument
// list, and hue runs from 0 to 1 with red at 0, green at one third and blue at two thirds.
const CKivColour gcColourBlack(1.0f, 0.0f, 0.0f, 0.0f);
const CKivColour gcColourWhite(1.0f, 1.0f, 1.0f, 1.0f);
const CKivColour gcColourRed(1.0f, 1.0f, 0.0f, 0.0f);
const CKivColour gcColourGreen(1.0f, 0.0f, 1.0f, 0.0f);
const CKivColour gcColourBlue(1.0f, 0.0f, 0.0f, 1.0f);
const CKivColour gcColourCyan(1.0f, 0.0f, 1.0f, 1.0f);
const CKivColour gcColourMagenta(1.0f, 1.0f, 0.0f, 1.0f);
const CKivColour gcColourYellow(1.0f, 1.0f, 1.0f, 0.0f);

static const float kfOneThird = 1.0f / 3.0f;
static const float kfTwoThirds = 2.0f / 3.0f;

CKivColourHSL::CKivColourHSL(const IKivColour& rcColour) : IKivColour()
{
    float fR, fG, fB;
    rcColour.RetARGB(mfA, fR, fG, fB);

    float fMinRG = fR < fG ? fR : fG;
    float fMaxRG = fR > fG ? fR : fG;
    float fMin = fMinRG < fB ? fMinRG : fB;
    float fMax = fMaxRG > fB ? fMaxRG : fB;
    float fDelta = fMax - fMin;
    mfL = (fMax + fMin) / 2.0f;

    // A grey has no hue, and the divisions below would be by zero. Saturation 0 is also what
    // RetARGB tests to return plain lightness.
    if (fDelta == 0.0f)
    {
        mfH = 0.0f;
        mfS = 0.0f;
        return;
    }

    if (mfL < 0.5f)
        mfS = fDelta / (fMax + fMin);
    else
        mfS = fDelta / (2.0f - fMax - fMin);

    // Pure green gives 2/3 for red and blue and 1/2 for green, so the hue is 1/3 + 2/3 - 2/3 =
    // 1/3.
    float fDR = ((fMax - fR) / 6.0f + fDelta / 2.0f) / fDelta;
    float fDG = ((fMax - fG) / 6.0f + fDelta / 2.0f) / fDelta;
    float fDB = ((fMax - fB) / 6.0f + fDelta / 2.0f) / fDelta;

    if (fR == fMax)
        mfH = fDB - fDG;
    else if (fG == fMax)
        mfH = kfOneThird + fDR - fDB;
    else
        mfH = kfTwoThirds + fDG - fDR;

    // Hue is a circle: magenta comes out as 1/2 - 2/3 = -1/6 and becomes 5/6.
    if (mfH < 0.0f)
        mfH += 1.0f;
    if (mfH > 1.0f)
        mfH -= 1.0f;
}

// One channel along the hue circle: it rises over the first sixth, stays high to one half, falls
// until two thirds, then stays low. The callers shift the hue by a third either way, hence the
// wrap first.
static float HueToChannel(float fLow, float fHigh, float fH)
{
    if (fH < 0.0f)
        fH += 1.0f;
    if (fH > 1.0f)
        fH -= 1.0f;
    if (6.0f * fH < 1.0f)
        return fLow + (fHigh - fLow) * 6.0f * fH;
    if (2.0f * fH < 1.0f)
        return fHigh;
    if (3.0f * fH < 2.0f)
        return fLow + (fHigh - fLow) * (kfTwoThirds - fH) * 6.0f;
    return fLow;
}

void CKivColourHSL::RetARGB(float& fA, float& fR, float& fG, float& fB) const
{
    fA = mfA;
    if (mfS == 0.0f)
    {
        fR = fG = fB = mfL;
        return;
    }
    // The two levels lie evenly about the lightness: saturation 1 and lightness 0.5 give 1 and 0.
    float fHigh = mfL < 0.5f ? mfL * (1.0f + mfS) : (mfL + mfS) - mfS * mfL;
    float fLow = 2.0f * mfL - fHigh;
    fR = HueToChannel(fLow, fHigh, mfH + kfOneThird);
    fG = HueToChannel(fLow, fHigh, mfH);
    fB = HueToChannel(fLow, fHigh, mfH - kfOneThird);
}

int KivTruncate(float fValue)
{
    // Tested before the cast, since casting a float outside int's range is undefined; NaN fails
    // both comparisons.
    if (fValue > -2147483648.0f && fValue < 2147483648.0f)
        return static_cast<int>(fValue);
    return INT_MIN; // NaN and values beyond int: what the processor's own conversion gives
}

// Opaque red packs to 0xFFFF0000. A part of 1.5 truncates to 382 and is stored as 126.
unsigned int KivPackColour(float fA, float fR, float fG, float fB)
{
    // Truncate toward zero, keep the low 8 bits: no clamping, out-of-range values wrap.
    unsigned int iA = static_cast<unsigned int>(KivTruncate(fA * 255.0f)) & 0xFFu;
    unsigned int iR = static_cast<unsigned int>(KivTruncate(fR * 255.0f)) & 0xFFu;
    unsigned int iG = static_cast<unsigned int>(KivTruncate(fG * 255.0f)) & 0xFFu;
    unsigned int iB = static_cast<unsigned int>(KivTruncate(fB * 255.0f)) & 0xFFu;
    return (iA << 24) | (iR << 16) | (iG << 8) | iB;
}

unsigned int KivPackColour(const IKivColour& rcColour)
{
    float fA, fR, fG, fB;
    rcColour.RetARGB(fA, fR, fG, fB);
    return KivPackColour(fA, fR, fG, fB);
}
