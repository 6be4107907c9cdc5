/*
 * Defines a four-float value type that follows the same pattern as the smaller vectors.
 * Component-wise arithmetic is constexpr and inline here, and what depends on a square root or
 * formatting is defined out of line. Conversions to and from the smaller vectors are explicit, so
 * components are not dropped or filled in silently. Unlike Vector2, it has no operator for
 * multiplying two vectors; Scale does that. Equality is approximate.
 */
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <string>

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    // Vector4(1, 2) is (1, 2, 0, 0); at least two values are needed.
    constexpr Vector4(float xValue, float yValue, float zValue = 0.0f, float wValue = 0.0f)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    // Missing components are 0.
    constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    constexpr explicit Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // Drops w without dividing by it, so a homogeneous point must be divided by the caller first.
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Vector4 up() { return {0.0f, 1.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 down() { return {0.0f, -1.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 left() { return {-1.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 right() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

    float magnitude() const;
    // w counts like the others: a point stored with w = 1 has a squared length 1 larger than its
    // xyz part.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Zero when the length is below 1e-5.
    Vector4 normalized() const;
    // Changes this vector in place, and sets it to zero when it is too short to normalize.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    void Scale(const Vector4& scale) {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
        w *= scale.w;
    }

    // Index 0..3 is x, y, z, w. Out of range reads 0 and writes go nowhere.
    float operator[](int index) const;
    // The reference points into this vector, so it must not outlive it. For a bad index it points
    // to a value shared by the whole thread.
    float& operator[](int index);

    // "(1.0, 2.0, 3.0, 4.0)".
    std::string ToString() const;

    constexpr Vector4& operator+=(const Vector4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    constexpr Vector4& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        w *= d;
        return *this;
    }
    // d is a copy, so v /= v.w divides every component, w included, by the original w. A zero d is
    // not caught.
    constexpr Vector4& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        w /= d;
        return *this;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    // t is used as given: 0 gives a, and values beyond 1 or below 0 continue along the line past
    // the ends.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    // Limits t to [0, 1], so the result stays between a and b.
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves by at most maxDistanceDelta without passing target; a negative value moves away from
    // it.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                               float maxDistanceDelta);
    // The part of v along onNormal, which need not be unit length; zero when onNormal is nearly
    // zero.
    static Vector4 Project(const Vector4& v, const Vector4& onNormal);
    // Returns the product and leaves both inputs alone, unlike the one-argument member.
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Chosen per component, so the result may mix a and b: (1, 5, 0, 0) and (3, 2, 0, 0) give (1,
    // 2, 0, 0).
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }
    static Vector4 Normalize(const Vector4& v) { return v.normalized(); }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(const Vector4& v, float d) {
    return {v.x * d, v.y * d, v.z * d, v.w * d};
}
constexpr Vector4 operator*(float d, const Vector4& v) {
    return v * d;
}
// Zero is not checked for; normalized() tests the length before it divides.
constexpr Vector4 operator/(const Vector4& v, float d) {
    return {v.x / d, v.y / d, v.z / d, v.w / d};
}
// Approximate: the squared length of the difference is below 1e-10.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    // Compares the combined difference, not each component. NaN or a matching infinity in either
    // vector makes it false.
    return (a - b).sqrMagnitude() < 1e-5f * 1e-5f;
}
// The exact negation of ==, so it is true whenever a NaN is involved.
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

} // namespace engine
