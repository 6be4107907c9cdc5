#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

std::vector<float> Draws(RandomGenerator& random, int count) {
    std::vector<float> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.value());
    }
    return draws;
}

// Pinned outputs of xoshiro128** seeded through splitmix64: if these move, every recorded
// headless run and replay moves with them.
TEST(RandomGenerator, SequenceIsPinnedBySeed) {
    RandomGenerator random(1);
    EXPECT_EQ(random.value(), 0.3946724832057953f);
    EXPECT_EQ(random.value(), 0.3313448131084442f);
    EXPECT_EQ(random.value(), 0.1477500945329666f);
    EXPECT_EQ(random.Range(0, 10), 2);

    RandomGenerator zero(0);
    EXPECT_EQ(zero.value(), 0.8702548146247864f);
}

TEST(RandomGenerator, SameSeedSameSequence) {
    RandomGenerator a(1234);
    RandomGenerator b(1234);
    RandomGenerator other(1235);
    EXPECT_EQ(Draws(a, 50), Draws(b, 50));
    EXPECT_NE(Draws(a, 50), Draws(other, 50));

    RandomGenerator restarted(99);
    const std::vector<float> first = Draws(restarted, 20);
    restarted.SetSeed(99);
    EXPECT_EQ(Draws(restarted, 20), first);
}

TEST(RandomGenerator, RangesKeepToTheirEnds) {
    RandomGenerator random(7);
    std::set<int> forward;
    std::set<int> reversed;
    for (int i = 0; i < 2000; ++i) {
        const float u = random.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        const float f = random.Range(5.0f, 2.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
        forward.insert(random.Range(0, 3));
        reversed.insert(random.Range(3, 0));
    }
    EXPECT_EQ(forward, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(reversed, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(random.Range(4, 4), 4);
    // The widest span must not overflow on the way (the sanitizer build would stop here).
    EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
    // Mixed or double arguments take the float range.
    static_assert(std::is_same_v<decltype(random.Range(0.0f, 5)), float>);
    static_assert(std::is_same_v<decltype(random.Range(0.5, 1.0)), float>);
    static_assert(std::is_same_v<decltype(random.Range(0, 5)), int>);
}

TEST(RandomGenerator, ScriptedDraws) {
    struct Case {
        float draw;
        float floatRange;  // Range(10.0f, 20.0f)
        int intRange;      // Range(0, 10)
        int reversedRange; // Range(10, 0)
    };
    const Case cases[] = {{0, 10, 0, 10},
                          {1, 20, 9, 1},
                          {0.25f, 12.5f, 2, 8},
                          {0.55f, 15.5f, 5, 5},
                          {0.999f, 19.99f, 9, 1}};
    RandomGenerator random(5);
    for (const Case& c : cases) {
        random.ScriptNext({c.draw, c.draw, c.draw, c.draw});
        EXPECT_EQ(random.value(), c.draw);
        EXPECT_FLOAT_EQ(random.Range(10.0f, 20.0f), c.floatRange) << c.draw;
        EXPECT_EQ(random.Range(0, 10), c.intRange) << c.draw;
        EXPECT_EQ(random.Range(10, 0), c.reversedRange) << c.draw;
        EXPECT_EQ(random.scriptedDrawsLeft(), 0u);
    }

    // a + (b - a) * 1 rounds past b for these two; the result must still stay inside.
    random.ScriptNext({1, 1});
    EXPECT_EQ(random.Range(-56.68012237548828f, -15.576684951782227f), -15.576684951782227f);
    EXPECT_EQ(random.Range(87.829833984375f, -23.759153366088867f), -23.759153366088867f);

    // Out-of-range script values are clamped to a valid fraction.
    random.ScriptNext({1.5f, -2});
    EXPECT_EQ(random.value(), 1.0f);
    EXPECT_EQ(random.value(), 0.0f);

    // The generator does not advance while the script lasts, and picks up where it was.
    RandomGenerator plain(42);
    RandomGenerator scripted(42);
    scripted.ScriptNext({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(scripted.insideUnitCircle(), Vector2(-0.70710677f, 0));
    EXPECT_EQ(scripted.scriptedDrawsLeft(), 1u);
    scripted.ClearScript();
    EXPECT_EQ(Draws(scripted, 10), Draws(plain, 10));
}

TEST(RandomGenerator, GeometricDrawsStayInShape) {
    RandomGenerator random(3);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(random.insideUnitSphere().magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(random.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(random.insideUnitCircle().magnitude(), 1.0f + 1e-6f);
        const Quaternion q = random.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        const Color c = random.ColorHSV();
        ASSERT_LE(c.maxColorComponent(), 1.0f + 1e-6f);
        ASSERT_EQ(c.a, 1.0f);
    }
    // Scripted ends reach the poles and the rim.
    random.ScriptNext({1, 0, 1});
    EXPECT_EQ(random.insideUnitSphere(), Vector3::forward());
    random.ScriptNext({0, 0});
    EXPECT_EQ(random.onUnitSphere(), Vector3::back());
}

} // namespace
} // namespace engine
