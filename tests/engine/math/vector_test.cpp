/*
 * Checks the vector types against values worked out by hand: text and equality, indexing,
 * left-handed products and angles, projections, and the functions that move or turn a vector by
 * steps. Whole vectors are compared with the engine's tolerant equality; where the direction of a
 * result is left open, its length and angle are checked instead. SmoothDamp and OrthoNormalize
 * write back through their arguments, so those arguments are checked as results too.
 */
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// Lets EXPECT_EQ print vectors; equality itself is the engine's approximate one.
static void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString();
}
static void PrintTo(const Vector2& v, std::ostream* os) {
    *os << v.ToString();
}

namespace {

const float kHalfRoot2 = std::sqrt(0.5f);

TEST(Vector, TextHasOneDecimal) {
    EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.0, 2.0, 3.0)");
    // Values are rounded, not cut off: -0.56 becomes -0.6, where cutting would leave -0.5.
    EXPECT_EQ(Vector3(1.04f, -0.56f, 100).ToString(), "(1.0, -0.6, 100.0)");
    EXPECT_EQ(Vector2(0.24f, -7).ToString(), "(0.2, -7.0)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.0, 2.0, 3.0, 4.0)");
}

TEST(Vector, EqualityIsApproximate) {
    // The float next to 3 is about 2.4e-7 away, so 3.000001f really is a different number and an
    // exact comparison would fail. A gap of 1e-6 counts as equal, one of 1e-4 does not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector2(5, 5) == Vector2(5.000002f, 5));
    EXPECT_TRUE(Vector4(0, 0, 0, 1) != Vector4(0, 0, 0, 1.0001f));
}

TEST(Vector, IndexingAndConversions) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0f);
    // A bad index must not touch the real fields.
    v[3] = 9;
    v[-1] = 9;
    EXPECT_EQ(v, Vector3(1, 7, 3));
    EXPECT_EQ(static_cast<const Vector3&>(v)[5], 0.0f);

    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector3(Vector4(Vector3(4, 5, 6))), Vector3(4, 5, 6));
}

TEST(Vector, LeftHandedBasis) {
    // With forward (0, 0, 1) and right (1, 0, 0), the y part is 1 * 1 - 0 * 0 = 1, which is up.
    // Swapping the two arguments would give down.
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90);
}

TEST(Vector, AngleIsZeroForNearZeroVectors) {
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // These two are at right angles, but too short for their direction to count, so the answer is
    // 0 and not 90.
    EXPECT_EQ(Vector3::Angle(Vector3(1e-8f, 0, 0), Vector3(0, 1e-8f, 0)), 0.0f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::zero()), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::up(), Vector3::down()), 180);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(3, 0, 0), Vector3(1, 1, 0)), 45);
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
}

TEST(Vector, ProjectionsAndClamps) {
    const Vector3 v(3, 4, 5);
    // Dot over squared length is 8 / 4 = 2, and twice (0, 2, 0) is (0, 4, 0), so the length of the
    // axis cancels out.
    EXPECT_EQ(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up()), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
    EXPECT_EQ(Vector3::Scale(v, Vector3(2, 0, -1)), Vector3(6, 0, -5));
    EXPECT_EQ(Vector3::Min(v, Vector3(4, 0, 9)), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero(), v, 2), v);
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), v, 2), v * 2);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 4), Vector3(0, 0, 4));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 40), Vector3(0, 0, 10));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(3, 4), 2.5f), Vector2(1.5f, 2));
}

TEST(Vector, SlerpTurnsTheDirectionAndBlendsTheLength) {
    // The direction goes half way, to 45 degrees, and the length, from 1 to 3, goes half way to 2.
    EXPECT_EQ(Vector3::Slerp(Vector3::forward(), Vector3::right() * 3, 0.5f),
              Vector3(kHalfRoot2, 0, kHalfRoot2) * 2);
    EXPECT_EQ(Vector3::Slerp(Vector3::forward(), Vector3::right(), 7), Vector3::right());
    const Vector3 halfway = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
    EXPECT_NEAR(halfway.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(halfway, Vector3::forward()), 90, 1e-3f);
}

TEST(Vector, RotateTowards) {
    struct Case {
        Vector3 current;
        Vector3 target;
        float maxRadians;
        float maxMagnitude;
        Vector3 expected;
    };
    const float quarter = Mathf::PI / 2;
    // Angle and length have separate caps. In the second row the turn of PI stops at the 90
    // degrees to go, while the length grows by 0.5 from 1 to 1.5 and does not reach 2. A length
    // cap of 0 holds the length where it was.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Mathf::PI / 4, 0, {kHalfRoot2, 0, kHalfRoot2}},
        {Vector3::forward(), Vector3::right() * 2, Mathf::PI, 0.5f, Vector3::right() * 1.5f},
        {Vector3::forward(), Vector3::right(), 0, 0, Vector3::forward()},
        // Turning away stops once pointing straight away from the target.
        {Vector3::forward(), Vector3::right(), -Mathf::PI, 0, Vector3::left()},
        {Vector3::forward(), Vector3::right(), -quarter / 2, 0, {-kHalfRoot2, 0, kHalfRoot2}},
        // From nothing, only the length can move.
        {Vector3::zero(), Vector3::right() * 2, quarter, 0.5f, Vector3::right() * 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude),
                  c.expected)
            << c.current.ToString() << " -> " << c.target.ToString() << " by " << c.maxRadians;
    }
    // Opposite vectors share no single plane to turn in, so the angle and length are checked and
    // not the direction.
    const Vector3 fromOpposite =
        Vector3::RotateTowards(Vector3::forward(), Vector3::back(), quarter, 0);
    EXPECT_NEAR(Vector3::Angle(fromOpposite, Vector3::forward()), 90, 1e-3f);
    EXPECT_NEAR(fromOpposite.magnitude(), 1, 1e-5f);
}

