#include "engine/math/quaternion.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Below this the pitch counts as +-90: roll and yaw then turn about the same axis and the yaw
// takes both. It is far above the rounding noise of a pole built with Euler (about 1e-7) and
// costs at most 0.006 degrees of pitch.
constexpr float kPoleCosine = 1e-4f;
// Dot products above this mean the same rotation, as in the engine's equality.
constexpr float kSameRotationDot = 1.0f - 1e-6f;

Quaternion Add(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Quaternion Scaled(const Quaternion& q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quaternion Negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

Quaternion AboutUnitAxis(const Vector3& unitAxis, float radians) {
    const float half = radians * 0.5f;
    const float s = std::sin(half);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
}

Vector3 AnyPerpendicular(const Vector3& direction) {
    const Vector3 helper = Mathf::Abs(direction.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(direction, helper).normalized();
}

// Wraps degrees into [0, 360); the second test catches -tiny + 360 rounding up to 360.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    if (wrapped >= 360.0f) {
        wrapped = 0.0f;
    }
    return wrapped + 0.0f; // turns -0 into +0
}

// The rotation whose matrix has the unit, orthogonal columns right, up and forward.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    // Divide by the largest of the four candidates to keep the square root well away from 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
}

} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const Quaternion yaw = AboutUnitAxis(Vector3::up(), yDegrees * Mathf::Deg2Rad);
    const Quaternion pitch = AboutUnitAxis(Vector3::right(), xDegrees * Mathf::Deg2Rad);
    const Quaternion roll = AboutUnitAxis(Vector3::forward(), zDegrees * Mathf::Deg2Rad);
    return yaw * pitch * roll;
}

Quaternion Quaternion::Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    // Entries of the rotation matrix Ry * Rx * Rz, named m<row><column>.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

    const float sinPitch = -m12;
    // atan2 rather than asin: asin loses most of its digits near the poles.
    const float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    float pitch = std::atan2(sinPitch, cosPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (cosPitch > kPoleCosine) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        pitch = sinPitch > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        yaw = std::atan2(-m20, m00);
    }
    return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg),
            WrapDegrees(roll * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    const Vector3 unitAxis = axis.normalized();
    if (unitAxis == Vector3::zero()) {
        return identity();
    }
    return AboutUnitAxis(unitAxis, angleDegrees * Mathf::Deg2Rad);
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    const Quaternion q = Normalize(*this);
    const float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angleDegrees = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
    if (sinHalf < 1e-8f) {
        axis = Vector3::right();
        return;
    }
    axis = Vector3{q.x, q.y, q.z} / sinHalf;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 newForward = forward.normalized();
    if (newForward == Vector3::zero()) {
        return identity();
    }
    const Vector3 right = Vector3::Cross(up.normalized(), newForward);
    if (right.magnitude() < 1e-5f) {
        return FromToRotation(Vector3::forward(), newForward);
    }
    const Vector3 newRight = right.normalized();
    const Vector3 newUp = Vector3::Cross(newForward, newRight);
    return Normalize(FromBasis(newRight, newUp, newForward));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) {
        return identity();
    }
    const float cosine = Vector3::Dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        // Opposite directions: a half turn about the world vertical (or, for vertical
        // directions, about any axis perpendicular to from).
        const Vector3 level = Vector3::up() - a * a.y;
        const Vector3 axis =
            level.sqrMagnitude() > 1e-4f ? level.normalized() : AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The half-angle quaternion straight from the cross product, without trigonometry.
    const Vector3 axis = Vector3::Cross(a, b);
    return Normalize({axis.x, axis.y, axis.z, 1.0f + cosine});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float lengthSq = Dot(q, q);
    if (lengthSq < 1e-30f) {
        return identity();
    }
    return Scaled({-q.x, -q.y, -q.z, q.w}, 1.0f / lengthSq);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    if (dot > kSameRotationDot) {
        return 0.0f;
    }
    return std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float cosine = Dot(a, b);
    Quaternion end = b;
    if (cosine < 0.0f) {
        cosine = -cosine;
        end = Negated(b);
    }
    // Nearly the same rotation: sin(theta) is too small to divide by, and the arc is straight.
    if (cosine > 0.9995f) {
        return Normalize(Add(a, Scaled(Add(end, Negated(a)), t)));
    }
    const float theta = std::acos(cosine);
    const float sinTheta = std::sin(theta);
    const float weightA = std::sin((1.0f - t) * theta) / sinTheta;
    const float weightB = std::sin(t * theta) / sinTheta;
    return Normalize(Add(Scaled(a, weightA), Scaled(end, weightB)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion end = Dot(a, b) < 0.0f ? Negated(b) : b;
    return Normalize(Add(Scaled(a, 1.0f - t), Scaled(end, t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-15f) {
        return identity();
    }
    return Scaled(q, 1.0f / length);
}

float Quaternion::operator[](int index) const {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        return 0.0f;
    }
}

float& Quaternion::operator[](int index) {
    // A bad index is a caller's bug; writing to a scratch value keeps it from corrupting a field.
    thread_local float scratch = 0.0f;
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        scratch = 0.0f;
        return scratch;
    }
}

std::string Quaternion::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f, %.1f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z), static_cast<double>(w));
    return text;
}

} // namespace engine
