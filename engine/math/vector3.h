#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

#include <string>

namespace engine {

// Left-handed, Y up, Z forward, X right.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0f)
        : x(xValue), y(yValue), z(zValue) {}
    // z = 0.
    constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    // Drops z.
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 positiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector3 negativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Zero when the length is below 1e-5.
    Vector3 normalized() const;
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    void Scale(const Vector3& scale) {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }

    // Index 0 is x, 1 is y, 2 is z. Out of range reads 0 and writes go nowhere.
    float operator[](int index) const;
    float& operator[](int index);

    // "(1.0, 2.0, 3.0)".
    std::string ToString() const;

    constexpr Vector3& operator+=(const Vector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr Vector3& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
    constexpr Vector3& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        return *this;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Cross(forward, right) is up.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta);
    // See Mathf::SmoothDamp; the speed limit applies to the length of the change.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target,
                              Vector3& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    // Unsigned, in degrees, in [0, 180]; 0 when either vector is near zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle with the sign of the turn about axis (clockwise seen from the tip of axis).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    // Turns the direction by the angle between a and b times t and interpolates the length.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Turns current toward target by at most maxRadiansDelta and changes its length toward
    // target's by at most maxMagnitudeDelta. A negative angle turns away, until opposite.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target,
                                 float maxRadiansDelta, float maxMagnitudeDelta);
    // Makes normal unit length and tangent (then binormal) unit length and perpendicular to
    // the ones before.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float d) {
    return {v.x * d, v.y * d, v.z * d};
}
constexpr Vector3 operator*(float d, const Vector3& v) {
    return {v.x * d, v.y * d, v.z * d};
}
constexpr Vector3 operator/(const Vector3& v, float d) {
    return {v.x / d, v.y / d, v.z / d};
}
// Approximate: the squared length of the difference is below 1e-10.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 1e-5f * 1e-5f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

} // namespace engine