// A level direction turned toward its opposite (a waypoint straight behind) stays level: the turn
// goes about the vertical, not over the top. A vertical one still turns, about some level axis.
TEST(Vector, TurnsBetweenOppositeLevelDirectionsStayLevel) {
    const float quarter = Mathf::PI / 2;
    for (const Vector3 from : {Vector3::forward(), Vector3::right(), Vector3(0.6f, 0, -0.8f)}) {
        SCOPED_TRACE(from.ToString());
        for (const float step : {0.1f, quarter, 3.0f}) {
            // The target is three times as long, but a length cap of 0 keeps the length at 1. Each
            // step is below PI, so the whole of it must show up in the angle.
            const Vector3 turned = Vector3::RotateTowards(from, -from * 3, step, 0);
            EXPECT_NEAR(turned.y, 0, 1e-6f) << "by " << step;
            EXPECT_NEAR(Vector3::Angle(from, turned), step * Mathf::Rad2Deg, 1e-3f);
        }
        EXPECT_NEAR(Vector3::Slerp(from, -from, 0.5f).y, 0, 1e-6f);
        const Quaternion halfTurn = Quaternion::FromToRotation(from, -from);
        EXPECT_EQ(halfTurn * from, -from);
        // Sending from to its opposite is not enough: a half turn about right also takes forward
        // to back, but it turns up to down.
        EXPECT_EQ(halfTurn * Vector3::up(), Vector3::up()) << "a yaw, not a roll or a pitch";
    }
    const Vector3 fromUp = Vector3::RotateTowards(Vector3::up(), Vector3::down(), quarter, 0);
    EXPECT_NEAR(fromUp.y, 0, 1e-5f);
    EXPECT_NEAR(fromUp.magnitude(), 1, 1e-5f);
}

TEST(Vector, SmoothDampReachesTargetWithoutOvershoot) {
    const Vector3 target(10, -4, 2);
    Vector3 position = Vector3::zero();
    Vector3 velocity = Vector3::zero();
    float previousDistance = Vector3::Distance(position, target);
    for (int step = 0; step < 600; ++step) {
        // Each call reads velocity and writes it back, so it has to be carried over from step to
        // step. The 600 steps of 0.02 make 12 seconds, 48 times the smoothing time, long enough to
        // settle on the target.
        position = Vector3::SmoothDamp(position, target, velocity, 0.25f, Mathf::Infinity, 0.02f);
        const float distance = Vector3::Distance(position, target);
        ASSERT_LE(distance, previousDistance) << step;
        previousDistance = distance;
    }
    EXPECT_EQ(position, target);

    // Rushing in from the side stops at the target rather than passing it.
    velocity = Vector3(0, 0, 500);
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero(), Vector3(0, 0, 1), velocity, 1.0f,
                                  Mathf::Infinity, 0.1f),
              Vector3(0, 0, 1));
    // Arrival has to clear the speed as well, or the next call would start with what was left of
    // it.
    EXPECT_EQ(velocity, Vector3::zero());

    // A speed cap bounds how far one step can go.
    velocity = Vector3::zero();
    const Vector3 capped =
        Vector3::SmoothDamp(Vector3::zero(), Vector3(100, 0, 0), velocity, 0.5f, 2.0f, 0.1f);
    EXPECT_GT(capped.x, 0.0f);
    // At 2 units a second, 0.1 seconds allow 0.2 units, however far away the target is.
    EXPECT_LE(capped.x, 2.0f * 0.1f);

    Vector2 velocity2 = Vector2::zero();
    Vector2 position2 = Vector2::zero();
    for (int step = 0; step < 600; ++step) {
        position2 =
            Vector2::SmoothDamp(position2, Vector2(3, 4), velocity2, 0.25f, Mathf::Infinity, 0.02f);
    }
    EXPECT_EQ(position2, Vector2(3, 4));
}

TEST(Vector, OrthoNormalizeBuildsAnOrthonormalBasis) {
    // The three are rewritten in place, in order: the normal is scaled to length 1, the tangent
    // (1, 1, 0) loses its part along the normal and becomes (1, 0, 0), and the binormal (1, 1, 1)
    // loses both parts and keeps (0, 0, 1).
    Vector3 normal(0, 2, 0);
    Vector3 tangent(1, 1, 0);
    Vector3 binormal(1, 1, 1);
    Vector3::OrthoNormalize(normal, tangent, binormal);
    EXPECT_EQ(normal, Vector3::up());
    EXPECT_EQ(tangent, Vector3::right());
    EXPECT_EQ(binormal, Vector3::forward());
}

} // namespace
} // namespace engine
