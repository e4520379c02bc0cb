// SPDX-License-Identifier: Zlib
// Two-component single-precision vector: positions, offsets, directions, velocities and scales.
#ifndef CKIVVECTOR2_H
#define CKIVVECTOR2_H

// Plain arithmetic on two floats, with no checks: operators pair x with x and y with y, so
// multiplying or dividing by a vector scales each axis on its own. The binary forms leave both
// operands alone and return a new vector, while the compound forms change the left one.
class CKivVector2
{
  public:
    float x;
    float y;

    // Leaves x and y unset, so assign both before reading them.
    CKivVector2() {}
    CKivVector2(float fX, float fY) : x(fX), y(fY) {}

    CKivVector2 operator+(const CKivVector2& r) const { return CKivVector2(x + r.x, y + r.y); }
    CKivVector2 operator-(const CKivVector2& r) const { return CKivVector2(x - r.x, y - r.y); }
    CKivVector2 operator*(float s) const { return CKivVector2(x * s, y * s); }
    CKivVector2 operator*(const CKivVector2& r) const { return CKivVector2(x * r.x, y * r.y); }
    CKivVector2 operator/(float s) const { return CKivVector2(x / s, y / s); }
    CKivVector2 operator/(const CKivVector2& r) const { return CKivVector2(x / r.x, y / r.y); }

    // Hands back a copy, as the other compound forms do: in (a += b) *= 2 only the copy is
    // doubled.
    CKivVector2 operator+=(const CKivVector2& r)
    {
        x += r.x;
        y += r.y;
        return *this;
    }
    CKivVector2 operator-=(const CKivVector2& r)
    {
        x -= r.x;
        y -= r.y;
        return *this;
    }
    CKivVector2 operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    CKivVector2 operator*=(const CKivVector2& r)
    {
        x *= r.x;
        y *= r.y;
        return *this;
    }
    CKivVector2 operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    CKivVector2 operator/=(const CKivVector2& r)
    {
        x /= r.x;
        y /= r.y;
        return *this;
    }

    float RetLength() const;
    // Takes no square root, which is enough for comparing distances: (3, 4) gives 25, inside a
    // radius of 6 as 25 < 36.
    float RetLengthSquared() const { return x * x + y * y; }
    float RetDot(const CKivVector2& r) const { return x * r.x + y * r.y; }
    CKivVector2 Normalise();
    // Radians; positive turns +x towards +y, clockwise on screen.
    CKivVector2& Rotate(float fAngle);
};

extern const CKivVector2 gcVectorZero;
extern const CKivVector2 gcVectorUnitX;
extern const CKivVector2 gcVectorUnitY;

#endif
