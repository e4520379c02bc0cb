// SPDX-License-Identifier: Zlib
// The transforms' matrices: row vectors, the first factor acting first.
#include "kivgfx.h"

#include <cmath>
#include <cstring>

namespace kivplat
{
// Builds 4x4 transforms for row vectors, so translation sits in the bottom row. The builders start
// from the identity and overwrite the elements that differ, leaving nothing of what rOut held
// before. MatrixMultiply then chains the results.
void MatrixIdentity(Matrix& rOut)
{
    memset(&rOut, 0, sizeof(rOut));
    rOut.m[0][0] = rOut.m[1][1] = rOut.m[2][2] = rOut.m[3][3] = 1.0f;
}

void MatrixScaling(Matrix& rOut, float fX, float fY, float fZ)
{
    MatrixIdentity(rOut);
    rOut.m[0][0] = fX;
    rOut.m[1][1] = fY;
    rOut.m[2][2] = fZ;
}

void MatrixTranslation(Matrix& rOut, float fX, float fY, float fZ)
{
    MatrixIdentity(rOut);
    rOut.m[3][0] = fX;
    rOut.m[3][1] = fY;
    rOut.m[3][2] = fZ;
}

void MatrixRotationZ(Matrix& rOut, float fAngle)
{
    MatrixIdentity(rOut);
    float fCos = std::cos(fAngle);
    float fSin = std::sin(fAngle);
    // Row vectors: (x, y) * M = (x cos - y sin, x sin + y cos).
    rOut.m[0][0] = fCos;
    rOut.m[0][1] = fSin;
    rOut.m[1][0] = -fSin;
    rOut.m[1][1] = fCos;
}

// rOut must be neither rA nor rB: its elements are written while both factors are still being
// read.
void MatrixMultiply(Matrix& rOut, const Matrix& rA, const Matrix& rB)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float fSum = rA.m[i][0] * rB.m[0][j];
            fSum += rA.m[i][1] * rB.m[1][j];
            fSum += rA.m[i][2] * rB.m[2][j];
            fSum += rA.m[i][3] * rB.m[3][j];
            rOut.m[i][j] = fSum;
        }
}

// Depth runs from 0 at fNear to 1 at fFar: with 1 and 3, z is halved and 0.5 taken off. fW, fH and
// fFar - fNear must not be zero.
void MatrixOrthoLH(Matrix& rOut, float fW, float fH, float fNear, float fFar)
{
    MatrixIdentity(rOut);
    rOut.m[0][0] = 2.0f / fW;
    rOut.m[1][1] = 2.0f / fH;
    rOut.m[2][2] = 1.0f / (fFar - fNear);
    rOut.m[3][2] = fNear / (fNear - fFar);
}
} // namespace kivplat
