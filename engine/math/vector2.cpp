/*
 * Implements the Vector2 operations that need a square root, trigonometry or text formatting.
 * MoveTowards and ClampMagnitude compare squared lengths first and take a root just when they must
 * scale. Nothing is kept between calls except the per-thread scratch value for bad indices; the
 * state of a SmoothDamp motion lives in the caller's currentVelocity, which has to be passed back
 * in on the next step.
 */
#include "engine/math/vector2.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kAngleEpsilon = 1e-15f;
} // namespace

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero();
}

float Vector2::operator[](int index) const {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        return 0.0f;
    }
}

float& Vector2::operator[](int index) {
    // A bad index is a caller's bug; writing to a scratch value keeps it from corrupting x or y.
    thread_local float scratch = 0.0f;
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        // Cleared on each bad access, so a value written through an earlier bad index is not read
        // back.
        scratch = 0.0f;
        return scratch;
    }
}

std::string Vector2::ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(x),
                  static_cast<double>(y));
    return text;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float distanceSq = toTarget.sqrMagnitude();
    // Squaring loses the sign, so a negative step skips the distance test and moves away from
    // target. From (0, 0) to (3, 4), a step of 1 gives (0.6, 0.8) and a step of 5 lands on target.
    if (distanceSq == 0.0f ||
        (maxDistanceDelta >= 0.0f && distanceSq <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(distanceSq) * maxDistanceDelta;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Written as a negation so that NaN is caught too; currentVelocity stays untouched.
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // With smoothTime 1 and deltaTime 0.5, x is 1 and decay is 1 / 2.715, about 0.368, close to
    // exp(-1).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    Vector2 change = current - target;
    const float changeSq = change.sqrMagnitude();
    if (changeSq > maxChange * maxChange) {
        change = change / std::sqrt(changeSq) * maxChange;
    }
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    const Vector2 output = current - change + (change + temp) * decay;
    // A positive dot product means output lies beyond target, seen from current.
    if (Dot(target - current, output - target) > 0.0f) {
        currentVelocity = zero();
        return target;
    }
    return output;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kAngleEpsilon) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos would give NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The 2D cross product picks the side: (1, 0) to (0, 1) yields 1, hence +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) {
        return v.normalized() * maxLength;
    }
    return v;
}

} // namespace engine
