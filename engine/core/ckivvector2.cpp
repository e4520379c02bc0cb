// SPDX-License-Identifier: Zlib
#include "ckivvector2.h"

#include <cmath>

const CKivVector2 gcVectorZero(0.0f, 0.0f);
const CKivVector2 gcVectorUnitX(1.0f, 0.0f);
const CKivVector2 gcVectorUnitY(0.0f, 1.0f);

float CKivVector2::RetLength() const
{
    float fSum = x * x + y * y;
    return std::sqrt(fSum);
}

CKivVector2 CKivVector2::Normalise()
{
    // No length test: a zero vector becomes non-finite, and callers that can meet one check first.
    float f = 1.0f / RetLength();
    return *this *= f;
}

CKivVector2& CKivVector2::Rotate(float fAngle)
{
    float fCos = std::cos(fAngle);
    float fSin = std::sin(fAngle);
    float fX = x * fCos - y * fSin;
    float fY = x * fSin + y * fCos;
    x = fX;
    y = fY;
    return *this;
}
