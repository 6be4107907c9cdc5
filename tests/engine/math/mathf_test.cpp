/*
 * Checks the scalar maths helpers against values worked out by hand, mostly in small tables with
 * one row per edge case. The stress is on where they part from plain C++ arithmetic: ties in
 * rounding, integer overflow, angles that wrap, zero-length ranges and empty lists. The damping
 * functions keep their velocity in a variable the caller owns, so their tests pass the same one
 * back on successive steps.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace engine {
namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Always rounding halves away from
// zero, as std::round does, would fail on 2.5 and 0.5.
TEST(Mathf, RoundsHalfToEven) {
    struct Case {
        float input;
        float rounded;
    };
    const Case cases[] = {{2.5f, 2.0f},   {3.5f, 4.0f}, {-2.5f, -2.0f}, {0.5f, 0.0f},  {1.5f, 2.0f},
                          {-1.5f, -2.0f}, {2.4f, 2.0f}, {2.6f, 3.0f},   {-3.5f, -4.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.input), c.rounded) << c.input;
        EXPECT_EQ(Mathf::RoundToInt(c.input), static_cast<int>(c.rounded)) << c.input;
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

// Casting a float outside int's range is undefined behaviour in C++, so the helpers must pin the
// result to the nearest limit first. NaN has no nearest limit and gives 0.
TEST(Mathf, IntegerRoundingSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Mathf, AngleWrapping) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // Results lie above -180 and up to 180. A half turn therefore comes out as +180 whichever way
    // it is written, and whole turns vanish: 720 to 0 is 0.
    const Case deltas[] = {{0, 90, 90},    {0, 270, -90}, {350, 10, 20},
                           {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
                           {720, 0, 0},    {-30, 30, 60}, {45, -315, 0}};
    for (const Case& c : deltas) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta)
            << c.current << " -> " << c.target;
    }
    // The result is the start plus a share of the short way round and is not wrapped: 350 + 0.5 *
    // 20 = 360. The factor is clamped, so 2 gives 370, not 390.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 2.0f), 370);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The remaining 20 degrees fit in a step of 30, so the target comes back as given, 10 and not
    // 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t;
        float length;
        float repeat;
        float pingPong;
    };
    // Repeat stays below the length, so t equal to the length gives 0, while PingPong reaches it.
    // PingPong folds over twice the length: -0.5 over 2 wraps to 3.5 in a cycle of 4, and 4 - 3.5
    // gives 0.5.
    const Case cases[] = {{0, 2, 0, 0},           {1, 2, 1, 1}, {3, 2, 1, 1},
                          {4, 2, 0, 0},           {5, 2, 1, 1}, {-1, 2, 1, 1},
                          {-0.5f, 2, 1.5f, 0.5f}, {2, 2, 0, 2}, {7.5f, 2.5f, 0, 2.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t << " over " << c.length;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t << " over " << c.length;
    }
    // A zero length gives 0; a division by it would yield NaN.
    EXPECT_EQ(Mathf::Repeat(5, 0), 0.0f);
}

TEST(Mathf, InterpolationAndStepping) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, -1), 10);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1);
    // Equal ends would mean dividing zero by zero, so the answer is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7);
    // A negative step moves away from the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, -3), -3);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0);
    // Zero counts as positive, negative zero included, so the result can be used as a factor
    // without wiping out the product.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7);
    EXPECT_EQ(Mathf::Min({4, -2, 9}), -2);
    // An empty list gives 0 instead of reading a first element that is not there.
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // A gap of 0.5 passes at a million, while 0.00001 fails at 1: the tolerance grows with the
    // values. Near zero that share shrinks to almost nothing, so the next checks cover the tiny
    // absolute tolerance that remains.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f); // the smallest positive float, not FLT_EPSILON
}

// One step worked by hand: smoothTime 1 gives omega 2, and dt 0.1 gives x 0.2, so the decay is
// 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 0.818947. From 0 toward 10 at rest, change is
// -10, temp = (0 + 2 * -10) * 0.1 = -2, velocity = 4 * decay, output = 10 - 12 * decay.
TEST(Mathf, SmoothDampMatchesWorkedSteps) {
    float velocity = 0.0f;
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, velocity, 1.0f, Mathf::Infinity, 0.1f), 0.172634f, 1e-5f);
    EXPECT_NEAR(velocity, 3.275789f, 1e-5f);

    // maxSpeed 1 caps the change at 1 * smoothTime, as if the target were at 1.
    velocity = 0.0f;
    // With the change cut from 10 to 1, each term of the worked step shrinks tenfold, and so do
    // the result and the velocity.
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, velocity, 1.0f, 1.0f, 0.1f), 0.0172634f, 1e-6f);
    EXPECT_NEAR(velocity, 0.3275789f, 1e-6f);

    // Arriving faster than the step needs would carry past the target: it stops there instead.
    velocity = 100.0f;
    // Here temp is (100 - 2) * 0.1 = 9.8, which would put the output near 8.2, well past 1.
    // Velocity is reset along with the position, or the next step would carry on past the target.
    EXPECT_EQ(Mathf::SmoothDamp(0, 1, velocity, 1.0f, Mathf::Infinity, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);

    // No time passing changes nothing.
    velocity = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3, 10, velocity, 1.0f, Mathf::Infinity, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 2.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float smoothTime;
        float deltaTime;
    };
    // The harder rows are a frame ten times as long as the smoothing time, and a smoothing time of
    // zero, which must not divide by zero.
    const Case cases[] = {{0.3f, 1.0f / 60.0f}, {0.1f, 1.0f}, {0.0f, 0.02f}, {2.0f, 0.05f}};
    for (const Case& c : cases) {
        float position = -5.0f;
        float velocity = 0.0f;
        float previous = position;
        for (int step = 0; step < 2000; ++step) {
            position = Mathf::SmoothDamp(position, 20.0f, velocity, c.smoothTime, Mathf::Infinity,
                                         c.deltaTime);
            // Starting below the target and at rest, the position may neither pass 20 nor turn
            // back. ASSERT stops at the first bad step instead of reporting up to 2000.
            ASSERT_LE(position, 20.0f) << "smoothTime " << c.smoothTime << " step " << step;
            ASSERT_GE(position, previous) << "smoothTime " << c.smoothTime << " step " << step;
            previous = position;
        }
        EXPECT_NEAR(position, 20.0f, 1e-3f) << "smoothTime " << c.smoothTime;
    }
}

// From 350 to 10 the short way is 20 degrees upward. The angle is not wrapped on the way, so it
// climbs toward 370 and must not drop below its start.
TEST(Mathf, SmoothDampAngleTakesTheShortWayRound) {
    float velocity = 0.0f;
    float angle = 350.0f;
    for (int step = 0; step < 300; ++step) {
        angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 0.02f);
        ASSERT_GE(angle, 350.0f);
    }
    // 370 and 10 are the same direction, so the comparison goes through DeltaAngle.
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-2f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int value;
        bool isPower;
        int next;
        int closest;
    };
    // Zero and negative values are no powers and give 0. For the closest power, 5 goes down to 4,
    // while 6 is equally far from 4 and 8 and goes up.
    const Case cases[] = {{0, false, 0, 0},  {1, true, 1, 1},          {3, false, 4, 4},
                          {4, true, 4, 4},   {5, false, 8, 4},         {6, false, 8, 8},
                          {-8, false, 0, 0}, {1000, false, 1024, 1024}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    }
}

TEST(Mathf, GammaCurvesInvertEachOther) {
    // This is the sRGB curve; a plain power of 2.2 would give about 0.2176.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.214041f), 0.5f, 1e-5f);
    // 0.001 falls on the straight part of the curve near black, the larger values on the curved
    // part, so both branches are run back and forth.
    for (const float v : {0.0f, 0.001f, 0.04f, 0.2f, 0.73f, 1.0f}) {
        EXPECT_NEAR(Mathf::GammaToLinearSpace(Mathf::LinearToGammaSpace(v)), v, 1e-5f) << v;
    }
}

} // namespace
} // namespace engine
