/*
 * Drives the animated characters through whole frames: state callbacks of BaseCharacterController,
 * strikes and turns of PlayerCharacterController, and the death of a Walker. The animator
 * controllers are built in code from clips that have a length but no visible effect, so timing can
 * be worked out from step counts. StrikeTest adds a hero with four limbs, feeds it mouse and key
 * input, and reads the result from the limb colliders and the animator parameters. Input and
 * scripted random draws are set before the step that consumes them. The order of the limbs in the
 * fixture must match eAttackLimb.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attack_limb.h"
#include "core/base_character_controller.h"
#include "core/player_character_controller.h"
#include "core/walker.h"
#include "engine/anim/anim.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/camera.h"

namespace game::third_person_test {

using engine::AnimatorControllerLayer;
using engine::AnimatorState;
using engine::GameObject;
using Type = engine::AnimatorControllerParameterType;

constexpr double kStep = 0.02; // one physics step a frame

// The curve holds the vertical scale at 1 for the whole length, so the clip moves nothing and just
// gives its state a duration and a wrap mode.
engine::AnimationClip* Clip(const std::string& name, float length, engine::WrapMode mode) {
    engine::AnimationClip* clip = engine::AnimationClip::Create(name);
    clip->SetCurve("", "Transform", "localScale.y", engine::AnimationCurve::Constant(0, length, 1));
    clip->SetWrapMode(mode);
    return clip;
}

class ThirdPersonTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    engine::LogCapture capture;
};

// The demo character's controller: "Base Layer" with Idle and Locomotion, and every parameter
// the player controller writes.
engine::RuntimeAnimatorController* CharacterController() {
    auto* controller = engine::RuntimeAnimatorController::Create("Character");
    for (const char* name : {"IsRestless", "Stop", "ChangeDir", "Punch", "Kick"}) {
        controller->AddParameter(name, Type::Bool);
    }
    for (const char* name : {"MotionType", "VelocityX", "VelocityZ", "Speed", "RawSpeed",
                             "StopSpeed", "PunchType", "KickType", "ChangeDirX"}) {
        controller->AddParameter(name, Type::Float);
    }
    AnimatorControllerLayer& base = controller->AddLayer("Base Layer");
    // Added first, and the state the animator starts in. Tests count on entering Idle without
    // asking for it.
    base.AddState("Idle", Clip("Idle", 1, engine::WrapMode::Loop));
    base.AddState("Locomotion", Clip("Locomotion", 1, engine::WrapMode::Loop));
    return controller;
}

TEST_F(ThirdPersonTest, StateCallbacksRunOnlyForTheCurrentStateLeaveBeforeEnter) {
    GameObject* actor = GameObject::Create("actor");
    auto* animator = actor->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(CharacterController());
    auto* character = actor->AddComponent<BaseCharacterController>();
    std::vector<std::string> calls;
    const auto track = [&](const std::string& label, int hash) {
        // The label is copied because these callbacks outlive the call to track; calls is shared
        // by reference, so the three kinds of callback end up in one ordered list.
        character->EnterState[hash] = [&calls, label](const engine::AnimatorStateInfo&) {
            calls.push_back("enter " + label);
        };
        character->LeaveState[hash] = [&calls, label](const engine::AnimatorStateInfo&) {
            calls.push_back("leave " + label);
        };
        character->UpdateState[hash] = [&calls, label](float dt) {
            EXPECT_FLOAT_EQ(dt, 0.02f);
            calls.push_back("update " + label);
        };
    };
    track("idle", BaseCharacterController::idleStateHash);
    track("loco", BaseCharacterController::locoStateHash);

    context.StepFrames(3, kStep);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "enter idle");
    // After the single enter, nothing but the idle step may follow: no second enter, no leave and
    // no call for Locomotion.
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], "update idle");
    }

    calls.clear();
    animator->Play("Locomotion");
    context.StepFrames(3, kStep);
    const std::vector<std::string> expected = {"leave idle", "enter loco", "update loco"};
    // Idle steps may still come before the switch, so the three calls are searched for as an
    // unbroken run and not expected at the front.
    const auto at = std::search(calls.begin(), calls.end(), expected.begin(), expected.end());
    ASSERT_NE(at, calls.end()) << "leave, then enter, then the new state's step";
    for (auto it = at; it != calls.end(); ++it) {
        EXPECT_NE(*it, "update idle") << "the old state's step stops with it";
    }
    EXPECT_EQ(character->MotionType, 0) << "no target";
}

// A hero with four child limbs, each with its own trigger collider. Whether a collider is enabled
// is how the tests see which limb is striking.
class StrikeTest : public ThirdPersonTest {
protected:
    void SetUp() override {
        ThirdPersonTest::SetUp();
        GameObject* actor = GameObject::Create("hero");
        actor->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(
            CharacterController());
        // Listed in the order of the enum values, because the tests use the enum as an index into
        // colliders and into the result of LimbsOn. Reordering either one alone would check the
        // wrong limb.
        for (const eAttackLimb type :
             {eAttackLimb::Hand_L, eAttackLimb::Hand_R, eAttackLimb::Foot_L, eAttackLimb::Foot_R}) {
            GameObject* limbObj = GameObject::Create("limb");
            limbObj->transform()->SetParent(actor->transform());
            limbObj->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
            limbObj->AddComponent<AttackLimb>()->type = type;
            colliders.push_back(limbObj->GetComponent<engine::BoxCollider>());
        }
        // Added once the limbs are in place under the actor, and before the step that starts
        // everything together.
        hero = actor->AddComponent<PlayerCharacterController>();
        context.Step(kStep); // start: limbs off, idle entered
    }

    // Which limbs' colliders are on, by eAttackLimb.
    std::vector<bool> LimbsOn() const {
        std::vector<bool> on;
        for (const engine::BoxCollider* collider : colliders) {
            on.push_back(collider->enabled());
        }
        return on;
    }

    PlayerCharacterController* hero = nullptr;
    // Filled in creation order and not owning; the limb objects keep the colliders.
    std::vector<engine::BoxCollider*> colliders;
};

TEST_F(StrikeTest, PunchAndKickTypesPickTheirLimb) {
    EXPECT_EQ(LimbsOn(), (std::vector<bool>{false, false, false, false})) << "off at start";
    struct Case {
        int button; // mouse 0: "Fire1", mouse 1: "Fire2"
        int type;
        eAttackLimb limb;
    };
    // Each row gives the button, the strike type that the random draw should produce, and the limb
    // expected for it. Punch type 1 uses the left hand and the other punches the right; kick types
    // 1 and 3 use the left foot and type 0 the right.
    for (const Case c : {Case{0, 0, eAttackLimb::Hand_R}, Case{0, 1, eAttackLimb::Hand_L},
                         Case{0, 2, eAttackLimb::Hand_R}, Case{0, 3, eAttackLimb::Hand_R},
                         Case{1, 0, eAttackLimb::Foot_R}, Case{1, 1, eAttackLimb::Foot_L},
                         Case{1, 3, eAttackLimb::Foot_L}}) {
        SCOPED_TRACE("button " + std::to_string(c.button) + ", type " + std::to_string(c.type));
        // The strike's state would switch the limb off on leaving; here the test does.
        for (engine::BoxCollider* collider : colliders) {
            collider->SetEnabled(false);
        }
        // A strike does not begin while a limb is in use, so the one from the previous row has to
        // be released before the next press.
        hero->currentAttackLimb = nullptr;
        // Aims at the middle of the type's quarter of the range 0 to 1, away from rounding at the
        // edges. Type 2 gives 2.5 / 4 = 0.625, and four times that, rounded down, is 2 again.
        engine::Random::generator().ScriptNext({(static_cast<float>(c.type) + 0.5f) / 4});
        engine::InputFeed::MouseButtonDown(c.button);
        context.Step(kStep);
        // Released and stepped, so the next row's press counts as a new one and not as a button
        // still held.
        engine::InputFeed::MouseButtonUp(c.button);
        context.Step(kStep);
        std::vector<bool> expected(4, false);
        expected[static_cast<std::size_t>(c.limb)] = true;
        EXPECT_EQ(LimbsOn(), expected);
        // Asserted before the limb is dereferenced on the next line.
        ASSERT_TRUE(hero->currentAttackLimb);
        EXPECT_EQ(hero->currentAttackLimb->Type(), c.limb);
        const char* flag = c.button == 0 ? "Punch" : "Kick";
        EXPECT_TRUE(hero->animController->GetBool(flag));
        EXPECT_EQ(hero->animController->GetFloat(c.button == 0 ? "PunchType" : "KickType"),
                  static_cast<float>(c.type));
        // This controller has no strike states whose leaving would clear the flag, so the test
        // clears it for the next row.
        hero->animController->SetBool(flag, false);
    }
}

// The strikes are states of the sub-state machine "Combat", entered from Idle by their flags and
// left back to it when their clip ends. Leaving one clears its flag and switches its limb off, so
// the character goes back to idle and may strike again.
TEST_F(StrikeTest, LeavingAStrikeOfTheCombatSubStateMachineClearsItAndFreesTheLimb) {
    AnimatorControllerLayer& base = hero->animController->runtimeAnimatorController()->layers()[0];
    for (const char* strike : {"Punch", "Kick"}) {
        // The prefix puts the state in the Combat sub-state machine, and the full name with the
        // prefix is what IsName is asked for below.
        AnimatorState& state = base.AddState(std::string("Combat.") + strike,
                                             Clip(strike, 0.3f, engine::WrapMode::Once));
        engine::AnimatorStateTransition& begin = base.FindState("Idle")->AddTransition(state);
        // No blend, so the strike becomes the current state within the few frames stepped after
        // the press.
        begin.duration = 0;
        begin.AddCondition(engine::AnimatorConditionMode::If, 0, strike);
        engine::AnimatorStateTransition& end = state.AddExitTransition();
        end.hasExitTime = true;
        // Exit time counts in clip lengths, so 1 means the end of the 0.3 s clip. With no
        // condition added, the end of the clip alone triggers the exit.
        end.exitTime = 1;
        end.duration = 0;
    }
    context.Step(kStep); // the controller grew: the animator starts over in Idle

    // Punch comes round a second time to show that an earlier strike leaves nothing behind that
    // blocks the same one.
    for (const int button : {0, 1, 0}) {
        const char* strike = button == 0 ? "Punch" : "Kick";
        SCOPED_TRACE(strike);
        engine::InputFeed::MouseButtonDown(button);
        context.StepFrames(3, kStep);
        engine::InputFeed::MouseButtonUp(button);
        EXPECT_TRUE(hero->currentBaseState.IsName(std::string("Combat.") + strike));
        // The draw is not scripted here, so the test asks whether a limb is in use and not which
        // one.
        EXPECT_TRUE(hero->currentAttackLimb);
        // 3 + 20 frames make 0.46 s since the press, well past the 0.3 s clip, with room for the
        // frames in which the states change.
        context.StepFrames(20, kStep); // past the 0.3 s clip
        EXPECT_TRUE(hero->currentBaseState.IsName("Base Layer.Idle"));
        EXPECT_FALSE(hero->animController->GetBool(strike));
        EXPECT_FALSE(hero->currentAttackLimb);
        EXPECT_EQ(LimbsOn(), (std::vector<bool>{false, false, false, false}));
    }
}

TEST_F(StrikeTest, AStrikeWaitsForTheLimbInUseAndIdleTurnsRestless) {
    engine::InputFeed::MouseButtonDown(0);
    context.StepFrames(3, kStep);
    // Without a scripted draw the limb can be any that a punch may use, so its state is remembered
    // and compared instead of being named.
    const std::vector<bool> first = LimbsOn();
    context.StepFrames(10, kStep);
    EXPECT_EQ(LimbsOn(), first) << "no second strike while a limb is active";
    engine::InputFeed::MouseButtonUp(0);
    EXPECT_FALSE(hero->animController->GetBool("IsRestless"));
    // 250 frames are 5 s by themselves, on top of the 0.26 s already stepped. The controller has
    // no strike states here, so the punch never took the hero out of Idle and the time there ran
    // on.
    context.StepFrames(250, kStep);
    EXPECT_TRUE(hero->animController->GetBool("IsRestless")) << "after 5 s in idle";
}

TEST_F(StrikeTest, AReversedWishStartsAChangeOfDirectionAndHoldsTheTurn) {
    // The view keeps its default rotation, looking along +z like the hero, so pulling back asks
    // for a half turn.
    GameObject* view = GameObject::Create("view");
    view->SetTag("MainCamera");
    view->AddComponent<engine::Camera>();
    engine::InputFeed::KeyDown(engine::KeyCode::S); // "Vertical" back: the wish faces -z
    // Stops on the first step that sets the flag, so the rotation read below is from the start of
    // the turn. The limit of 50 steps, 1 s, turns a missing flag into a failed assertion instead
    // of an endless loop.
    for (int i = 0; i < 50 && !hero->animController->GetBool("ChangeDir"); ++i) {
        context.Step(kStep);
    }
    ASSERT_TRUE(hero->animController->GetBool("ChangeDir"));
    EXPECT_EQ(hero->animController->GetFloat("ChangeDirX"), -1);
    EXPECT_LT(hero->desiredOrientation.z, -0.99f);
    // Compared exactly after five more steps: while the flag is set, the script may not turn the
    // hero even slightly.
    const engine::Quaternion held = hero->transform()->rotation();
    context.StepFrames(5, kStep);
    EXPECT_EQ(hero->transform()->rotation(), held) << "the change-of-direction animation turns it";
    engine::InputFeed::KeyUp(engine::KeyCode::S);
}

// A dummy's animator: Walk, then Dying once "Die" is set, then Dead after the dying clip.
engine::RuntimeAnimatorController* DummyController() {
    auto* controller = engine::RuntimeAnimatorController::Create("Dummy");
    controller->AddParameter("Die", Type::Bool);
    for (const char* name : {"Walk1", "Walk2", "Death"}) {
        controller->AddParameter(name, Type::Float);
    }
    AnimatorControllerLayer& base = controller->AddLayer("Base Layer");
    AnimatorState& walk = base.AddState("Walk", Clip("Walk", 1, engine::WrapMode::Loop));
    AnimatorState& dying = base.AddState("Dying", Clip("Dying", 1, engine::WrapMode::Once));
    AnimatorState& dead = base.AddState("Dead", Clip("Dead", 1, engine::WrapMode::Loop));
    // Starts when the flag is set and blends for 0.2 s, so Walk and Dying overlap for about ten
    // steps.
    engine::AnimatorStateTransition& fall = walk.AddTransition(dying);
    fall.duration = 0.2f;
    fall.AddCondition(engine::AnimatorConditionMode::If, 0, "Die");
    // Has no condition, so Dead follows once the 1 s dying clip has played through.
    engine::AnimatorStateTransition& rest = dying.AddTransition(dead);
    rest.hasExitTime = true;
    rest.exitTime = 1;
    rest.duration = 0.2f;
    return controller;
}

TEST_F(ThirdPersonTest, WalkerDiesAfterItsLifetimeAndGoesOnceDead) {
    GameObject* dummy = GameObject::Create("dummy");
    auto* animator = dummy->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(DummyController());
    auto* walker = dummy->AddComponent<Walker>();
    // Needed for the last check, since the dummy removes itself and the raw pointers to it and its
    // components are then invalid.
    engine::Ref<GameObject> alive(dummy);

    // Brackets a lifetime of 5 s: 245 steps are 4.9 s and ten more make 5.1 s, so a few steps of
    // rounding do not matter.
    context.StepFrames(245, kStep); // 4.9 s
    EXPECT_FALSE(walker->shouldDie);
    context.StepFrames(10, kStep); // 5.1 s
    EXPECT_TRUE(walker->shouldDie);
    context.StepFrames(20, kStep); // 5.5 s: falling, the dying clip plays
    ASSERT_TRUE(alive);
    EXPECT_FALSE(animator->GetBool("Die")) << "cleared once the dying state is next";
    // Dying begins shortly after 5 s and its clip lasts 1 s, so it ends soon after 6 s. 325 steps
    // in total reach 6.5 s, which leaves time for the removal.
    context.StepFrames(50, kStep); // 6.5 s: the dying clip has ended
    EXPECT_FALSE(alive) << "removed on the way to the dead state";
}

TEST_F(ThirdPersonTest, WalkerHitByALimbDiesAndShowsTheImpact) {
    GameObject* dummy = GameObject::Create("dummy");
    dummy->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(DummyController());
    auto* walker = dummy->AddComponent<Walker>();
    // The copy spawned on impact is found below by this name with (Clone) appended.
    walker->impactVFX = context.CreateTemplateObject("Impact");
    GameObject* fist = GameObject::Create("fist");
    auto* collider = fist->AddComponent<engine::BoxCollider>();
    fist->AddComponent<AttackLimb>();
    GameObject* wall = GameObject::Create("wall");
    auto* wallCollider = wall->AddComponent<engine::BoxCollider>();
    context.Step(kStep);

    // The contacts are written by hand and the handlers called directly, so the result does not
    // depend on how the physics step would arrange a hit.
    engine::Collision hit;
    hit.contacts.push_back({{0, 1, 2}, {0, 0, 1}, nullptr, wallCollider, 0});
    walker->OnCollisionEnter(hit);
    EXPECT_FALSE(walker->shouldDie) << "a collider without a limb does nothing";

    // Appended after the wall's contact, so the walker has to look past the first one. The impact
    // must appear at 1, 2, 3, the limb's point, and not at the wall's 0, 1, 2.
    hit.contacts.push_back({{1, 2, 3}, {0, 0, 1}, nullptr, collider, 0});
    // Uses the stay handler where the wall used the enter handler, so a limb already touching the
    // walker counts as a hit too.
    walker->OnCollisionStay(hit);
    EXPECT_TRUE(walker->shouldDie);
    EXPECT_FALSE(collider->enabled()) << "the limb is switched off";
    GameObject* impact = GameObject::Find("Impact(Clone)");
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(impact->transform()->position(), (engine::Vector3{1, 2, 3}));
}

} // namespace game::third_person_test
