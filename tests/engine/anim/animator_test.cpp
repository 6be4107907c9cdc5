/*
 * Steps an Animator through a small controller in quarter-second frames and checks the current
 * state, its normalized time, the pose and the order of callbacks. The fixture builds the
 * controller, whose parameters feed the conditions of transitions between Idle, Fire, Run and Die.
 * A test sets a parameter or asks for a state, steps the Context and then reads the result, since
 * both take effect at the next update. Callbacks and clip events arrive in the Recorder as lines,
 * which Fresh hands out in portions. Some tests change the controller after the Animator has it
 * and expect the running states to follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "tests/engine/anim/anim_test_components.h"

namespace engine::anim_test {

namespace {

constexpr double kStep = 0.25; // exact in binary: times land exactly on exit times and events
using Mode = AnimatorConditionMode;
using Type = AnimatorControllerParameterType;

AnimationClip* XClip(const std::string& name, AnimationCurve curve, WrapMode mode) {
    AnimationClip* clip = AnimationClip::Create(name);
    clip->SetCurve("", "Transform", "localPosition.x", std::move(curve));
    clip->SetWrapMode(mode);
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        actor = GameObject::Create("Soldier");
        recorder = actor->AddComponent<Recorder>();
        glow = actor->AddComponent<Glow>();
        animator = actor->AddComponent<Animator>();

        // x shows which state is posing: Idle ramps from 0 to 1, while Fire and Run hold 10. Fire
        // alone also drives intensity, so a test can see what becomes of that field once Fire is
        // left.
        idleClip = XClip("Idle", AnimationCurve::Linear(0, 0, 1, 1), WrapMode::Loop);
        fireClip = XClip("Fire", AnimationCurve::Constant(0, 0.5f, 10), WrapMode::Once);
        fireClip->SetCurve("", "Glow", "intensity", AnimationCurve::Constant(0, 0.5f, 5));
        runClip = XClip("Run", AnimationCurve::Constant(0, 1, 10), WrapMode::Loop);

        controller = RuntimeAnimatorController::Create("Soldier");
        controller->AddParameter("Shoot", Type::Trigger);
        controller->AddParameter("Speed", Type::Float);
        controller->AddParameter("Dead", Type::Bool);
        AnimatorControllerLayer& base = controller->AddLayer("Base Layer");
        // The first state added is the one the layer starts in. The references to the states are
        // used after later AddState calls, so the layer must not move states it already holds.
        AnimatorState& idle = base.AddState("Idle", idleClip);
        idle.tag = "Calm";
        AnimatorState& fire = base.AddState("Fire", fireClip);
        AnimatorState& run = base.AddState("Run", runClip);
        AnimatorState& die = base.AddState("Die");
        AnimatorStateTransition& shoot = idle.AddTransition(fire);
        shoot.duration = 0;
        shoot.AddCondition(Mode::If, 0, "Shoot");
        AnimatorStateTransition& done = fire.AddTransition(idle);
        // Exit time counts in lengths of the state: 1 is the end of Fire's 0.5 s. With no
        // condition added, reaching it is enough.
        done.hasExitTime = true;
        done.exitTime = 1;
        done.duration = 0;
        AnimatorStateTransition& go = idle.AddTransition(run);
        go.duration = 0.5f;
        go.AddCondition(Mode::Greater, 0.5f, "Speed");
        AnimatorStateTransition& stop = run.AddTransition(idle);
        stop.duration = 0;
        stop.AddCondition(Mode::Less, 0.5f, "Speed");
        AnimatorStateTransition& death = base.AddAnyStateTransition(die);
        death.duration = 0;
        // Dead is a Bool and stays true, so without this Die would be entered again in each frame.
        death.canTransitionToSelf = false;
        death.AddCondition(Mode::If, 0, "Dead");
        animator->SetRuntimeAnimatorController(controller);
    }

    AnimatorStateInfo Current(int layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(layer);
    }
    std::string CurrentName(int layer = 0) const { return StateName(Current(layer)); }
    float X() const { return actor->transform()->localPosition().x; }
    // The recorder's lines since the last call.
    std::vector<std::string> Fresh() {
        // seen_ is an index into the recorder's lines, so nothing may remove lines between calls.
        // Calling Fresh and ignoring the result skips what has been recorded so far.
        std::vector<std::string> lines(recorder->lines.begin() + static_cast<long>(seen_),
                                       recorder->lines.end());
        seen_ = recorder->lines.size();
        return lines;
    }

    Context context;
    GameObject* actor = nullptr;
    Recorder* recorder = nullptr;
    Glow* glow = nullptr;
    Animator* animator = nullptr;
    AnimationClip* idleClip = nullptr;
    AnimationClip* fireClip = nullptr;
    AnimationClip* runClip = nullptr;
    RuntimeAnimatorController* controller = nullptr;

private:
    std::size_t seen_ = 0;
};

} // namespace

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndExitTimeBringsItBack) {
    EXPECT_EQ(CurrentName(), "Idle"); // the default state, before the first frame
    context.Step(kStep);
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0.25f);

    animator->SetTrigger("Shoot");
    EXPECT_TRUE(animator->GetBool("Shoot"));
    // The transition is taken in this frame and Fire starts at 0 without advancing. Its 0.5 s
    // therefore need two more frames: normalized time 0.5, then 1.
    context.Step(kStep);
    EXPECT_EQ(CurrentName(), "Fire");
    EXPECT_FALSE(animator->GetBool("Shoot")); // consumed by the transition
    EXPECT_FLOAT_EQ(X(), 10);

    context.Step(kStep); // Fire at 0.5 of its 0.5 s
    EXPECT_EQ(CurrentName(), "Fire");
    context.Step(kStep); // reaches its exit time of 1
    EXPECT_EQ(CurrentName(), "Idle");
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0);
    context.StepFrames(3, kStep);
    EXPECT_EQ(CurrentName(), "Idle"); // the consumed trigger does not fire again

    // A trigger no transition of the current state tests waits until one does.
    animator->SetTrigger("Shoot");
    animator->ResetTrigger("Shoot");
    context.Step(kStep);
    EXPECT_EQ(CurrentName(), "Idle");
    animator->SetTrigger("Shoot");
    context.Step(kStep);
    ASSERT_EQ(CurrentName(), "Fire");
    // Fire's own transition does not test Shoot, so the trigger stays set. The frame that arrives
    // in Idle makes no second switch; the next one takes the transition and consumes the trigger.
    animator->SetTrigger("Shoot");
    context.StepFrames(2, kStep); // back to Idle, still set
    EXPECT_EQ(CurrentName(), "Idle");
    EXPECT_TRUE(animator->GetBool("Shoot"));
    context.Step(kStep);
    EXPECT_EQ(CurrentName(), "Fire");
    EXPECT_FALSE(animator->GetBool("Shoot"));
}

TEST_F(AnimatorTest, AnExitTimeBelowOneIsCheckedOnEachLoop) {
    controller->AddParameter("Ready", Type::Bool);
    AnimatorControllerLayer& base = controller->layers()[0];
    AnimatorStateTransition& t = base.FindState("Idle")->AddTransition("Run");
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    t.duration = 0;
    t.AddCondition(Mode::If, 0, "Ready");
    context.StepFrames(3, kStep); // past 0.5 with Ready false
    // Idle stands at 0.75, already past 0.5, and the transition does not fire late: a frame has to
    // reach or pass 0.5 of a loop. Those to 1.0 and 1.25 do not, the one to 1.5 does.
    animator->SetBool("Ready", true);
    context.Step(kStep); // 1.0: no crossing of x.5
    context.Step(kStep); // 1.25
    EXPECT_EQ(CurrentName(), "Idle");
    context.Step(kStep); // 1.5: crosses
    EXPECT_EQ(CurrentName(), "Run");
}

TEST(AnimatorConditionTest, EachModeTestsItsParameter) {
    struct Case {
        Type type;
        Mode mode;
        float threshold;
        float value; // set as the parameter's type
        bool fires;
    };
    // Rows come in pairs, one that fires and one that does not, for each mode with each type
    // listed. Greater and Less are strict: a value equal to the threshold does not fire.
    const Case cases[] = {
        {Type::Int, Mode::Greater, 2, 3, true},
        {Type::Int, Mode::Greater, 2, 2, false},
        {Type::Int, Mode::Less, 2, 1, true},
        {Type::Int, Mode::Less, 2, 2, false},
        {Type::Int, Mode::Equals, 2, 2, true},
        {Type::Int, Mode::Equals, 2, 3, false},
        {Type::Int, Mode::NotEqual, 2, 3, true},
        {Type::Int, Mode::NotEqual, 2, 2, false},
        {Type::Float, Mode::Greater, 0.5f, 0.6f, true},
        {Type::Float, Mode::Greater, 0.5f, 0.5f, false},
        {Type::Float, Mode::Less, 0.5f, 0.4f, true},
        {Type::Float, Mode::Less, 0.5f, 0.5f, false},
        {Type::Bool, Mode::If, 0, 1, true},
        {Type::Bool, Mode::If, 0, 0, false},
        {Type::Bool, Mode::IfNot, 0, 0, true},
        {Type::Bool, Mode::IfNot, 0, 1, false},
        {Type::Trigger, Mode::If, 0, 1, true},
        {Type::Trigger, Mode::If, 0, 0, false},
    };
    Context context;
    for (const Case& c : cases) {
        const std::string label = EnumName(c.type) + " " + EnumName(c.mode) + " " +
                                  std::to_string(c.threshold) + " with " + std::to_string(c.value);
        auto* controller = RuntimeAnimatorController::Create();
        controller->AddParameter("P", c.type);
        AnimatorControllerLayer& layer = controller->AddLayer("Base Layer");
        AnimatorState& from = layer.AddState("Idle");
        // AddCondition returns the transition, so its duration can be set in the same statement.
        // With 0 Run is current after one frame; during a fade Idle would still be current when
        // checked.
        from.AddTransition(layer.AddState("Run")).AddCondition(c.mode, c.threshold, "P").duration =
            0;
        auto* animator = GameObject::Create("Subject")->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        switch (c.type) {
        case Type::Int:
            animator->SetInteger("P", static_cast<int>(c.value));
            break;
        case Type::Float:
            animator->SetFloat("P", c.value);
            break;
        case Type::Bool:
            animator->SetBool("P", c.value != 0);
            break;
        case Type::Trigger:
            if (c.value != 0) {
                animator->SetTrigger("P");
            }
            break;
        }
        context.Step(kStep);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"), c.fires) << label;
    }
}

TEST_F(AnimatorTest, StateCallbacksComeInTheirOrderAcrossAFade) {
    controller->layers()[0].FindState("Run")->AddStateMachineBehaviour("StateReporter");
    context.Step(kStep);
    EXPECT_EQ(Fresh(), (std::vector<std::string>{"enter Idle", "update Idle"}));

    animator->SetFloat("Speed", 1);
    // In the frame that starts the fade the state machine behaviour hears of Run before the
    // Recorder's own callback does. Then both states are updated, the old one first.
    context.Step(kStep); // the 0.5 s fade starts
    EXPECT_EQ(Fresh(), (std::vector<std::string>{"smb enter Run", "enter Run", "update Idle",
                                                 "update Run"}));
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    EXPECT_EQ(CurrentName(), "Idle");

    // Run entered at 0 in the last frame, so 0.25 of the 0.5 s fade has passed. Idle is at 0.75,
    // and x is 0.375 + 5 = 5.375.
    context.Step(kStep); // halfway through the fade
    EXPECT_EQ(Fresh(), (std::vector<std::string>{"update Idle", "update Run"}));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).normalizedTime(), 0.5f);
    EXPECT_NEAR(X(), 0.5f * 0.75f + 0.5f * 10, 1e-5f); // Idle at 0.75, Run at 10

    // In this frame Idle gets an exit and no update. Run becomes current, and the next state's
    // info no longer names it.
    context.Step(kStep); // the fade ends
    EXPECT_EQ(Fresh(), (std::vector<std::string>{"exit Idle", "update Run"}));
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(CurrentName(), "Run");
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FLOAT_EQ(X(), 10);

    animator->SetFloat("Speed", 0);
    context.Step(kStep); // a transition without a fade: enter, then exit, in one frame
    EXPECT_EQ(Fresh(),
              (std::vector<std::string>{"enter Idle", "smb exit Run", "exit Run", "update Idle"}));
}

TEST_F(AnimatorTest, AnyStateTransitionsReenterOnlyWhenAllowed) {
    context.Step(kStep);
    animator->SetBool("Dead", true);
    context.StepFrames(4, kStep);
    EXPECT_EQ(CurrentName(), "Die");
    EXPECT_EQ(recorder->Count("enter Die"), 1);

    // Dead is still true, so each of the three frames now leaves Die and enters it again: the one
    // entry from before plus three makes 4, with 3 exits.
    controller->layers()[0].anyStateTransitions[0].canTransitionToSelf = true;
    context.StepFrames(3, kStep);
    EXPECT_EQ(recorder->Count("enter Die"), 4);
    EXPECT_EQ(recorder->Count("exit Die"), 3);
}

TEST_F(AnimatorTest, StateInfoReportsNamesTimesAndLoops) {
    context.StepFrames(5, kStep);
    const AnimatorStateInfo idle = Current();
    EXPECT_TRUE(idle.IsName("Idle"));
    EXPECT_TRUE(idle.IsName("Base Layer.Idle"));
    EXPECT_FALSE(idle.IsName("Fire"));
    EXPECT_TRUE(idle.IsTag("Calm"));
    EXPECT_EQ(idle.shortNameHash(), Animator::StringToHash("Idle"));
    EXPECT_EQ(idle.fullPathHash(), Animator::StringToHash("Base Layer.Idle"));
    EXPECT_FLOAT_EQ(idle.normalizedTime(), 1.25f); // keeps growing past 1 while looping
    EXPECT_FLOAT_EQ(idle.length(), 1);
    EXPECT_TRUE(idle.loop());

    // State speed and Animator speed multiply. At 2 a frame adds 0.5, and the 1 s clip reports a
    // length of 0.5. With the Animator at 0.5 a frame adds 0.25 * 2 * 0.5 = 0.25, from 1.75 to
    // 2.0.
    controller->layers()[0].FindState("Idle")->speed = 2;
    context.Step(kStep);
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 1.75f);
    EXPECT_FLOAT_EQ(Current().length(), 0.5f);
    animator->SetSpeed(0.5f);
    context.Step(kStep);
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 2.0f);

    EXPECT_EQ(Animator::StringToHash("Idle"), Animator::StringToHash("Idle"));
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
    EXPECT_FALSE(AnimatorStateInfo().IsName(""));
}

// A state in a sub-state machine is named by its path in the layer, "Combat.Punch": its short
// name, that path and its full path with the layer all name it. A path names one state where
// short names repeat, and a state at the top of the layer comes first for its own name.
TEST_F(AnimatorTest, SubStateMachineStatesAnswerToTheirNameTheirPathAndTheirFullPath) {
    AnimatorControllerLayer& base = controller->layers()[0];
    // Added while the Animator already has this controller, and Play must still find it. Fire and
    // Combat.Punch share one clip.
    base.AddState("Combat.Punch", fireClip);
    base.AddState("Combat.Idle", idleClip);
    context.Step(kStep);
    animator->Play("Combat.Punch");
    context.Step(kStep);
    const AnimatorStateInfo punch = Current();
    for (const char* name : {"Punch", "Combat.Punch", "Base Layer.Combat.Punch"}) {
        EXPECT_TRUE(punch.IsName(name)) << name;
    }
    for (const char* name : {"Base Layer.Punch", "Combat", "Idle"}) {
        EXPECT_FALSE(punch.IsName(name)) << name;
    }
    EXPECT_EQ(punch.shortNameHash(), Animator::StringToHash("Punch"));
    EXPECT_EQ(punch.pathHash(), Animator::StringToHash("Combat.Punch"));
    EXPECT_EQ(punch.fullPathHash(), Animator::StringToHash("Base Layer.Combat.Punch"));

    animator->Play("Idle");
    context.Step(kStep);
    EXPECT_EQ(Current().fullPathHash(), Animator::StringToHash("Base Layer.Idle"));
    // Both Idle states answer to the short name, so it takes a longer name or its hash to pick the
    // nested one, and the checks compare full paths to tell them apart.
    animator->Play(Animator::StringToHash("Base Layer.Combat.Idle"));
    context.Step(kStep);
    EXPECT_EQ(Current().fullPathHash(), Animator::StringToHash("Base Layer.Combat.Idle"));
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_TRUE(Current().IsName("Combat.Idle"));
    EXPECT_FALSE(Current().IsName("Base Layer.Idle"));
}

TEST_F(AnimatorTest, PlaySwitchesAtTheNextUpdateAndCrossFadeBlends) {
    context.Step(kStep);
    animator->SetFloat("Speed", 1); // keeps Run from going back to Idle
    animator->Play("Run");
    EXPECT_EQ(CurrentName(), "Idle"); // taken at the next update
    // The target of Play advances in the frame it is taken, so Run is at 0.25 right away. The
    // target of a transition stands at 0 in its first frame instead.
    context.Step(kStep);
    EXPECT_EQ(CurrentName(), "Run");
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0.25f);
    animator->Play("Run"); // the current state: keeps running
    context.Step(kStep);
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0.5f);
    animator->Play("Base Layer.Run", 0, 0); // an explicit time restarts it
    context.Step(kStep);
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0.25f);
    EXPECT_EQ(recorder->Count("enter Run"), 2);

    Fresh();
    // Run's own transition to Idle, which has no fade, could now fire as well; the requested fade
    // has to win, as IsInTransition shows below.
    animator->SetFloat("Speed", 0);
    animator->CrossFadeInFixedTime("Idle", 0.5f);
    // The first frame of a requested fade already counts, so 0.5 s take two frames; the same fade
    // started by a condition takes one more.
    context.Step(kStep);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).duration(), 0.5f);
    context.Step(kStep);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(CurrentName(), "Idle");
    EXPECT_EQ(Fresh(), (std::vector<std::string>{"enter Idle", "update Run", "update Idle",
                                                 "exit Run", "update Idle"}));

    animator->Play(Animator::StringToHash("Fire"));
    context.Step(kStep);
    EXPECT_EQ(CurrentName(), "Fire");

    const LogCapture log;
    // Four calls give three warnings: the unknown state, Sped once although set twice, and the
    // wrong type. The calls themselves log them, with no frame in between.
    animator->Play("Jump");
    animator->SetFloat("Sped", 1);
    animator->SetFloat("Sped", 2); // reported once
    animator->SetInteger("Speed", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("no state 'Jump'"));
    EXPECT_TRUE(log.Contains("no parameter 'Sped'"));
    EXPECT_TRUE(log.Contains("parameter 'Speed' is of type Float, not Int"));
}

TEST_F(AnimatorTest, DampedFloatsApproachWithoutOvershooting) {
    float last = 0;
    bool rising = true;
    for (int i = 0; i < 50; ++i) {
        // No frame is stepped: each call moves the value towards 1, with a damp time of 0.1 and a
        // time step of 0.02. Fifty calls make 1 s, or ten damp times, which must bring it within
        // 0.01 of the target.
        animator->SetFloat("Speed", 1, 0.1f, 0.02f);
        const float now = animator->GetFloat("Speed");
        rising = rising && now >= last && now <= 1;
        last = now;
    }
    EXPECT_TRUE(rising);
    EXPECT_NEAR(last, 1, 0.01f);
    EXPECT_GT(last, 0.99f);
    animator->SetFloat("Speed", 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
}

TEST_F(AnimatorTest, LayersOverrideOrAddByWeight) {
    auto* c = RuntimeAnimatorController::Create("Layered");
    AnimatorControllerLayer& base = c->AddLayer("Base Layer");
    base.AddState("Hold", XClip("Hold", AnimationCurve::Constant(0, 1, 2), WrapMode::Loop));
    AnimatorControllerLayer& upper = c->AddLayer("Upper");
    upper.defaultWeight = 0.5f;
    upper.AddState("Aim", XClip("Aim", AnimationCurve::Constant(0, 1, 10), WrapMode::Loop));
    AnimatorControllerLayer& sway = c->AddLayer("Sway");
    sway.blendingMode = AnimatorLayerBlendingMode::Additive;
    sway.defaultWeight = 0;
    sway.AddState("Lean", XClip("Lean", AnimationCurve::Linear(0, 1, 1, 5), WrapMode::Loop));
    animator->SetRuntimeAnimatorController(c);
    EXPECT_EQ(animator->layerCount(), 3);
    EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);

    // Upper at weight 0.5 replaces half of the base layer's value: 2 * 0.5 + 10 * 0.5 = 6. Sway
    // has weight 0 and adds nothing, but its time runs on.
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(X(), 6); // halfway from 2 to 10
    animator->SetLayerWeight(1, 0);
    // An additive layer adds the change since its clip's first frame, not the value itself. After
    // three frames Lean is at 1 + 4 * 0.75 = 4, which is 3 above its start, so x is 2 + 3 = 5.
    animator->SetLayerWeight(2, 1);
    context.Step(kStep); // Lean at 0.75 has moved 3 from its first frame
    EXPECT_FLOAT_EQ(X(), 5);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
}

TEST_F(AnimatorTest, PropertiesAStateDoesNotAnimateReturnToTheirDefaults) {
    // The value to return to. Fire writes 5 over it, and Idle has no curve for the field, so
    // without the reset 5 would stand after Fire is left.
    glow->intensity = 1;
    context.Step(kStep);
    animator->SetTrigger("Shoot");
    context.Step(kStep);
    EXPECT_FLOAT_EQ(glow->intensity, 5);
    context.StepFrames(2, kStep); // back in Idle, which leaves intensity alone
    ASSERT_EQ(CurrentName(), "Idle");
    EXPECT_FLOAT_EQ(glow->intensity, 1);
}

TEST_F(AnimatorTest, ClipEventsFireFromTheStatesPlayed) {
    AnimationEvent step;
    step.time = 0.5f;
    step.functionName = "Step";
    step.floatParameter = 2;
    idleClip->AddEvent(step);
    // Ten frames reach 0.5, 1.5 and 2.5, hence three calls. With events switched off, the four
    // frames after that pass 3.5 without adding a fourth.
    context.StepFrames(10, kStep); // 2.5 loops of Idle
    EXPECT_EQ(recorder->Count("Step 2"), 3);
    animator->SetFireEvents(false);
    context.StepFrames(4, kStep);
    EXPECT_EQ(recorder->Count("Step 2"), 3);
}

TEST_F(AnimatorTest, LookAtTurnsTheHeadWithoutWindingUp) {
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(actor->transform());
    head->transform()->SetLocalPosition({0, 1.7f, 0});
    controller->headBone = "Head";
    // The Animator was given the controller before headBone was set and before Head existed, so
    // the bone has to be looked up again.
    animator->Rebind();
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), head->transform());

    // The target lies 90 degrees from forward, so half weight gives 45. Idle slides the actor
    // along x, towards the target, which leaves the direction unchanged. The angle must still be
    // 45 after four frames: each frame turns from the unturned pose, since adding to the last
    // result would creep towards 90.
    animator->SetLookAtPosition(head->transform()->position() + Vector3(10, 0, 0));
    animator->SetLookAtWeight(0.5f, 0, 1, 0, 0);
    context.StepFrames(4, kStep);
    EXPECT_NEAR(Vector3::Angle(head->transform()->forward(), Vector3::forward()), 45, 0.01f);

    // The new target lies behind the head, and the last argument, 0.5, limits the turn to half of
    // 180 degrees, so even full weight stops at 90.
    animator->SetLookAtWeight(1, 0, 1, 0, 0.5f); // at most 90 degrees off
    animator->SetLookAtPosition(head->transform()->position() + Vector3(0, 0, -10));
    context.StepFrames(3, kStep);
    EXPECT_NEAR(Vector3::Angle(head->transform()->forward(), Vector3::forward()), 90, 0.01f);

    animator->SetLookAtWeight(0);
    context.Step(kStep);
    EXPECT_NEAR(Vector3::Angle(head->transform()->forward(), Vector3::forward()), 0, 0.01f);
}

TEST_F(AnimatorTest, UnscaledTimeAnimatorsRunWhileTheGameIsPaused) {
    auto* menu = GameObject::Create("Menu")->AddComponent<Animator>();
    // Both Animators share the controller but keep their own state and time: one stands at 0 while
    // the other reaches 0.5 in two frames.
    menu->SetRuntimeAnimatorController(controller);
    menu->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);
    context.StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0);
    EXPECT_FLOAT_EQ(menu->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, SwitchingOffStartsOverAtTheDefaults) {
    animator->SetFloat("Speed", 1);
    context.StepFrames(4, kStep);
    ASSERT_EQ(CurrentName(), "Run");
    // Switching off and on resets the parameters as well as the state. Were Speed still 1, the
    // next frame would start the fade to Run, and CurrentName would not show it because Idle stays
    // current during a fade.
    animator->SetEnabled(false);
    context.Step(kStep);
    animator->SetEnabled(true);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
    context.Step(kStep);
    EXPECT_EQ(CurrentName(), "Idle");
    EXPECT_FLOAT_EQ(Current().normalizedTime(), 0.25f);
}

} // namespace engine::anim_test
