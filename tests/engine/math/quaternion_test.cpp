/*
 * Pins down the rotation conventions of Quaternion: which way angles turn, the order in which
 * roll, pitch and yaw apply, and what degenerate input returns. Many tests run a table of cases
 * through one loop and print the failing input. EXPECT_EQ on quaternions uses the engine's own
 * tolerant equality, which tells a quaternion from its negation, while SameRotation measures the
 * angle between two rotations and ignores the sign.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// Googletest finds PrintTo by argument-dependent lookup, which does not see into the unnamed
// namespace below, so it has to stand directly in engine. Being static, it does not clash with a
// copy of the same function in another test file.
static void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString();
}
static void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << q.ToString() << " euler " << q.eulerAngles().ToString();
}

namespace {

// Same rotation within 0.01 degrees, whichever sign the quaternion carries. Quaternion::Angle
// reads anything under about 0.16 degrees as 0, too coarse for round trips.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b) {
    // The turn that leads from a to b. For unit quaternions its w is the cosine of half the angle
    // and the length of x, y, z is the sine.
    const Quaternion d = Quaternion::Inverse(a) * b;
    const float sinHalf = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // atan2 keeps tiny angles that an arc cosine of w would lose: at 0.01 degrees the half angle
    // is about 8.7e-5 radians, whose cosine rounds to 1 in a float while its sine survives.
    // Without Abs a negated copy, with w near -1, would read as 360 degrees.
    const float degrees = 2.0f * std::atan2(sinHalf, Mathf::Abs(d.w)) * Mathf::Rad2Deg;
    // NaN fails this comparison too, so a broken quaternion is reported as a failure.
    if (degrees < 0.01f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a.eulerAngles().ToString() << " vs "
                                         << b.eulerAngles().ToString() << " apart by " << degrees;
}

::testing::AssertionResult AnglesNear(const Vector3& actual, const Vector3& expected,
                                      float tolerance) {
    // DeltaAngle takes the short way round the circle, so 359.99 and 0 count as 0.01 apart. That
    // also lets -0.001 pass for 359.999, which is why InDegreeRange checks the range separately.
    for (int axis = 0; axis < 3; ++axis) {
        if (Mathf::Abs(Mathf::DeltaAngle(actual[axis], expected[axis])) > tolerance) {
            return ::testing::AssertionFailure() << "got " << actual.x << ", " << actual.y << ", "
                                                 << actual.z << " want " << expected.ToString();
        }
    }
    return ::testing::AssertionSuccess();
}

bool InDegreeRange(const Vector3& angles) {
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated test so that NaN is out of range as well. 360 itself is out, since
        // it has to read as 0.
        if (!(angles[axis] >= 0.0f && angles[axis] < 360.0f)) {
            return false;
        }
    }
    return true;
}

TEST(Quaternion, DefaultIsIdentity) {
    EXPECT_EQ(Quaternion(), Quaternion::identity());
    EXPECT_EQ(Quaternion() * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

TEST(Quaternion, EulerIsLeftHandedZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // The single-axis rows fix the direction of each turn and the two-axis rows fix the order.
    // Take {90, 90, 0} on up: with yaw first, up would stay where it is and pitch would then turn
    // it to forward, not to right as expected here.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        // Roll first turns up to left, then yaw turns left to forward.
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},
        // Pitch first turns forward to down, which yaw leaves alone.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        // Pitch turns up to forward, then yaw turns forward to right.
        {{90, 90, 0}, Vector3::up(), Vector3::right()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quaternion::Euler(c.euler) * c.input, c.expected)
            << "Euler" << c.euler.ToString() << " * " << c.input.ToString();
    }
}

TEST(Quaternion, EulerAnglesRoundTripInZeroTo360) {
    struct Case {
        Vector3 input;
        Vector3 reported;
    };
    // Traced at the poles, {90, 30, 20} reads 30 - 20 = 10 of yaw, {-90, 30, 20} reads 30 + 20 =
    // 50, and {90, 0, 45} reads 0 - 45, wrapped to 315. Past the pole, a pitch of 120 folds to 180
    // - 120 = 60.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 370, -10}, {10, 10, 350}},
        {{0, 0, 180}, {0, 0, 180}},
        {{45, 180, 90}, {45, 180, 90}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
        // Past the pole the same rotation reads with pitch folded back and yaw, roll flipped.
        {{120, 0, 0}, {60, 180, 180}},
        // At the poles yaw takes the whole turn: yaw - roll looking down, yaw + roll up.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 0}, {270, 0, 0}},
        {{90, 0, 45}, {90, 315, 0}},
        // Close to the pole but not on it keeps all three.
        {{89, 10, 20}, {89, 10, 20}},
        {{-89.5f, 200, 100}, {270.5f, 200, 100}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 reported = q.eulerAngles();
        EXPECT_TRUE(InDegreeRange(reported)) << c.input.ToString() << " gave " << reported.x << ", "
                                             << reported.y << ", " << reported.z;
        EXPECT_TRUE(AnglesNear(reported, c.reported, 0.05f)) << "from " << c.input.ToString();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(reported), q)) << "from " << c.input.ToString();
    }
}

TEST(Quaternion, EulerAnglesRoundTripOverAGrid) {
    // The pitch steps land exactly on -90 and 90 and run beyond them, so the poles and the folded
    // readings are both covered. No expected angles are listed, since several triples can name one
    // rotation.
    for (float pitch = -180; pitch <= 180; pitch += 15) {
        for (float yaw = -170; yaw <= 360; yaw += 45) {
            for (float roll = -160; roll <= 200; roll += 40) {
                const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                const Vector3 reported = q.eulerAngles();
                ASSERT_TRUE(InDegreeRange(reported)) << pitch << " " << yaw << " " << roll;
                ASSERT_TRUE(SameRotation(Quaternion::Euler(reported), q))
                    << pitch << " " << yaw << " " << roll;
            }
        }
    }
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward;
        Vector3 up;
        Vector3 euler;
    };
    // A hint of right means a roll of 270: a roll of 90 turns up to left, so three quarters of a
    // turn bring it to right.
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), {0, 0, 0}},
        {Vector3::right(), Vector3::up(), {0, 90, 0}},
        {{1, 0, 1}, Vector3::up(), {0, 45, 0}},
        {{0, -1, 1}, Vector3::up(), {45, 0, 0}},
        {Vector3::back(), Vector3::up(), {0, 180, 0}},
        {Vector3::forward(), Vector3::right(), {0, 0, 270}},
        // The up hint only needs to lean the right way.
        {Vector3::right(), {2, 5, 0}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_EQ(q * Vector3::forward(), c.forward.normalized()) << c.forward.ToString();
        EXPECT_TRUE(AnglesNear(q.eulerAngles(), c.euler, 1e-3f)) << c.forward.ToString();
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking straight along up still faces the right way.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::down()) * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::LookRotation(Vector3(0, 3, 0)) * Vector3::forward(), Vector3::up());
}

TEST(Quaternion, AxisAngleAndFromTo) {
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3(0, 7, 0)), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity());

    float angle = 0;
    Vector3 axis;
    // A negative turn comes back as a positive one about the opposite axis: -90 about up reads as
    // 90 about down.
    Quaternion::AngleAxis(-90, Vector3::up()).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90, 1e-4f);
    EXPECT_EQ(axis, Vector3::down());
    // No turn has no axis of its own, yet the caller still gets one of unit length, not zeros or
    // NaN.
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_NEAR(axis.magnitude(), 1, 1e-6f);

    EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward(),
              Vector3::right());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::down() * 4) * Vector3::up(),
              Vector3::down());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3(1, 2, 3), Vector3(1, 2, 3)),
              Quaternion::identity());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, InverseAngleAndEquality) {
    const Quaternion q = Quaternion::Euler(20, 130, -40);
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
    EXPECT_EQ(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90, 1e-3f);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_EQ(negated * v, q * v);
    // Equality reads the dot product as the engine does, so a negated copy is not equal.
    EXPECT_NE(q, negated);
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity());
    EXPECT_EQ(Quaternion(0, 0, 0, 2).normalized(), Quaternion::identity());
}

TEST(Quaternion, Interpolation) {
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), quarter, 0.5f),
              Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), quarter, 2), quarter);
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity(), quarter, 2),
                             Quaternion::Euler(0, 180, 0)));
    EXPECT_EQ(Quaternion::Lerp(Quaternion::identity(), quarter, 0.5f), Quaternion::Euler(0, 45, 0));
    // Equal ends leave nothing to divide by.
    EXPECT_EQ(Quaternion::Slerp(quarter, quarter, 0.5f), quarter);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), Quaternion::identity(), 0.3f),
              Quaternion::identity());
    // Both take the short way round, through 0 rather than 180.
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    // Half angles of 5 and 175 degrees put the dot product of a and b at cos 170, about -0.98,
    // while neither sign is flipped. A blend that did not flip one end would go through 180.
    const Quaternion b = Quaternion::Euler(0, 350, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity()));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::identity()));
}

TEST(Quaternion, RotateTowards) {
    struct Case {
        float maxDegrees;
        float expectedYaw;
    };
    // A cap of 120 exceeds the 90 degrees to go and has to stop at the target.
    const Case cases[] = {{30, 30}, {90, 90}, {120, 90}, {0, 0}};
    const Quaternion target = Quaternion::Euler(0, 90, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), target, c.maxDegrees),
                  Quaternion::Euler(0, c.expectedYaw, 0))
            << c.maxDegrees;
    }
    EXPECT_EQ(Quaternion::RotateTowards(target, target, 5), target);
}

} // namespace
} // namespace engine
