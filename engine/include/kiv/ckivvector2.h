// SPDX-License-Identifier: Zlib
/// @file
/// Two-component single-precision vector: positions, offsets, directions, velocities and scales.
#ifndef CKIVVECTOR2_H
#define CKIVVECTOR2_H

/// A pair of floats. As a screen position it is in pixels of the game's drawing area, x to the right
/// and y downwards from the top-left corner. Products and quotients of two vectors work component by
/// component.
class CKivVector2
{
  public:
    float x; ///< The first component: across, to the right on screen.
    float y; ///< The second component: down the screen.

    /// Leaves both components uninitialised, as a plain float would be: set them before reading them.
    CKivVector2() {}
    /// The vector (fX, fY).
    CKivVector2(float fX, float fY) : x(fX), y(fY) {}

    /// The sum.
    CKivVector2 operator+(const CKivVector2& r) const { return CKivVector2(x + r.x, y + r.y); }
    /// The difference.
    CKivVector2 operator-(const CKivVector2& r) const { return CKivVector2(x - r.x, y - r.y); }
    /// Both components times @p s.
    CKivVector2 operator*(float s) const { return CKivVector2(x * s, y * s); }
    /// Component by component: (x * r.x, y * r.y).
    CKivVector2 operator*(const CKivVector2& r) const { return CKivVector2(x * r.x, y * r.y); }
    /// Both components divided by @p s; dividing by 0 gives infinities or NaN, as floats do.
    CKivVector2 operator/(float s) const { return CKivVector2(x / s, y / s); }
    /// Component by component: (x / r.x, y / r.y).
    CKivVector2 operator/(const CKivVector2& r) const { return CKivVector2(x / r.x, y / r.y); }

    /// Adds @p r to this vector; returns a copy of the result, not a reference to this one.
    CKivVector2 operator+=(const CKivVector2& r)
    {
        x += r.x;
        y += r.y;
        return *this;
    }
    /// Subtracts @p r from this vector; returns a copy of the result.
    CKivVector2 operator-=(const CKivVector2& r)
    {
        x -= r.x;
        y -= r.y;
        return *this;
    }
    /// Scales this vector by @p s; returns a copy of the result.
    CKivVector2 operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    /// Multiplies this vector by @p r component by component; returns a copy of the result.
    CKivVector2 operator*=(const CKivVector2& r)
    {
        x *= r.x;
        y *= r.y;
        return *this;
    }
    /// Divides this vector by @p s; returns a copy of the result.
    CKivVector2 operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    /// Divides this vector by @p r component by component; returns a copy of the result.
    CKivVector2 operator/=(const CKivVector2& r)
    {
        x /= r.x;
        y /= r.y;
        return *this;
    }

    /// The length, sqrt(x * x + y * y).
    float RetLength() const;
    /// The squared length: cheaper than RetLength() for comparing distances.
    float RetLengthSquared() const { return x * x + y * y; }
    /// The dot product with @p r.
    float RetDot(const CKivVector2& r) const { return x * r.x + y * r.y; }
    /// Makes this vector one long, keeping its direction, and returns a copy of it. Nothing checks for
    /// the zero vector: it becomes non-finite, so test RetLengthSquared() first where one may occur.
    CKivVector2 Normalise();
    /// Rotates this vector by @p fAngle radians and returns it; positive turns +x towards +y,
    /// clockwise on screen.
    CKivVector2& Rotate(float fAngle);
};

extern const CKivVector2 gcVectorZero;  ///< (0, 0).
extern const CKivVector2 gcVectorUnitX; ///< (1, 0): to the right on screen.
extern const CKivVector2 gcVectorUnitY; ///< (0, 1): down on screen.

#endif
