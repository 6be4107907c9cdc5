/*
 * Defines a two-float value type with its arithmetic, interpolation and geometric helpers. Purely
 * arithmetic operations are constexpr and inline here, while those needing a square root,
 * trigonometry or formatting are defined out of line. The instance forms of Normalize, Set and
 * Scale change the vector itself, whereas the static forms return a new one. Equality is
 * approximate, so it suits comparing computed positions but not hashing or exact change detection.
 */
#pragma once

#include "engine/math/mathf.h"

#include <string>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float magnitude() const;
    // Needs no square root, so it is the cheaper choice for comparing lengths, as long as the
    // limit is squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Zero when the length is below 1e-5.
    Vector2 normalized() const;
    // A vector too short to normalize becomes zero rather than staying as it was.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    void Scale(const Vector2& scale) {
        x *= scale.x;
        y *= scale.y;
    }

    // Index 0 is x, 1 is y. Out of range reads 0 and writes go nowhere.
    float operator[](int index) const;
    // Overload choice follows constness, so even a plain read of a non-const vector comes through
    // here.
    float& operator[](int index);

    // "(1.0, 2.0)".
    std::string ToString() const;

    constexpr Vector2& operator+=(const Vector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr Vector2& operator*=(float d) {
        x *= d;
        y *= d;
        return *this;
    }
    // d is taken by value, so v /= v.x divides both components by the original x. Zero is not
    // checked for.
    constexpr Vector2& operator/=(float d) {
        x /= d;
        y /= d;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    // t outside [0, 1] extrapolates: from (0, 0) to (10, 20), t = 1.5 gives (15, 30).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                               float maxDistanceDelta);
    // See Mathf::SmoothDamp; the speed limit applies to the length of the change.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target,
                              Vector2& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    // Unsigned, in degrees; 0 when either vector is near zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when to is counter-clockwise from from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // inNormal must have unit length. (1, -1) on the normal (0, 1) has dot product -1 and becomes
    // (1, 1).
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // Rotated a quarter turn counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    // Works per axis, so the result can differ from both inputs: (1, 5) and (3, 2) give (1, 2).
    // With Max this yields the corners of a bounding box.
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Shortens v to maxLength while keeping its direction; a vector already within the limit comes
    // back unchanged.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(const Vector2& v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(const Vector2& v, float d) {
    return {v.x * d, v.y * d};
}
constexpr Vector2 operator*(float d, const Vector2& v) {
    return {v.x * d, v.y * d};
}
constexpr Vector2 operator/(const Vector2& v, float d) {
    return {v.x / d, v.y / d};
}
// Component-wise, as 2D code often scales by a per-axis factor.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
}
// Also per axis, with no check for a zero component in b.
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) {
    return {a.x / b.x, a.y / b.y};
}
// Approximate: the squared length of the difference is below 1e-10.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    // Any NaN makes this false. An infinite component does too, even against itself, because
    // infinity minus infinity is NaN.
    return (a - b).sqrMagnitude() < 1e-5f * 1e-5f;
}
// Shares the tolerance of ==, so a tiny difference does not count as unequal.
constexpr bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

} // namespace engine
