/*
 * Implements the Vector4 operations that need a square root or text formatting. All four
 * components count equally in lengths and distances, so w is treated as a plain coordinate and not
 * as a homogeneous divisor.
 */
#include "engine/math/vector4.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
} // namespace

float Vector4::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector4 Vector4::normalized() const {
    const float length = magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero();
}

float Vector4::operator[](int index) const {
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

float& Vector4::operator[](int index) {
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
        // Bad accesses on one thread share this value, so it is cleared before being handed out.
        scratch = 0.0f;
        return scratch;
    }
}

std::string Vector4::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f, %.1f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z), static_cast<double>(w));
    return text;
}

float Vector4::Distance(const Vector4& a, const Vector4& b) {
    return (a - b).magnitude();
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target,
                             float maxDistanceDelta) {
    const Vector4 toTarget = target - current;
    const float distanceSq = toTarget.sqrMagnitude();
    // Returning target itself makes arrival exact and avoids dividing by zero when already there.
    // A negative step fails the sign test and moves away.
    if (distanceSq == 0.0f ||
        (maxDistanceDelta >= 0.0f && distanceSq <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(distanceSq) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
    const float normalSq = onNormal.sqrMagnitude();
    // Too short a normal gives zero instead of a division by almost nothing; otherwise onNormal
    // may have any length.
    if (normalSq < 1e-15f) {
        return zero();
    }
    return onNormal * (Dot(v, onNormal) / normalSq);
}

} // namespace engine
