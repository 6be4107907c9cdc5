#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/animation_curve.h"

namespace engine::anim_test {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

} // namespace

// Worked by hand from the Hermite basis h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s,
// h01 = -2s^3 + 3s^2, h11 = s^3 - s^2, with the tangents scaled by the segment's length.
TEST(AnimationCurveTest, EvaluatesHermiteSegmentsToWorkedValues) {
    const CurveCase cases[] = {
        {"linear, middle", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear, late", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
        {"ease, middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease, quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease, offset range", AnimationCurve::EaseInOut(1, 10, 3, 20), 1.5f, 11.5625f},
        // 0.125 * 1 * 2 (h10 dt out) + 0.5 (h01)
        {"out tangent", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)}), 0.5f, 0.75f},
        // h11 * dt * in = -0.125 * 1 * 4, plus h01
        {"in tangent", AnimationCurve({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 4, 0)}), 0.5f, 0.0f},
        // The tangent is per second: over a two-second segment it counts twice.
        {"long segment", AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(2, 0, 0, 0)}), 1.0f, 0.25f},
        {"stepped", AnimationCurve({Keyframe(0, 3, 0, kInf), Keyframe(1, 7, 0, 0)}), 0.99f, 3.0f},
        {"stepped at key", AnimationCurve({Keyframe(0, 3, 0, kInf), Keyframe(1, 7, 0, 0)}), 1.0f,
         7.0f},
        {"before first key", AnimationCurve::Linear(1, 5, 2, 6), 0.0f, 5.0f},
        {"after last key", AnimationCurve::Linear(1, 5, 2, 6), 9.0f, 6.0f},
        {"one key", AnimationCurve({Keyframe(2, 4)}), 0.0f, 4.0f},
        {"no keys", AnimationCurve(), 1.0f, 0.0f},
        {"unsorted keys", AnimationCurve({Keyframe(2, 4, 2, 2), Keyframe(0, 0, 2, 2)}), 1.0f, 2.0f},
    };
    for (const CurveCase& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
    }
}

TEST(AnimationCurveTest, WrapModesMapTimeOutsideTheKeys) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.SetPostWrapMode(WrapMode::Loop);
    EXPECT_NEAR(curve.Evaluate(1.25f), 0.25f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(3.75f), 0.75f, 1e-5f);
    curve.SetPostWrapMode(WrapMode::PingPong);
    EXPECT_NEAR(curve.Evaluate(1.25f), 0.75f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(2.25f), 0.25f, 1e-5f);
    curve.SetPreWrapMode(WrapMode::Loop);
    EXPECT_NEAR(curve.Evaluate(-0.25f), 0.75f, 1e-5f);
    curve.SetPostWrapMode(WrapMode::ClampForever);
    EXPECT_NEAR(curve.Evaluate(5.0f), 1.0f, 1e-5f);
}

TEST(AnimationCurveTest, EditingKeysKeepsThemOrderedAndUnique) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(2, 0), 1);
    EXPECT_EQ(curve.AddKey(1, 2), 1);  // lands between the two
    EXPECT_EQ(curve.AddKey(1, 5), -1); // that time is taken
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[1].value, 2);
    // A key added by time and value gets the slope through its neighbours.
    EXPECT_FLOAT_EQ(curve[1].inTangent, 0);
    EXPECT_FLOAT_EQ(curve[1].outTangent, 0);

    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 1)), 2); // moved to the end
    EXPECT_EQ(curve[0].time, 1);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 9)), -1); // onto another key: refused, kept
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0].value, 2);
    curve.RemoveKey(0);
    curve.RemoveKey(7); // out of range: logged, nothing removed
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.startTime(), 2);
    EXPECT_EQ(curve.endTime(), 3);
}

} // namespace engine::anim_test

namespace engine::anim_test {

TEST(AnimationCurveTest, ACurveFieldReadsAndWritesAsJson) {
    NoRefs none;
    std::string error;
    AnimationCurve curve;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(
        Json::parse(R"({"keys": [[0, 0], [1, 2], [2, 0, 0, "Infinity"], [3, 5]],
                        "postWrapMode": "Loop"})"),
        curve, none, error))
        << error;
    ASSERT_EQ(curve.length(), 4);
    EXPECT_FLOAT_EQ(curve[1].outTangent, 0); // smooth: (0 - 0) / 2
    EXPECT_FLOAT_EQ(curve[0].outTangent, 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 0); // stepped
    EXPECT_EQ(curve.postWrapMode(), WrapMode::Loop);

    AnimationCurve copy;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(FieldCodec<AnimationCurve>::Write(curve, none),
                                                 copy, none, error))
        << error;
    for (const float t : {0.5f, 1.5f, 2.5f, 3.5f}) {
        EXPECT_FLOAT_EQ(copy.Evaluate(t), curve.Evaluate(t)) << t;
    }

    AnimationCurve kept = AnimationCurve::Linear(0, 1, 1, 1);
    EXPECT_FALSE(
        FieldCodec<AnimationCurve>::Read(Json::parse("[[0, 0], [0, 1]]"), kept, none, error));
    EXPECT_NE(error.find("two keys at time 0"), std::string::npos) << error;
    EXPECT_FALSE(FieldCodec<AnimationCurve>::Read(Json::parse("[[0]]"), kept, none, error));
    EXPECT_FALSE(FieldCodec<AnimationCurve>::Read(Json("flat"), kept, none, error));
    EXPECT_FLOAT_EQ(kept.Evaluate(0.5f), 1); // untouched by the failed reads
}

} // namespace engine::anim_test
