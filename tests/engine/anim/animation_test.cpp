/*
 * Plays short clips through an Animation component in quarter-second frames and compares the
 * object's x, the states' times and weights, the recorded events and the warnings with values
 * worked out by hand. Clips are added and started first, then the Context is stepped, and the pose
 * is read after that, since a frame is what applies it. The fixture's actor carries both the
 * Animation and a Recorder, so events end up as text that can be compared in order. Event ranges
 * are also tested without a component, by calling CrossedEvents with a start and an end time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "tests/engine/anim/anim_test_components.h"

namespace engine::anim_test {

namespace {

constexpr double kStep = 0.25; // exact in binary, so times land exactly on keys and events

// x goes from `from` to `to` over `length` seconds.
AnimationClip* Slide(const std::string& name, float from, float to, float length = 1,
                     WrapMode mode = WrapMode::Default) {
    AnimationClip* clip = AnimationClip::Create(name);
    // The empty path addresses the animated object itself, which is why X() sees the result. A
    // slide from 5 to 6 over 0.5 s reads 5.5 after one frame.
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0, from, length, to));
    clip->SetWrapMode(mode);
    return clip;
}

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        actor = GameObject::Create("Actor");
        animation = actor->AddComponent<Animation>();
        recorder = actor->AddComponent<Recorder>();
    }

    float X() const { return actor->transform()->localPosition().x; }

    // As a member it is constructed before the constructor's body runs, so it exists when the
    // first object is created.
    Context context;
    GameObject* actor = nullptr;
    Animation* animation = nullptr;
    Recorder* recorder = nullptr;
};

} // namespace

TEST_F(AnimationTest, WrapModesDecideWhatHappensPastTheEnd) {
    struct Case {
        WrapMode clipMode;
        WrapMode componentMode;
        float x;
        bool playing;
        float time;
    };
    // After 1.25 s of a one-second slide of x from 0 to 1.
    const Case cases[] = {
        {WrapMode::Once, WrapMode::Default, 1.0f, false, 0.0f},
        {WrapMode::Default, WrapMode::Default, 1.0f, false, 0.0f},
        {WrapMode::Loop, WrapMode::Default, 0.25f, true, 1.25f},
        {WrapMode::PingPong, WrapMode::Default, 0.75f, true, 1.25f},
        {WrapMode::ClampForever, WrapMode::Default, 1.0f, true, 1.25f},
        {WrapMode::Default, WrapMode::Loop, 0.25f, true, 1.25f},
    };
    for (const Case& c : cases) {
        const std::string label = EnumName(c.clipMode) + " / " + EnumName(c.componentMode);
        GameObject* obj = GameObject::Create("Slider");
        auto* anim = obj->AddComponent<Animation>();
        anim->SetWrapMode(c.componentMode);
        anim->AddClip(Slide("Slide", 0, 1, 1, c.clipMode), "Slide");
        ASSERT_TRUE(anim->Play("Slide")) << label;
        context.StepFrames(5, kStep);
        EXPECT_NEAR(obj->transform()->localPosition().x, c.x, 1e-5f) << label;
        EXPECT_EQ(anim->IsPlaying("Slide"), c.playing) << label;
        EXPECT_NEAR((*anim)["Slide"]->time(), c.time, 1e-5f) << label;
    }
}

TEST_F(AnimationTest, PlayDoesNotRewindAPlayingStateAndStopsTheOthers) {
    animation->AddClip(Slide("Walk", 0, 1, 1, WrapMode::Loop), "Walk");
    animation->AddClip(Slide("Run", 5, 6, 1, WrapMode::Loop), "Run");
    EXPECT_EQ(animation->GetClipCount(), 2);
    ASSERT_NE((*animation)["Walk"], nullptr);
    EXPECT_EQ((*animation)["Jump"], nullptr);

    ASSERT_TRUE(animation->Play("Walk"));
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ((*animation)["Walk"]->time(), 0.5f);
    // Playing a state that already plays leaves its time alone: the next frame goes from 0.5 to
    // 0.75, where a restart would give 0.25.
    ASSERT_TRUE(animation->Play("Walk"));
    context.Step(kStep);
    EXPECT_FLOAT_EQ((*animation)["Walk"]->time(), 0.75f);
    EXPECT_FLOAT_EQ(X(), 0.75f);

    // The switch takes effect inside Play, before any frame: Walk is stopped and back at 0 when
    // the call returns.
    ASSERT_TRUE(animation->Play("Run"));
    EXPECT_FALSE(animation->IsPlaying("Walk"));
    EXPECT_FLOAT_EQ((*animation)["Walk"]->time(), 0); // a stopped state is rewound
    context.Step(kStep);
    EXPECT_FLOAT_EQ(X(), 5.25f);

    animation->Rewind("Run");
    context.Step(kStep);
    EXPECT_FLOAT_EQ(X(), 5.25f);

    const LogCapture log;
    EXPECT_FALSE(animation->Play("Jump"));
    EXPECT_TRUE(log.Contains("no state 'Jump'"));
    EXPECT_TRUE(animation->IsPlaying("Run"));

    animation->Stop();
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationTest, ABackwardsStateEndsAtTheStart) {
    animation->AddClip(Slide("Open", 0, 1), "Open");
    AnimationState* open = (*animation)["Open"];
    open->SetSpeed(-1);
    // A new state stands at 0, which for speed -1 is the end. From normalized time 1, two frames
    // bring x to 0.5 and two more to 0, where the state stops.
    open->SetNormalizedTime(1);
    animation->Play("Open");
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_TRUE(animation->isPlaying());
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationTest, CrossFadeMovesTheWeightsOverTheFade) {
    // Both clips hold a constant value, 0 and 10, so x is ten times Fire's weight and shows the
    // blend without any motion of its own.
    animation->AddClip(Slide("Aim", 0, 0, 1, WrapMode::Loop), "Aim");
    animation->AddClip(Slide("Fire", 10, 10, 1, WrapMode::Loop), "Fire");
    animation->Play("Aim");
    context.Step(kStep);
    animation->CrossFade("Fire", 1.0f);
    AnimationState* aim = (*animation)["Aim"];
    AnimationState* fire = (*animation)["Fire"];

    struct Expect {
        float aim;
        float fire;
        float x;
    };
    // A fade of 1 s moves a quarter of the weight per frame, and the two weights add up to 1: 0.75
    // * 0 + 0.25 * 10 = 2.5 after the first.
    const Expect steps[] = {{0.75f, 0.25f, 2.5f}, {0.5f, 0.5f, 5.0f}, {0.25f, 0.75f, 7.5f}};
    for (const Expect& e : steps) {
        context.Step(kStep);
        EXPECT_FLOAT_EQ(aim->weight(), e.aim);
        EXPECT_FLOAT_EQ(fire->weight(), e.fire);
        EXPECT_NEAR(X(), e.x, 1e-5f);
        EXPECT_TRUE(animation->IsPlaying("Aim")); // still fading out
    }
    // The fourth frame completes the fade. Aim is stopped and rewound, while Fire keeps the time
    // it gathered while fading in.
    context.Step(kStep);
    EXPECT_FALSE(animation->IsPlaying("Aim"));
    EXPECT_FLOAT_EQ(aim->time(), 0);
    EXPECT_FLOAT_EQ(fire->weight(), 1);
    EXPECT_FLOAT_EQ(X(), 10);
    // Fire started at the fade's start: it has played the whole second since.
    EXPECT_FLOAT_EQ(fire->time(), 1.0f);
}

TEST_F(AnimationTest, HigherLayersTakeTheirWeightFirst) {
    animation->AddClip(Slide("Base", 0, 0, 1, WrapMode::Loop), "Base");
    animation->AddClip(Slide("Top", 10, 10, 1, WrapMode::Loop), "Top");
    (*animation)["Top"]->SetLayer(1);
    animation->Play("Base");
    animation->Play("Top"); // another layer: Base keeps playing
    EXPECT_TRUE(animation->IsPlaying("Base"));
    // At full weight layer 1 leaves nothing for layer 0, so x is 10. At 0.25 it takes a quarter
    // and Base gets the rest: 0.25 * 10 + 0.75 * 0 = 2.5.
    context.Step(kStep);
    EXPECT_FLOAT_EQ(X(), 10);
    (*animation)["Top"]->SetWeight(0.25f);
    context.Step(kStep);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    animation->Play("Base", PlayMode::StopAll);
    EXPECT_FALSE(animation->IsPlaying("Top"));
}

// A queued clip plays on a copy with its own name and time. IsPlaying with the clip's name is
// false while the copy waits and true once it runs.
TEST_F(AnimationTest, PlayQueuedWaitsForTheOthersAndCleansUp) {
    animation->AddClip(Slide("Reload", 0, 1, 0.5f), "Reload");
    animation->AddClip(Slide("Idle", 5, 6, 0.5f), "Idle");
    animation->Play("Reload");
    AnimationState* queued = animation->PlayQueued("Idle");
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->name(), "Idle - Queued Clone");
    EXPECT_FALSE(animation->IsPlaying("Idle"));
    EXPECT_EQ(animation->GetClipCount(), 2); // copies are not clips

    context.Step(kStep);
    EXPECT_TRUE(animation->IsPlaying("Reload"));
    EXPECT_FALSE(animation->IsPlaying("Idle"));
    context.Step(kStep); // Reload ends; the copy takes over without a gap
    EXPECT_FALSE(animation->IsPlaying("Reload"));
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FLOAT_EQ(X(), 1); // Reload's last frame
    // The copy took over at time 0 in the frame that posed Reload's end, so this frame brings it
    // to 0.25 of its 0.5 s, halfway from 5 to 6. The next one ends it and removes it from
    // states().
    context.Step(kStep);
    EXPECT_FLOAT_EQ(X(), 5.5f);
    context.Step(kStep);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->states().size(), 2u); // the copy is gone

    // PlayNow restarts a clip that still plays, on a copy.
    animation->Play("Reload");
    // Brings Reload to 0.25 s, so that PlayNow interrupts it. The copy starts from 0 and one frame
    // later x is 0.5; the original going on would have reached 1.
    context.Step(kStep);
    animation->PlayQueued("Reload", QueueMode::PlayNow);
    EXPECT_FALSE((*animation)["Reload"]->enabled());
    EXPECT_TRUE(animation->IsPlaying("Reload"));
    context.Step(kStep);
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

TEST_F(AnimationTest, EventsFireOncePerCrossingAlsoWhenLooping) {
    AnimationClip* clip = Slide("Walk", 0, 1, 1, WrapMode::Loop);
    AnimationEvent ping;
    ping.time = 0;
    ping.functionName = "Ping";
    AnimationEvent step;
    step.time = 0.5f;
    step.functionName = "Step";
    step.floatParameter = 1.5f;
    AnimationEvent count;
    count.time = 1;
    count.functionName = "Count";
    count.intParameter = 3;
    // Added latest first, while the expected lines come in time order: the order of the AddEvent
    // calls must not matter.
    clip->AddEvent(count);
    clip->AddEvent(step);
    clip->AddEvent(ping);
    animation->AddClip(clip, "Walk");
    animation->Play("Walk");
    context.StepFrames(10, kStep); // 2.5 s: frames land exactly on the event times
    // At 1 s and 2 s one loop ends and the next begins in the same instant: the event at the
    // clip's end fires first, then the one at 0. The last Step belongs to 2.5 s, which the final
    // frame reaches exactly.
    const std::vector<std::string> expected{"Ping",     "Step 1.5", "Count 3", "Ping",
                                            "Step 1.5", "Count 3",  "Ping",    "Step 1.5"};
    EXPECT_EQ(recorder->lines, expected);
}

TEST_F(AnimationTest, EventsWithoutReceiversAreReportedOnce) {
    AnimationClip* clip = Slide("Walk", 0, 1, 0.5f, WrapMode::Loop);
    AnimationEvent lost;
    lost.time = 0.25f;
    lost.functionName = "Footstep";
    clip->AddEvent(lost);
    AnimationEvent quiet;
    quiet.time = 0.25f;
    quiet.functionName = "Whisper";
    // Opts this event out of the warning, so the one counted below belongs to Footstep, which is
    // missed in each of the four loops but logged once.
    quiet.messageOptions = SendMessageOptions::DontRequireReceiver;
    clip->AddEvent(quiet);
    animation->AddClip(clip, "Walk");
    animation->Play("Walk");
    const LogCapture log;
    context.StepFrames(8, kStep);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("AnimationEvent 'Footstep' of clip 'Walk' has no receiver"));
}

TEST(CrossedEventsTest, ListsTheEventsAMovePasses) {
    Context context;
    AnimationClip* clip = Slide("Clip", 0, 1, 1);
    for (const float time : {0.0f, 0.25f, 0.5f, 1.0f}) {
        AnimationEvent event;
        event.time = time;
        event.functionName = "E";
        clip->AddEvent(event);
    }
    struct Case {
        const char* what;
        WrapMode mode;
        double from;
        double to;
        bool fresh;
        std::vector<float> times;
    };
    // A move covers the times after from, up to and including to; fresh adds from itself. From 0.6
    // to 2.3 a loop passes 1, then 0, 0.25 and 0.5 of the second round, 1 again at 2.0, then 0 and
    // 0.25 of the third. A fresh start at 1.0 counts as 0 of the next round, so the event at 1
    // stays out. Ping-pong meets the event at 1 once, at the turn, then 0.5 at 1.5 and 0.25 at
    // 1.75.
    const Case cases[] = {
        {"start includes time 0", WrapMode::Once, 0, 0.5, true, {0, 0.25f, 0.5f}},
        {"later frames exclude their start", WrapMode::Once, 0.25, 0.5, false, {0.5f}},
        {"the end of a once clip", WrapMode::Once, 0.5, 1.2, false, {1}},
        {"held at the end", WrapMode::ClampForever, 1.2, 1.5, false, {}},
        {"over the loop", WrapMode::Loop, 0.75, 1.25, false, {1, 0, 0.25f}},
        {"a start on the loop's end", WrapMode::Loop, 1.0, 1.25, true, {0, 0.25f}},
        {"two loops in one move",
         WrapMode::Loop,
         0.6,
         2.3,
         false,
         {1, 0, 0.25f, 0.5f, 1, 0, 0.25f}},
        {"ping-pong back", WrapMode::PingPong, 0.75, 1.8, false, {1, 0.5f, 0.25f}},
        {"backwards", WrapMode::Loop, 1.3, 0.4, false, {0.25f, 0, 1, 0.5f}},
        {"standing still", WrapMode::Loop, 0.5, 0.5, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<anim_internal::FiredEvent> fired;
        anim_internal::CrossedEvents(*clip, c.mode, c.from, c.to, c.fresh, fired);
        std::vector<float> times;
        for (const anim_internal::FiredEvent& f : fired) {
            times.push_back(f.event.time);
        }
        EXPECT_EQ(times, c.times) << c.what;
    }
}

TEST_F(AnimationTest, AClipDrivesComponentFieldsByName) {
    GameObject* hand = GameObject::Create("Hand");
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(actor->transform());
    hand->transform()->SetParent(arm->transform());
    Glow* glow = hand->AddComponent<Glow>();

    AnimationClip* clip = AnimationClip::Create("Charge");
    EXPECT_TRUE(
        clip->SetCurve("Arm/Hand", "Glow", "intensity", AnimationCurve::Linear(0, 0, 1, 10)));
    EXPECT_TRUE(clip->SetCurve("Arm/Hand", "Glow", "level", AnimationCurve::Linear(0, 0, 1, 3)));
    // m_Lit finds the field lit. The infinite tangent leaving the first key makes the curve a
    // step: 0 is held until the key at 0.5 instead of sloping towards 1.
    EXPECT_TRUE(clip->SetCurve(
        "Arm/Hand", "Glow", "m_Lit",
        AnimationCurve({Keyframe(0, 0, 0, Mathf::Infinity), Keyframe(0.5f, 1, 0, 0)})));
    EXPECT_TRUE(clip->SetCurve("Arm/Hand", "Glow", "offset.y", AnimationCurve::Linear(0, 0, 1, 2)));
    // Turns Arm off from 0.5 s on. Hand lies below it, and the checks at 0.75 s expect its Glow to
    // be driven all the same.
    EXPECT_TRUE(clip->SetCurve(
        "Arm", "GameObject", "active",
        AnimationCurve({Keyframe(0, 1, 0, Mathf::Infinity), Keyframe(0.5f, 0, 0, 0)})));
    {
        const LogCapture log;
        EXPECT_FALSE(
            clip->SetCurve("Arm/Hand", "Glow", "label", AnimationCurve::Linear(0, 0, 1, 1)));
        EXPECT_FALSE(
            clip->SetCurve("Arm/Hand", "Glow", "heat", AnimationCurve::Linear(0, 0, 1, 1)));
        EXPECT_FALSE(clip->SetCurve("", "Nothing", "x", AnimationCurve::Linear(0, 0, 1, 1)));
        EXPECT_FALSE(clip->SetCurve("", "Transform", "localPosition.q", AnimationCurve()));
        EXPECT_EQ(log.Count(LogLevel::Warning), 4);
        EXPECT_TRUE(log.Contains("Glow.label is a string"));
        EXPECT_TRUE(log.Contains("Glow has no field 'heat'"));
    }
    animation->AddClip(clip, "Charge");
    animation->Play("Charge");

    context.Step(kStep);
    EXPECT_FLOAT_EQ(glow->intensity, 2.5f);
    EXPECT_EQ(glow->level, 1); // 0.75 rounds to 1
    EXPECT_FALSE(glow->lit);
    EXPECT_FLOAT_EQ(glow->offset.y, 0.5f);
    EXPECT_TRUE(arm->activeSelf());
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(glow->intensity, 7.5f);
    EXPECT_EQ(glow->level, 2); // 2.25
    EXPECT_TRUE(glow->lit);
    EXPECT_FLOAT_EQ(glow->offset.y, 1.5f);
    EXPECT_FALSE(arm->activeSelf());
}

TEST_F(AnimationTest, AMissingChildSkipsOnlyItsCurves) {
    AnimationClip* clip = Slide("Wave", 0, 1);
    // The clip accepts this path because it knows no object yet; the lookup fails once the clip
    // plays on Actor. The other curve still runs, and four frames give one warning, not four.
    clip->SetCurve("Nowhere", "Transform", "localScale.y", AnimationCurve::Linear(0, 1, 1, 2));
    animation->AddClip(clip, "Wave");
    const LogCapture log;
    animation->Play("Wave");
    context.StepFrames(4, kStep);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no object 'Nowhere' below 'Actor'"));
}

TEST_F(AnimationTest, EulerCurvesKeepTheirAnglesAndPoseLandsBeforeLateUpdate) {
    AnimationClip* clip = AnimationClip::Create("Tilt");
    // Past 90 degrees of pitch a rotation reads back as other angles; the other axes must not
    // jump when only x is animated.
    clip->SetCurve("", "Transform", "localEulerAngles.x", AnimationCurve::Linear(0, 0, 1, 160));
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));
    actor->transform()->SetLocalEulerAngles({0, 30, 0});
    auto* probe = actor->AddComponent<PhaseProbe>();
    animation->AddClip(clip, "Tilt");
    animation->Play("Tilt");
    // In the third frame Update still sees x from the second, 0.5, and LateUpdate the new 0.75, so
    // the pose has to be written between the two.
    context.StepFrames(3, kStep);
    EXPECT_FLOAT_EQ(probe->seenInUpdate, 0.5f);      // last frame's pose
    EXPECT_FLOAT_EQ(probe->seenInLateUpdate, 0.75f); // this frame's
    context.Step(kStep);
    const Quaternion expected = Quaternion::Euler(160, 30, 0);
    EXPECT_GT(Quaternion::Dot(actor->transform()->localRotation(), expected), 0.99999f);
}

TEST_F(AnimationTest, TheScaledClockDrivesIt) {
    animation->AddClip(Slide("Walk", 0, 1, 1, WrapMode::Loop), "Walk");
    animation->Play("Walk");
    // Two frames at half speed advance the clip by 0.25 s in all; at scale 0 it then stays there.
    Time::SetTimeScale(0.5f);
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    Time::SetTimeScale(0);
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(X(), 0.25f);
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClip) {
    // Holds activation back so that the component has its clip before it wakes. ActivateTree then
    // starts Swing without a call to Play, before any frame has run.
    context.BeginConstruction();
    GameObject* door = GameObject::Create("Door");
    auto* anim = door->AddComponent<Animation>();
    anim->SetClip(Slide("Swing", 0, 1));
    context.EndConstruction();
    context.ActivateTree(*door);
    EXPECT_TRUE(anim->IsPlaying("Swing"));
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(door->transform()->localPosition().x, 0.5f);

    animation->SetPlayAutomatically(false);
    EXPECT_FALSE(animation->Play()); // no default clip: logged
}

} // namespace engine::anim_test
