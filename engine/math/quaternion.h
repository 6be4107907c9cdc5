#pragma once

#include "engine/math/vector3.h"

#include <string>

namespace engine {

// A rotation. Conventions: left-handed, Y up, Z forward; angles in degrees; Euler angles apply
// Z first, then X, then Y (q = qY * qX * qZ). Rotating forward by Euler(0, 90, 0) gives right,
// by Euler(90, 0, 0) gives down.
//
// Unlike the value type this mirrors, a default-constructed Quaternion is the identity, not
// all zeros, so a forgotten initialisation still rotates nothing instead of collapsing vectors.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees);
    // Each angle in [0, 360). At pitch +-90 the yaw carries the whole turn and z is 0, so the
    // result always goes back through Euler to the same rotation.
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }
    void SetEulerAngles(float xDegrees, float yDegrees, float zDegrees) {
        *this = Euler(xDegrees, yDegrees, zDegrees);
    }

    // A zero axis gives the identity.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // angleDegrees in [0, 360]; the axis is unit length, (1, 0, 0) for the identity.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    // Turns forward onto forward and up as close to up as it can go. A zero forward gives the
    // identity; an up along forward gives the shortest turn from Vector3::forward().
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    void SetLookRotation(const Vector3& forward, const Vector3& up = Vector3::up()) {
        *this = LookRotation(forward, up);
    }
    // The shortest turn that takes the direction of from onto the direction of to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetFromToRotation(const Vector3& from, const Vector3& to) {
        *this = FromToRotation(from, to);
    }

    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees of the turn from a to b, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shorter arc.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalized linear interpolation along the shorter arc: cheaper, uneven speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta without passing it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta);
    // Unit length; a zero quaternion gives the identity.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    // Index 0..3 is x, y, z, w. Out of range reads 0 and writes go nowhere.
    float operator[](int index) const;
    float& operator[](int index);

    // "(0.0, 0.0, 0.0, 1.0)".
    std::string ToString() const;
};

// Applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quaternion& operator*=(Quaternion& a, const Quaternion& b) {
    a = a * b;
    return a;
}
// Rotates v by the unit quaternion q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part: fewer products than the matrix.
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}
// Approximate, as the engine's value type: the dot product is above 1 - 1e-6. A quaternion and
// its negation turn the same way but do not compare equal.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return Quaternion::Dot(a, b) > 1.0f - 1e-6f;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

} // namespace engine
