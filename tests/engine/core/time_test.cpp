/*
 * Checks how stepping a Context moves its clocks, how many fixed steps that yields, and that
 * random draws follow the seed. A parameterised test runs frame lengths and time scales against a
 * counter in FixedUpdate, and the plain tests read Time and Random directly. Each run builds its
 * own Context, so clocks start afresh.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"

namespace engine::time_test {

class StepCounter : public Behaviour {
    TESSERA_TYPE(StepCounter, Behaviour)
public:
    int steps = 0;
    float deltaInStep = 0;
    void FixedUpdate() override {
        ++steps;
        // During a fixed step deltaTime() gives the fixed length, 0.02, and not the length of the
        // frame.
        deltaInStep = Time::deltaTime();
    }
};
TESSERA_REFLECT(StepCounter) {}

struct FixedCase {
    double frame;
    float scale;
    int frames;
    int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, StepsFollowTheScaledClock) {
    const FixedCase c = GetParam();
    Context context;
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(c.scale);
    context.StepFrames(c.frames, c.frame);
    EXPECT_EQ(counter->steps, c.expectedSteps);
    // With no step taken, deltaInStep still holds its initial 0 and says nothing.
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(counter->deltaInStep, 0.02f);
    }
}

// Expected steps are scaled time divided by 0.02. Sixty frames of 1/60 s at half scale make 0.5 s,
// so 25; two clamped frames make 0.667 s, so 33.
INSTANTIATE_TEST_SUITE_P(FrameTimesAndScales, FixedStepTest,
                         ::testing::Values(FixedCase{1.0 / 60, 1, 60, 50}, // 1 s
                                           FixedCase{0.02, 1, 10, 10},     // one per frame
                                           FixedCase{0.05, 1, 4, 10},      // catch-up
                                           FixedCase{1.0 / 60, 0.5f, 60, 25},
                                           FixedCase{0.02, 0, 50, 0},  // stopped clock
                                           FixedCase{1.0, 1, 2, 33})); // frames clamped to 1/3 s

TEST(TimeTest, ClocksAdvanceAsDocumented) {
    Context context;
    context.StepFrames(10, 0.1);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5);
    EXPECT_EQ(Time::frameCount(), 10);
    Time::SetTimeScale(0.5f);
    // At half scale a 0.1 s frame adds 0.05 to game time, while the unscaled delta stays 0.1.
    context.Step(0.1);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
    EXPECT_NEAR(Time::time(), 1.05f, 1e-5);
}

TEST(TimeTest, SameSeedGivesTheSameDraws) {
    auto draw = [](std::uint32_t seed) {
        ContextOptions options;
        options.seed = seed;
        Context context(options);
        std::vector<float> values;
        for (int i = 0; i < 5; ++i) {
            values.push_back(Random::Range(0.0f, 10.0f));
        }
        return values;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

} // namespace engine::time_test
