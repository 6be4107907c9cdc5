/*
 * Implements the Vector3 operations that need a square root, trigonometry or text formatting.
 * Slerp and RotateTowards split each vector into direction and length, turn the direction through
 * TurnToward, and scale it by a length worked out separately. TurnToward falls back on
 * HalfTurnAcross, and that on AnyPerpendicular, when its two directions do not define a plane.
 * OrthoNormalize builds its axes in order, each relying on the ones before it being finished. The
 * only state kept between calls is the per-thread scratch value for bad indices.
 */
#include "engine/math/vector3.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Shortest length that still counts as having a direction, in normalized(), SlerpUnclamped and
// RotateTowards.
constexpr float kNormalizeEpsilon = 1e-5f;
// Compared with a product of two lengths in Angle and with a squared length in Project, hence far
// smaller than the limit above.
constexpr float kAngleEpsilon = 1e-15f;

// Any unit vector perpendicular to the unit vector direction.
Vector3 AnyPerpendicular(const Vector3& direction) {
    // The helper must not be nearly parallel to direction, or the cross product would vanish.
    // Below 0.9 the x axis is far enough away; otherwise x takes up so much of the unit length
    // that y is at most about 0.44, so up will do.
    const Vector3 helper = Mathf::Abs(direction.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(direction, helper).normalized();
}

// The way a turn from the unit vector from to its opposite goes: about the world vertical, so
// that something turning on the ground stays level, unless from is itself (nearly) vertical.
Vector3 HalfTurnAcross(const Vector3& from) {
    // For from = forward this gives right, so a half turn from forward passes through right. The
    // squared length is x * x + z * z of from, so the limit means a horizontal part of 0.01.
    const Vector3 across = Vector3::Cross(Vector3::up(), from);
    return across.sqrMagnitude() > 1e-4f ? across.normalized() : AnyPerpendicular(from);
}

// Turns the unit vector from by angle radians in the plane it shares with the unit vector to.
Vector3 TurnToward(const Vector3& from, const Vector3& to, float cosine, float angle) {
    // Removing the part of to that lies along from leaves a vector perpendicular to from. It
    // vanishes when the two are parallel or opposite; normalized() then returns zero and a
    // substitute is needed.
    Vector3 across = (to - from * cosine).normalized();
    if (across == Vector3::zero()) {
        across = HalfTurnAcross(from);
    }
    // from and across are perpendicular unit vectors, so the result is a unit vector as well.
    // Forward toward right by 45 degrees gives about (0.707, 0, 0.707), and a negative angle turns
    // the other way.
    return from * std::cos(angle) + across * std::sin(angle);
}

} // namespace

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    const float length = magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero();
}

float Vector3::operator[](int index) const {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        return 0.0f;
    }
}

float& Vector3::operator[](int index) {
    // A bad index is a caller's bug; writing to a scratch value keeps it from corrupting x, y, z.
    thread_local float scratch = 0.0f;
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        // Reset first, so that reading through a bad index gives 0 whatever was written there
        // before.
        scratch = 0.0f;
        return scratch;
    }
}

std::string Vector3::ToString() const {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z));
    return text;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float distanceSq = toTarget.sqrMagnitude();
    // The zero test prevents a division by zero below. The sign test matters because a negative
    // step, once squared, could look long enough to reach target, when it should move away
    // instead.
    if (distanceSq == 0.0f ||
        (maxDistanceDelta >= 0.0f && distanceSq <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(distanceSq) * maxDistanceDelta;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap fit of exp(-x) that stays stable for large steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    Vector3 change = current - target;
    const float changeSq = change.sqrMagnitude();
    if (changeSq > maxChange * maxChange) {
        // Shortening change moves the point being steered to, current - change, closer than
        // target, which limits the speed. An infinite maxSpeed never gets here.
        change = change / std::sqrt(changeSq) * maxChange;
    }
    // From 10 units away at rest, with smoothTime 1 and deltaTime 0.5, temp is 10, the velocity
    // becomes about -7.37 and output is about 7.37 from target.
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    const Vector3 output = current - change + (change + temp) * decay;
    // Past the target along the way we came: stop there rather than swing back.
    if (Dot(target - current, output - target) > 0.0f) {
        // Left as it was, the velocity would carry the next call past target again.
        currentVelocity = zero();
        return target;
    }
    return output;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kAngleEpsilon) {
        return 0.0f;
    }
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Only the sign of the dot product is used, so axis need not be unit length. Forward to right
    // about up gives +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float normalSq = onNormal.sqrMagnitude();
    if (normalSq < kAngleEpsilon) {
        return zero();
    }
    // Dividing by the squared length lets onNormal have any length: (2, 3, 0) onto (0, 2, 0) is 6
    // / 4 times the normal, (0, 3, 0).
    return onNormal * (Dot(v, onNormal) / normalSq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // A near-zero planeNormal projects to zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    // Flips the part along inNormal, which must have unit length for the factor 2 to be right.
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) {
        return v.normalized() * maxLength;
    }
    return v;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    // A vector this short has no usable direction to turn, so the blend is a straight line.
    if (lengthA < kNormalizeEpsilon || lengthB < kNormalizeEpsilon) {
        return LerpUnclamped(a, b, t);
    }
    const Vector3 directionA = a / lengthA;
    const Vector3 directionB = b / lengthB;
    const float cosine = Mathf::Clamp(Dot(directionA, directionB), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const Vector3 direction = TurnToward(directionA, directionB, cosine, angle * t);
    // The length is blended apart from the direction: lengths 2 and 4 at t = 0.5 give 3, where a
    // straight blend would cut the corner.
    return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lengthCurrent = current.magnitude();
    const float lengthTarget = target.magnitude();
    if (lengthCurrent < kNormalizeEpsilon || lengthTarget < kNormalizeEpsilon) {
        // Without a direction on both sides the angle limit means nothing, so just the magnitude
        // limit applies.
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 directionCurrent = current / lengthCurrent;
    const Vector3 directionTarget = target / lengthTarget;
    const float cosine = Mathf::Clamp(Dot(directionCurrent, directionTarget), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
    // Turning away stops once the vector points straight away from target.
    const float step = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
    // Clamp hands back angle itself once the limit covers it, so the exact comparison works.
    // Returning directionTarget then avoids the rounding of a sine and cosine.
    if (step == angle) {
        return directionTarget * length;
    }
    return TurnToward(directionCurrent, directionTarget, cosine, step) * length;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.normalized();
    if (normal == zero()) {
        // The tangent step needs a unit normal, so a degenerate one is replaced by a fixed axis.
        normal = right();
    }
    // Uses the normal as just normalized. A tangent that is zero or parallel to it leaves nothing
    // here and gets an arbitrary perpendicular.
    tangent = ProjectOnPlane(tangent, normal).normalized();
    if (tangent == zero()) {
        tangent = AnyPerpendicular(normal);
    }
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    // Taking out tangent second does not bring back a part along normal, because the call above
    // made them perpendicular. A usable binormal keeps its own side, so the three axes may have
    // either handedness.
    binormal = ProjectOnPlane(ProjectOnPlane(binormal, normal), tangent).normalized();
    if (binormal == zero()) {
        // Already unit length, being the cross product of two perpendicular unit vectors.
        binormal = Cross(normal, tangent);
    }
}

} // namespace engine
