/*
 * Pins down the small value types that gameplay code shares: timers, random ranges, index stepping
 * and message formatting. Timer tests arm a value inside a fresh engine context and step frames to
 * either side of the deadline, since the result depends on the context's clock. Random picks are
 * made repeatable by scripting the context's generator before the draw. The index and format tests
 * are plain tables of inputs and expected results and need no context.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/index_utility.h"
#include "core/ranges.h"
#include "core/timer.h"
#include "engine/base/log.h"
#include "engine/core/core.h"

namespace game::value_types_test {

// --- Timer ------------------------------------------------------------------------------------

TEST(TimerTest, OverStaysTrueOnceReachedAndSetStaysClearedUntilRearmed) {
    engine::Context context;
    Timer timer;
    timer.Set(0.1f);
    EXPECT_TRUE(timer.set);
    EXPECT_FALSE(timer.Over());
    EXPECT_TRUE(timer.set);

    // Six frames make 0.12 s, past the 0.1 s delay.
    context.StepFrames(6, 0.02);
    EXPECT_TRUE(timer.Over());
    // Asking whether the timer is over is what clears the armed flag; the earlier query, made
    // before the deadline, left it set.
    EXPECT_FALSE(timer.set);
    context.Step(0.02);
    EXPECT_TRUE(timer.Over());
    EXPECT_FALSE(timer.set);
    EXPECT_LT(timer.RealTime(), 0.0f);

    // Without an argument the timer is armed again with its stored delay, so the remaining time is
    // back to 0.1.
    timer.Set();
    EXPECT_TRUE(timer.set);
    EXPECT_FALSE(timer.Over());
    EXPECT_NEAR(timer.RealTime(), 0.1f, 1e-5f);
}

TEST(TimerTest, ArmedWithZeroIsOverInTheSameFrame) {
    engine::Context context;
    context.Step(0.02);
    Timer timer;
    timer.Set(0);
    EXPECT_TRUE(timer.Over());
}

TEST(TimerTest, StandsStillWhileTheGameClockIsStopped) {
    engine::Context context;
    Timer timer;
    timer.Set(0.05f);
    engine::Time::SetTimeScale(0);
    // These frames would cover 0.2 s, four times the delay, if the game clock were running.
    context.StepFrames(10, 0.02);
    EXPECT_FALSE(timer.Over());
}

TEST(TimerTest, CountsFramesAndTruncatesSeconds) {
    engine::Context context;
    Timer timer(2.9f, 3);
    EXPECT_EQ(timer.secs(), 2);
    timer.set = true;
    timer.SetFrame();
    EXPECT_TRUE(timer.set); // SetFrame leaves the armed flag alone
    EXPECT_EQ(timer.frames(), 3);
    // Two of the three frames have passed, so one remains. The third brings the count to 0, which
    // already counts as over.
    context.StepFrames(2, 0.02);
    EXPECT_FALSE(timer.FrameOver());
    context.Step(0.02);
    EXPECT_TRUE(timer.FrameOver());
    EXPECT_FALSE(timer.set);
    context.Step(0.02);
    // The remaining count keeps falling below zero: four frames after arming with 3 it is -1.
    EXPECT_EQ(timer.frames(), -1);
    // Truncation goes toward zero, so -2.9 becomes -2 and not -3.
    EXPECT_EQ(Timer(-2.9f, 0).secs(), -2);
}

TEST(TimerTest, PoolsPickAnElementAndEmptyPoolsGiveZero) {
    engine::Context context;
    // A draw of 0.99 over three elements gives 2.97, which truncates to index 2, the last element.
    context.random().ScriptNext({0.99f});
    EXPECT_EQ((Timer::IntRange{{4, 5, 6}}.Get()), 6);
    context.random().ScriptNext({0.0f});
    EXPECT_EQ((Timer::FloatRange{{1.5f, 2.5f}}.Get()), 1.5f);
    engine::SetConsoleLogging(false);
    // An empty pool has no element to index, so it answers with zero.
    EXPECT_EQ(Timer::IntRange{}.Get(), 0);
    EXPECT_EQ(Timer::FloatRange{}.Get(), 0.0f);
    engine::SetConsoleLogging(true);
}

// A routine that notes when its real-time wait is over.
class RealWaiter : public engine::Behaviour {
    TESSERA_TYPE(RealWaiter, engine::Behaviour)
public:
    bool done = false;
    engine::Routine Wait(float seconds) {
        co_await WaitForRealSeconds(seconds);
        done = true;
    }
};
TESSERA_REFLECT(RealWaiter) {}

TEST(WaitForRealSecondsTest, EndsInRealTimeWhileTheGameIsPaused) {
    engine::Context context;
    engine::Time::SetTimeScale(0);
    auto* waiter = engine::GameObject::Create("waiter")->AddComponent<RealWaiter>();
    waiter->StartRoutine(waiter->Wait(0.1f));
    // The probe is made in the same frame as the routine's own wait, so both run toward the same
    // real-time end and can be compared.
    const WaitForRealSeconds probe(0.1f);
    EXPECT_TRUE(probe.keepWaiting());
    // The time scale is zero, yet these 0.08 s of real time count. Two more frames reach 0.12 s
    // and end the wait.
    context.StepFrames(4, 0.02);
    EXPECT_FALSE(waiter->done);
    context.StepFrames(2, 0.02);
    EXPECT_TRUE(waiter->done);
    EXPECT_FALSE(probe.keepWaiting());
}

// The game's countdowns end in the first frame at or past their time, the delay taken as the
// decimal it was written as, whatever the frame rate and the clock's rounding.
TEST(TimerTest, CountdownsEndInTheFirstFrameAtOrPastTheirTime) {
    struct Case {
        int fps;
        int millis;
    };
    for (const Case c : {Case{50, 200}, Case{60, 200}, Case{50, 1000}, Case{60, 1000},
                         Case{50, 1500}, Case{60, 1500}, Case{60, 350}}) {
        SCOPED_TRACE(std::to_string(c.millis) + " ms at " + std::to_string(c.fps) + " fps");
        // Every case gets its own context, so clock rounding from one frame rate does not carry
        // into the next.
        engine::Context context;
        const double frame = 1.0 / c.fps;
        // Running some frames first arms the timers at a nonzero time that already carries
        // floating-point rounding.
        context.StepFrames(11, frame);
        const float seconds = static_cast<float>(c.millis) / 1000.0f;
        Timer timer;
        timer.Set(seconds);
        const WaitForRealSeconds realWait(seconds);
        // Integer division rounded up: 350 ms at 60 fps is 21000 + 999 over 1000, giving 21. Every
        // case here divides evenly, so the deadline falls exactly on a frame, where a tiny
        // rounding error would shift the end by one.
        const int frames = (c.millis * c.fps + 999) / 1000;
        context.StepFrames(frames - 1, frame);
        EXPECT_FALSE(timer.Over()) << "early";
        EXPECT_TRUE(realWait.keepWaiting()) << "early";
        context.Step(frame);
        EXPECT_TRUE(timer.Over()) << "late";
        EXPECT_FALSE(realWait.keepWaiting()) << "late";
    }
}

// --- ranges -----------------------------------------------------------------------------------

TEST(RangesTest, FloatRangePicksInsideBothBoundsAndEqualBoundsGiveTheBound) {
    engine::Context context;
    // The draws 0 and 1 reach the two ends, 2 and 4, showing that both bounds can be returned.
    // With equal bounds the 0.5 makes no difference.
    context.random().ScriptNext({0.0f, 1.0f, 0.5f});
    const FloatRange range(2, 4);
    EXPECT_EQ(range.Get(), 2.0f);
    EXPECT_EQ(range.Get(), 4.0f);
    EXPECT_EQ(FloatRange(3.5f, 3.5f).Get(), 3.5f);
}

TEST(RangesTest, IntRangeExcludesTheTopAndEqualBoundsGiveMin) {
    engine::Context context;
    // Even a draw near 1 stays below the top: 0.999 times the width of 3 is 2.997, which truncates
    // to 2 and gives 1 + 2 = 3.
    context.random().ScriptNext({0.999f});
    EXPECT_EQ(IntRange(1, 4).Get(), 3);
    EXPECT_EQ(IntRange(7, 7).Get(), 7);
}

TEST(RangesTest, EqualityComparesEveryValueExactly) {
    FloatRange a(1, 2);
    FloatRange b;
    b.Set(1, 2);
    EXPECT_EQ(a, b);
    // No tolerance is applied, so a difference of 0.0001 is enough to make the ranges unequal.
    b.SetMax(2.0001f);
    EXPECT_NE(a, b);
    EXPECT_EQ(b.Max(), 2.0001f);
    EXPECT_EQ(IntRange(1, 2), IntRange(1, 2));
    EXPECT_NE(IntRange(1, 2), IntRange(1, 3));

    const std::array<float, 2> values{1, 2};
    EXPECT_EQ(FloatGroupRange(values), FloatGroupRange(values));
    EXPECT_NE(FloatGroupRange(values), FloatGroupRange(std::array<float, 1>{1}));
    EXPECT_NE(FloatGroupRange(values), FloatGroupRange());
    // A group built with no argument and one built from an empty list compare equal.
    EXPECT_EQ(FloatGroupRange(), FloatGroupRange(std::vector<float>{}));
}

TEST(RangesTest, GroupOwnsItsCopyAndPicksAMember) {
    engine::Context context;
    std::vector<float> source{1, 2, 3};
    const FloatGroupRange group(source);
    // Changing the source after construction would show through if the group merely referred to
    // it.
    source[0] = 99;
    EXPECT_EQ(group.value[0], 1.0f);
    EXPECT_FALSE(group.Empty());
    EXPECT_TRUE(FloatGroupRange().Empty());
    // 0.5 over three elements is 1.5, which truncates to index 1 and picks the value 2.
    context.random().ScriptNext({0.5f});
    EXPECT_EQ(group.Get(), 2.0f);
}

TEST(RangesTest, TextForms) {
    EXPECT_EQ(FloatRange(1, 2.5f).ToString(), "[FloatRange: Min=1, Max=2.5]");
    EXPECT_EQ(IntRange(-1, 4).ToString(), "[IntRange: Min=-1, Max=4]");
    EXPECT_EQ(FloatGroupRange().ToString(), "FloatGroupRange with no values");
    EXPECT_EQ(FloatGroupRange(std::vector<float>{0.5f}).ToString(),
              "FloatGroupRange with values: 0.5");
    EXPECT_EQ(FloatGroupRange(std::vector<float>{1, 0.25f, 3}).ToString(),
              "FloatGroupRange with values: 1, 0.25, 3");
}

TEST(RangesTest, FieldsAreReflectedUnderTheirNames) {
    engine::NoRefs noRefs;
    FloatRange range;
    std::string error;
    // Stops on a failed read, because the comparison below would otherwise run on default values.
    ASSERT_TRUE(engine::FieldCodec<FloatRange>::Read(engine::Json{{"min", 1.5}, {"max", 3}}, range,
                                                     noRefs, error));
    EXPECT_EQ(range, FloatRange(1.5f, 3));
    EXPECT_EQ(
        engine::FieldCodec<FloatGroupRange>::Write(FloatGroupRange(std::vector<float>{2}), noRefs),
        (engine::Json{{"value", {2.0}}}));
}

// --- IndexUtility -----------------------------------------------------------------------------

TEST(IndexUtilityTest, ClampsAndStepsWithWrapAround) {
    const std::vector<int> three{10, 20, 30};
    struct Case {
        int index;
        int clamp, add, remove;
        bool outOfBounds, left, right;
    };
    // Add wraps at the top and Remove at the bottom, and neither clamps first: from -5, Add gives
    // -4 while Remove jumps to the last index, 2. From 3, past the end, Add gives 0 and Remove
    // gives 2. Left and Right say whether there is an index to move to on that side.
    const Case cases[] = {
        {-5, 0, -4, 2, true, false, true}, {0, 0, 1, 2, false, false, true},
        {1, 1, 2, 0, false, true, true},   {2, 2, 0, 1, false, true, false},
        {3, 2, 0, 2, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(IndexUtility::Clamp(three, c.index), c.clamp);
        EXPECT_EQ(IndexUtility::Add(c.index, three), c.add);
        EXPECT_EQ(IndexUtility::Remove(c.index, three), c.remove);
        EXPECT_EQ(IndexUtility::OutOfBounds(three, c.index), c.outOfBounds);
        EXPECT_EQ(IndexUtility::Left(c.index), c.left);
        EXPECT_EQ(IndexUtility::Right(c.index, three), c.right);
    }
    EXPECT_EQ(IndexUtility::Last(three), 2);
    // The last argument is the distance to move. From 2, two steps left land on 0, which exists;
    // from 1 they would land on -1. To the right, 0 + 2 is the last index and 1 + 2 is past it.
    EXPECT_TRUE(IndexUtility::Left(three, 2, 2));
    EXPECT_FALSE(IndexUtility::Left(three, 1, 2));
    EXPECT_TRUE(IndexUtility::Right(three, 0, 2));
    EXPECT_FALSE(IndexUtility::Right(three, 1, 2));
    const std::array<float, 4> four{};
    EXPECT_EQ(IndexUtility::Add(3, four), 0);
    // An empty list has no last index, and size minus one gives -1.
    EXPECT_EQ(IndexUtility::Last(std::vector<int>{}), -1);
}

// --- Format -----------------------------------------------------------------------------------

TEST(FormatTest, DecoratesAndFormatsOnlyWhenGivenArguments) {
    const engine::Color orange(1.0f, 0.5f, 0.0f, 0.25f); // 0.5 * 255 = 127.5 rounds to 128
    struct Case {
        std::string got;
        const char* expected;
    };
    // With no arguments, items such as {0} stay in the text, and the bold tags appear whether the
    // flag is true or false. Colour channels are limited to 0 to 1 before scaling: 2 becomes FF,
    // -1 becomes 00, and 0.2 * 255 = 51 becomes 33. Alpha is left out, and the colour tag goes
    // outside the bold one.
    const Case cases[] = {
        {Format::Log("Reload {0}", true), "<b>Reload {0}</b>"},
        {Format::Log("Reload {0}", false), "<b>Reload {0}</b>"},
        {Format::Log("Reload {0}", false, 3), "<b>Reload 3</b>"},
        {Format::Log("msg", "<i>", "</i>"), "msg<i></i>"},
        {Format::Log("{0}", "-", "{1}", "a", "b"), "a-b"},
        {Format::Log("hot", orange), "<color=#FF8000>hot</color>"},
        {Format::Log("{0} s", engine::Color(2, -1, 0.2f), 1.5f), "<color=#FF0033>1.5 s</color>"},
        {Format::Log("x", true, engine::Color::red()), "<color=#FF0000><b>x</b></color>"},
        {Format::Log("{0}", true, engine::Color::blue(), "y"), "<color=#0000FF><b>y</b></color>"},
        // Braces that are not items never throw and stay as written.
        {Format::Log("{ not {an item} }", true, 1), "<b>{ not {an item} }</b>"},
        {Format::Log("}{", engine::Color::black(), 7), "<color=#000000>}{</color>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

} // namespace game::value_types_test
