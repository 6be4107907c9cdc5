/*
 * Loads clip and controller files from a test content folder and checks both what they become and
 * what the log says about them. The two files with good content must load without a single log
 * record and then drive real objects, by direct sampling or by stepping the context. The two bad
 * ones must still give an asset, with each faulty item left out and named in one warning, and
 * those warnings are counted so that an extra one fails as well. Each test body opens its own log
 * capture before its first load.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "tests/engine/anim/anim_test_components.h"

namespace engine::anim_test {

namespace {

// A quarter second is exactly representable, so steps add up without rounding. It also puts the
// first step on time 0.25, the first row of the sample table in the clip test, and the controller
// test relies on that for its glow value.
constexpr double kStep = 0.25;

// The root is relative, so the tests depend on the working directory. The same text reappears as
// the start of the file names in the expected log lines, so changing it means changing those too.
ContextOptions AnimContent() {
    ContextOptions options;
    options.contentRoot = "tests/data/anim";
    return options;
}

// Joins the captured messages one per line, for use as the text of a failed expectation.
std::string Messages(const LogCapture& log) {
    std::string all;
    for (const LogRecord& r : log.records()) {
        all += r.message + "\n";
    }
    return all;
}

// googletest builds a new fixture for each test, so each body starts with a fresh Context. The
// Context exists before the body's log capture and outlives it, so records from its creation and
// teardown are not counted.
class AnimFilesTest : public ::testing::Test {
protected:
    Context context{AnimContent()};
};

} // namespace

TEST_F(AnimFilesTest, AClipFileGivesCurvesEventsAndSettings) {
    const LogCapture log;
    auto* clip = dynamic_cast<AnimationClip*>(Assets::Load("clips/Bob.anim"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(Assets::Load("clips/Bob.anim"), clip); // one asset per path
    EXPECT_EQ(clip->name(), "Bob");
    EXPECT_FLOAT_EQ(clip->frameRate(), 30);
    EXPECT_EQ(clip->wrapMode(), WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->length(), 1);
    EXPECT_EQ(clip->curves().size(), 4u);
    ASSERT_EQ(clip->events().size(), 2u);
    EXPECT_EQ(clip->events()[0].functionName, "Shout"); // sorted by time
    EXPECT_EQ(clip->events()[0].stringParameter, "hup");
    EXPECT_FLOAT_EQ(clip->events()[1].floatParameter, 1.5f);

    GameObject* bob = GameObject::Create("Bob");
    GameObject* badge = GameObject::Create("Badge");
    // The clip is sampled on Bob, but the Glow that is read back sits on this child. The hierarchy
    // therefore has to be in place before the first sample is taken.
    badge->transform()->SetParent(bob->transform());
    Glow* glow = badge->AddComponent<Glow>();
    // One row holds the values expected after sampling at that time. For z at 0.25, a segment 0.5
    // long that rises from 0 to 1 with an out tangent of 2 gives 0.125 * 0.5 * 2 + 0.5 = 0.625.
    // For glow, a flat-tangent ease from 0 to 2 over one second gives 2 * 0.15625 = 0.3125. The
    // row at 1.25 equals the one at 0.25 because the clip is one second long and loops.
    struct Sample {
        float time;
        float y;     // linear tangents
        float z;     // smooth tangents: 0 in the middle, the slope to the neighbour at the ends
        float scale; // constant: steps
        float glow;  // flat tangents given in the file
    };
    const Sample samples[] = {
        {0.25f, 0.5f, 0.625f, 1, 0.3125f}, {0.5f, 1, 1, 2, 1}, {1.25f, 0.5f, 0.625f, 1, 0.3125f}};
    for (const Sample& s : samples) {
        clip->SampleAnimation(*bob, s.time);
        const Transform& t = *bob->transform();
        EXPECT_NEAR(t.localPosition().y, s.y, 1e-5f) << s.time;
        EXPECT_NEAR(t.localPosition().z, s.z, 1e-5f) << s.time;
        EXPECT_NEAR(t.localScale().x, s.scale, 1e-5f) << s.time;
        EXPECT_NEAR(glow->intensity, s.glow, 1e-5f) << s.time;
    }
    EXPECT_EQ(log.records().size(), 0u) << Messages(log);
}

// A bad item costs only itself: the clip still loads with what is left. The indices in the
// messages are positions in the file, not in the loaded lists, so curve 4 is named although one
// curve remains.
TEST_F(AnimFilesTest, BadClipItemsAreReportedAndLeftOut) {
    const LogCapture log;
    auto* clip = dynamic_cast<AnimationClip*>(Assets::Load("clips/Bad.anim"));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->curves().size(), 1u);
    // Curve 2 is the survivor. Its keys 1 and 2 are refused one by one, and the curve is kept with
    // the other two.
    EXPECT_EQ(clip->curves()[0].curve.length(), 2); // the two good keys
    // This length is also what refuses event 1, since time 9 lies beyond 3.
    EXPECT_FLOAT_EQ(clip->length(), 3);
    EXPECT_EQ(clip->wrapMode(), WrapMode::Default);
    ASSERT_EQ(clip->events().size(), 1u);
    EXPECT_EQ(clip->events()[0].functionName, "Late");

    const std::string file = "tests/data/anim/clips/Bad.anim: ";
    const char* expected[] = {
        "wrapMode: not a value of this enumeration: \"Sometimes\"; using Default",
        "unknown key 'speed' is ignored",
        "curve 0 (localPosition.q): Transform property 'localPosition.q' needs an axis",
        "curve 1 (Glow.label): Glow.label is a string",
        "curve 2 (localPosition.x), key 1: a key is [time, value]",
        "curve 2 (localPosition.x), key 2: value: expected a number",
        "curve 3 (localPosition.y): a curve needs a list of keys",
        "curve 4: a curve is an object",
        "event 0: an event needs a functionName",
        "event 1: time 9 is outside the clip",
        "event 2: time: expected a number, got \"soon\"; the event is left out",
    };
    for (const char* line : expected) {
        EXPECT_TRUE(log.Contains(file + line)) << line << "\n" << Messages(log);
    }
    // Equality catches warnings nobody expected, not just missing ones. It has to come before the
    // next load, whose message goes into the same capture.
    EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(std::size(expected))) << Messages(log);

    // Here the whole file fails, so the result is null and not a clip with parts left out.
    EXPECT_EQ(Assets::Load("clips/Broken.anim"), nullptr);
    EXPECT_TRUE(log.Contains("clip 'clips/Broken.anim' could not be loaded")) << Messages(log);
}

TEST_F(AnimFilesTest, AControllerFileRunsFromATemplate) {
    const LogCapture log;
    auto* controller =
        dynamic_cast<RuntimeAnimatorController*>(Assets::Load("controllers/Soldier.controller"));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name(), "Soldier");
    EXPECT_EQ(controller->headBone, "Head");
    ASSERT_EQ(controller->parameters().size(), 4u);
    EXPECT_FLOAT_EQ(controller->FindParameter("Speed")->defaultFloat, 0.25f);
    EXPECT_EQ(controller->FindParameter("Ammo")->defaultInt, 3);
    EXPECT_TRUE(controller->FindParameter("Aiming")->defaultBool);
    ASSERT_EQ(controller->layers().size(), 1u);
    const AnimatorControllerLayer& layer = controller->layers()[0];
    EXPECT_EQ(layer.states.size(), 3u);
    EXPECT_EQ(layer.defaultState, "Idle");
    // With at(), an empty list throws and fails the test, where an index would read past the end.
    const AnimatorStateTransition& back = layer.FindState("Fire")->transitions.at(0);
    EXPECT_TRUE(back.hasExitTime);
    EXPECT_FLOAT_EQ(back.exitTime, 0.5f);
    EXPECT_FALSE(back.hasFixedDuration);
    EXPECT_FALSE(layer.anyStateTransitions.at(0).canTransitionToSelf);
    EXPECT_EQ(controller->animationClips().size(), 1u);

    GameObject* original = Templates::Get("Guard");
    ASSERT_NE(original, nullptr);
    // The test runs on a copy, and the checks below compare against the copy's own children. A
    // head bone still pointing into the template would therefore fail.
    GameObject* guard = Instantiate(*original);
    auto* animator = guard->GetComponent<Animator>();
    auto* recorder = guard->GetComponent<Recorder>();
    ASSERT_TRUE(animator && recorder);
    EXPECT_EQ(animator->runtimeAnimatorController(), controller);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), guard->transform()->Find("Head"));
    // The value comes from the parameter's default in the controller, as nothing has set it on
    // this animator.
    EXPECT_EQ(animator->GetInteger("Ammo"), 3);

    // This step puts Idle at 0.25 s, which is why the badge shows the same 0.3125 as the clip
    // sampled at that time.
    context.Step(kStep);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Calm"));
    EXPECT_EQ(recorder->Count("file enter Idle"), 1); // the behaviour, with its field
    EXPECT_EQ(recorder->Count("Shout hup"), 1);       // an event of the clip
    Glow* badge = guard->transform()->Find("Badge")->gameObject()->GetComponent<Glow>();
    EXPECT_NEAR(badge->intensity, 0.3125f, 1e-5f);
    // The lamp's own Animation plays its default clip by itself.
    Glow* lamp = guard->transform()->Find("Lamp")->gameObject()->GetComponent<Glow>();
    EXPECT_FLOAT_EQ(lamp->intensity, 1);
    Animation* flicker = lamp->GetComponent<Animation>();
    EXPECT_EQ(flicker->GetClipCount(), 2);
    EXPECT_TRUE(flicker->IsPlaying("Lamp Flicker"));

    animator->SetTrigger("Shoot");
    context.Step(kStep); // Fire, twice as fast: its exit time of 0.5 comes in one more frame
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fire"));
    // At double speed a 0.25 s step covers 0.5 s, which is half of a one-second clip and so
    // reaches the exit time. The transition lasts 0.25 and is over after one step more.
    context.Step(kStep);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).duration(), 0.25f);
    context.Step(kStep);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Aiming starts out true by its default, so this write is a real change. Three steps leave
    // time for the transition to Walk to finish.
    animator->SetBool("Aiming", false);
    context.StepFrames(3, kStep);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_EQ(recorder->Count("enter Walk"), 1);
    EXPECT_EQ(log.records().size(), 0u) << Messages(log);
}

TEST_F(AnimFilesTest, BadControllerItemsAreReportedAndLeftOut) {
    const LogCapture log;
    auto* controller =
        dynamic_cast<RuntimeAnimatorController*>(Assets::Load("controllers/Bad.controller"));
    ASSERT_NE(controller, nullptr);
    // Entries 1 to 3 are refused. What stays is the first Go and the Float parameter Speed, which
    // the Run state and a refused condition both refer to.
    EXPECT_EQ(controller->parameters().size(), 2u);
    ASSERT_EQ(controller->layers().size(), 2u);
    const AnimatorControllerLayer& layer = controller->layers()[0];
    ASSERT_EQ(layer.states.size(), 2u);
    EXPECT_EQ(layer.defaultState, "");
    const AnimatorState& idle = *layer.FindState("Idle");
    EXPECT_EQ(idle.motion.get(), nullptr);
    EXPECT_TRUE(idle.behaviours.empty());
    // Transitions 1 to 4 each have a fault reported below, so only transition 0 is left.
    EXPECT_EQ(idle.transitions.size(), 1u);
    EXPECT_EQ(layer.FindState("Run")->speedParameter, "Speed");

    const std::string file = "tests/data/anim/controllers/Bad.controller: ";
    const std::string idleAt = "layer 0 'Base Layer', state 0 'Idle'";
    const std::string expected[] = {
        "parameter 1: a parameter 'Go' exists already",
        "parameter 2: type: not a value of this enumeration: \"Integer\"; the parameter is left "
        "out",
        "parameter 3: a parameter needs a name",
        idleAt + ": motion: asset 'clips/Missing.anim' could not be loaded; the state is empty",
        idleAt + ", behaviour 0: 'Glow' is not a StateMachineBehaviour type",
        idleAt + ", behaviour 1: 'NoSuchType' is not a StateMachineBehaviour type",
        "layer 0 'Base Layer', state 2 'Run': a state of that name exists already",
        "layer 0 'Base Layer', state 3: a state needs a name",
        "layer 0 'Base Layer': no default state 'Nowhere'",
        "state 'Idle', transition 1: no state 'Fly'",
        "state 'Idle', transition 2, condition 0: Equals does not test the Float parameter "
        "'Speed'",
        "state 'Idle', transition 3, condition 0: no parameter 'Jump'",
        "state 'Idle', transition 4: a transition needs a condition or an exit time",
        "layer 1 'Empty': the layer has no states",
    };
    for (const std::string& line : expected) {
        // A match at position 0 means the line starts with that text. Messages about transitions
        // name the state without its index, so the layer part is added here: "state 'Idle',
        // transition 1: ..." becomes "layer 0 'Base Layer', state 'Idle', transition 1: ...". The
        // other lines bring their layer or parameter along.
        const std::string whole = line.rfind("state 'Idle'", 0) == 0
                                      ? file + "layer 0 'Base Layer', " + line
                                      : file + line;
        EXPECT_TRUE(log.Contains(whole)) << whole << "\n" << Messages(log);
    }
    // Besides these, the missing clip's own loader reports its file.
    EXPECT_TRUE(log.Contains("clip 'clips/Missing.anim' could not be loaded"));
    // Fourteen lines are listed and the clip loader adds one, which makes 15 warnings.
    EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(std::size(expected)) + 1)
        << Messages(log);

    // What is left runs without further complaint.
    auto* animator = GameObject::Create("Runner")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    // A second capture, begun after the setup, holds only what the frames themselves report.
    const LogCapture running;
    context.Step(kStep);
    animator->SetTrigger("Go");
    context.Step(kStep);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_EQ(running.records().size(), 0u) << Messages(running);
}

} // namespace engine::anim_test
