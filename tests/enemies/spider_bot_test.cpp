// The spider bot: listening, chasing, the jump and its one explosion, the level-end guard, the
// lost body, and a spider left without a target.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/explosive_object.h"
#include "core/locator.h"
#include "core/stats.h"
#include "enemies/spider_bot_controller.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "flow/point_system_manager.h"

namespace game {

// Counts the animator states entered on its object, by name.
class SpiderStateProbe : public engine::Behaviour {
    TESSERA_TYPE(SpiderStateProbe, engine::Behaviour)
public:
    // Reading a name that was never entered gives 0, so a test can compare a count without first
    // looking for the key.
    std::map<std::string, int> entered;

    // Each entry counts, so going back into a state raises its number again. Staying in a state
    // adds nothing, which is how the tests tell one trigger from repeated ones.
    void OnAnimatorStateEnter(const engine::AnimatorStateInfo& state, int /*layer*/) override {
        for (const char* name :
             {SpiderbotController::kIdle, SpiderbotController::kWalk, SpiderbotController::kJump}) {
            if (state.IsName(name)) {
                ++entered[name];
            }
        }
    }
};

TESSERA_REFLECT(SpiderStateProbe) {}

namespace {

constexpr double kFrame = 0.02;
constexpr float kThink = 0.5f; // s, timeBetweenCalls

} // namespace

namespace {

// The animator and probe stay null when the spider is made without an animator, so tests with such
// a rig must not use them.
struct SpiderRig {
    engine::GameObject* object = nullptr;
    engine::GameObject* body = nullptr;
    SpiderbotController* spider = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    ExplosiveObject* explosive = nullptr;
    Stats* stats = nullptr;
    SpiderStateProbe* probe = nullptr;
};

// Puts a spider on a flat navigation mesh and watches it think, chase, jump and explode.
// MakePlayer supplies the target, MakeScore the service that knows whether the level has ended,
// and StepToThink carries the spider past its next think. Two tests open a new Context for each
// row and call SetUp again; the objects they make then belong to that context. StepToThink steps
// the fixture's own context, so those two step their local one directly.
class SpiderBotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        // The box has its top at y = 0 and reaches from -20 to 20 in x and z, so the tests'
        // positions up to 10 units out lie on the mesh.
        const std::vector<engine::NavMeshBuildSource> sources{
            engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {40, 1, 40})};
        ASSERT_TRUE(engine::NavMesh::Build(sources));
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::GameObject* MakePlayer(const engine::Vector3& position) {
        engine::GameObject* player = engine::GameObject::Create("Player");
        // The spider finds its target by this tag, not by the object's name.
        player->SetTag("Player");
        player->transform()->SetPosition(position);
        return player;
    }

    // Idle, Walk and Jump, each reached from any state by the trigger of its name, at once.
    static engine::RuntimeAnimatorController* SpiderController() {
        auto* controller = engine::RuntimeAnimatorController::Create("Spider");
        engine::AnimatorControllerLayer& base = controller->AddLayer("Base Layer");
        for (const char* name :
             {SpiderbotController::kIdle, SpiderbotController::kWalk, SpiderbotController::kJump}) {
            // Trigger and state share one name, so firing the Walk trigger leads to the Walk
            // state.
            controller->AddParameter(name, engine::AnimatorControllerParameterType::Trigger);
            engine::AnimatorState& state = base.AddState(name);
            engine::AnimatorStateTransition& to = base.AddAnyStateTransition(state);
            // With no blend time the new state is the current one at once, so a test can read it
            // right after the think that fired the trigger.
            to.duration = 0;
            to.AddCondition(engine::AnimatorConditionMode::If, 0, name);
        }
        return controller;
    }

    SpiderRig MakeSpider(bool withAnimator = true) {
        SpiderRig rig;
        engine::Context& current = engine::Context::Current();
        current.BeginConstruction();
        rig.object = engine::GameObject::Create("Spider");
        rig.object->SetLayer(13);
        rig.body = engine::GameObject::Create("Body");
        rig.body->transform()->SetParent(rig.object->transform(), false);
        rig.object->AddComponent<engine::SphereCollider>();
        rig.agent = rig.object->AddComponent<engine::NavMeshAgent>();
        // At 0.5 units per second the spider covers at most a quarter of a unit between two
        // thinks, so the distances set by the tests hardly change.
        rig.agent->speed = 0.5f;
        if (withAnimator) {
            rig.animator = rig.object->AddComponent<engine::Animator>();
            rig.animator->SetRuntimeAnimatorController(SpiderController());
            // The probe sits on the animator's own object, where the state callbacks arrive.
            rig.probe = rig.object->AddComponent<SpiderStateProbe>();
        }
        rig.explosive = rig.object->AddComponent<ExplosiveObject>();
        // Long enough to watch the routine hide the body before the blast removes the spider.
        rig.explosive->damageDelay = 10;
        rig.stats = rig.object->AddComponent<Stats>();
        rig.stats->maxHealth = 50;
        rig.spider = rig.object->AddComponent<SpiderbotController>();
        current.EndConstruction();
        current.ActivateTree(*rig.object);
        return rig;
    }

    // Steps to just past the next think (25 frames of 0.02 s from the last one).
    void StepToThink() { context.StepFrames(static_cast<int>(kThink / kFrame) + 1, kFrame); }

    // The level's score service, registered, with the level's end reached or not.
    void MakeScore(bool levelEnded) {
        // The locator has to be there before the PointSystemManager, which registers with it; one
        // that already exists is used again.
        if (!Locator::Exists())
            engine::GameObject::Create("Locator")->AddComponent<Locator>();
        pointSystem = engine::GameObject::Create("PointSystem")->AddComponent<PointSystemManager>();
        pointSystem->levelEndTriggered = levelEnded;
    }

    engine::Context context;
    PointSystemManager* pointSystem = nullptr;
};

TEST_F(SpiderBotTest, TakesItsOwnPartsAndThePlayerAsTarget) {
    engine::GameObject* player = MakePlayer({0, 0, 10});
    const SpiderRig rig = MakeSpider();
    // The spider's references are read after one frame, long before its first think.
    context.Step(kFrame);
    EXPECT_EQ(rig.spider->agent.get(), rig.agent);
    EXPECT_EQ(rig.spider->animator.get(), rig.animator);
    EXPECT_EQ(rig.spider->explosiveObject.get(), rig.explosive);
    EXPECT_EQ(rig.spider->stats.get(), rig.stats);
    EXPECT_EQ(rig.spider->target.get(), player->transform());
}

TEST_F(SpiderBotTest, PlayerWithinListeningRangeMakesItRunAndTheAgentFollowsEveryThink) {
    // Three units is inside the listening range of 4 but outside the attack range, so the spider
    // chases and does not jump.
    engine::GameObject* player = MakePlayer({0, 0, 3});
    const SpiderRig rig = MakeSpider();
    context.Step(kFrame);
    EXPECT_FALSE(rig.spider->isAttacking) << "no think before timeBetweenCalls";

    StepToThink();
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Chase);
    EXPECT_TRUE(rig.spider->isAttacking);
    // The field holds the squared distance, 3 x 3 = 9, which is compared with squared ranges.
    EXPECT_NEAR(rig.spider->distanceToTarget, 9, 0.5f);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(rig.agent->destination().z, 3, 0.1f);

    // The player moves; the agent learns it only at the next think.
    player->transform()->SetPosition({2, 0, 3});
    // Five frames are 0.1 seconds, too short to reach the next think, so the agent still heads for
    // the old place at x = 0.
    context.StepFrames(5, kFrame);
    EXPECT_NEAR(rig.agent->destination().x, 0, 0.1f);
    StepToThink();
    EXPECT_NEAR(rig.agent->destination().x, 2, 0.1f);
    // The second think finds the spider already chasing: it renews the destination but does not
    // fire the trigger again.
    EXPECT_EQ(rig.probe->entered["Walk"], 1) << "the Walk trigger fires once";
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Chase);
}

TEST_F(SpiderBotTest, FarPlayerLeavesItIdle) {
    // The square of 4.5 is 20.25, more than the 16 of the listening range.
    MakePlayer({0, 0, 4.5f});
    const SpiderRig rig = MakeSpider();
    context.Step(kFrame);
    StepToThink();
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Idle);
    EXPECT_FALSE(rig.spider->isAttacking);
    // An idle spider gives its agent no destination, so there is no path either.
    EXPECT_FALSE(rig.agent->hasPath());
}

TEST_F(SpiderBotTest, WithinAttackRangeItJumpsAndExplodesHalfASecondLater) {
    MakeScore(false);
    MakePlayer({0, 0, 1.9f});
    const SpiderRig rig = MakeSpider();
    context.Step(kFrame);
    StepToThink();
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Attack);
    // This flag belongs to the chase; it is false during the jump even though the state is called
    // Attack.
    EXPECT_FALSE(rig.spider->isAttacking);
    // The flag starts out true and turns false when the explosion routine begins, half a second
    // before the blast itself.
    EXPECT_FALSE(rig.spider->doItOnce);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));

    context.StepFrames(20, kFrame); // 0.4 s after the jump
    EXPECT_FALSE(rig.explosive->detonated);
    context.StepFrames(6, kFrame); // past 0.5 s
    EXPECT_TRUE(rig.explosive->detonated);
    // The blast does not hide the body. The routine waits another half second first, and the long
    // damageDelay keeps the spider in the scene to see it.
    EXPECT_TRUE(rig.body->activeSelf());
    context.StepFrames(26, kFrame); // past 0.5 s more
    EXPECT_FALSE(rig.body->activeSelf());
}

TEST_F(SpiderBotTest, ASecondApproachAfterAJumpNeverStartsASecondExplosion) {
    MakeScore(true); // the level has ended, so the spider survives to come back
    engine::GameObject* player = MakePlayer({0, 0, 1.9f});
    const SpiderRig rig = MakeSpider();
    context.Step(kFrame);
    StepToThink();
    // This first jump uses up doItOnce even though the level's end holds back the blast.
    ASSERT_EQ(rig.probe->entered["Jump"], 1);

    player->transform()->SetPosition({0, 0, 10});
    // Beyond the listening range the spider falls back to Idle, even from Attack. Without that
    // return a second jump could not be told from the first.
    StepToThink();
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Idle);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // The new place is measured from the spider's own position, so the distance is 1.5 whether or
    // not the spider has moved.
    player->transform()->SetPosition(rig.object->transform()->position() +
                                     engine::Vector3(0, 0, 1.5f));
    StepToThink();
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Attack);
    EXPECT_EQ(rig.probe->entered["Jump"], 2) << "it jumps again";
    EXPECT_FALSE(rig.spider->doItOnce) << "its one explosion is spent";
    // About a second has passed since the first jump, so its half-second delay has run out as well
    // without a blast.
    EXPECT_FALSE(rig.explosive->detonated);
}

TEST_F(SpiderBotTest, TheLevelEndDecidesWhetherTheJumpEndsInABlast) {
    struct Case {
        const char* name;
        bool scoreService; // a score service is registered
        bool levelEnded;
        bool explodes;
        bool warns;
    };
    // Only a level known to have ended stops the blast. Without a score service the spider
    // explodes as if the level were running, and logs a warning.
    const Case cases[] = {
        {"level running", true, false, true, false},
        {"level ended", true, true, false, false},
        {"no score service", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each row keeps the spider, player and score service of the row
        // before out of this one.
        engine::Context local;
        // SetUp runs again to build the navigation mesh for this row.
        SpiderBotTest::SetUp();
        if (c.scoreService) {
            MakeScore(c.levelEnded);
        }
        MakePlayer({0, 0, 1.9f});
        const SpiderRig rig = MakeSpider();
        // The capture has to be in place before the frames are stepped, because the score service
        // is looked for after the jump.
        engine::LogCapture log;
        // The think comes at 0.5 seconds and the blast 0.5 later; with 0.1 to spare that makes 1.1
        // / 0.02 = 55 frames.
        local.StepFrames(static_cast<int>((kThink + 0.5f + 0.1f) / kFrame), kFrame);
        EXPECT_EQ(rig.probe->entered["Jump"], 1);
        EXPECT_EQ(rig.explosive->detonated, c.explodes);
        EXPECT_EQ(log.Contains("no PointSystemManager"), c.warns);
    }
}

TEST_F(SpiderBotTest, EdgeOfTheListeningRangeKeepsTheState) {
    struct Case {
        SpiderState before;
        SpiderState after;
        bool attacking;
        bool exploding;
    };
    const Case cases[] = {
        {SpiderState::Idle, SpiderState::Idle, false, false},
        {SpiderState::Chase, SpiderState::Chase, true, false},
        {SpiderState::Attack, SpiderState::Attack, false, true},
        {SpiderState::Dead, SpiderState::Dead, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.before));
        engine::Context local;
        SpiderBotTest::SetUp();
        // The player starts 10 units away, so the frame below cannot start a chase or a jump
        // before the row sets its state.
        engine::GameObject* player = MakePlayer({0, 0, 10});
        // The state machine has to work without an animator too.
        const SpiderRig rig = MakeSpider(false);
        local.Step(kFrame);
        // Squared distance 16: exactly listenRange squared.
        player->transform()->SetPosition(rig.object->transform()->position() +
                                         engine::Vector3(0, 0, 4));
        rig.spider->spiderState = c.before;
        // The direct call skips the think timer, so one pass is judged on its own.
        rig.spider->stateMachine();
        EXPECT_FLOAT_EQ(rig.spider->distanceToTarget, 16);
        // At exactly 16 the player counts neither as inside the range nor as outside it, so the
        // state stays. The work of that state is still done: Chase sets isAttacking and Attack
        // starts the explosion.
        EXPECT_EQ(rig.spider->spiderState, c.after);
        EXPECT_EQ(rig.spider->isAttacking, c.attacking);
        // The explosion is spent in the Attack row alone; in the others doItOnce is still true.
        EXPECT_EQ(rig.spider->doItOnce, !c.exploding);
    }
}

TEST_F(SpiderBotTest, ThinksEveryFrameWithoutMinimalCalls) {
    MakePlayer({0, 0, 3});
    const SpiderRig rig = MakeSpider();
    // The switch is turned off before the first step, so a single frame is enough to reach Chase.
    rig.spider->minimalCalls = false;
    context.Step(kFrame);
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Chase);
    // The think timer is not advanced in this mode and stays at 0.
    EXPECT_EQ(rig.spider->time, 0);
}

TEST_F(SpiderBotTest, ASpiderWithoutHealthLosesItsBodyAtTheNextThink) {
    // At 10 units the spider neither chases nor jumps, so a hidden body can only come from the
    // lost health.
    MakePlayer({0, 0, 10});
    const SpiderRig rig = MakeSpider();
    context.Step(kFrame);
    rig.stats->health = 0;
    // Setting the health hides nothing by itself; the spider notices it when it next thinks.
    EXPECT_TRUE(rig.body->activeSelf());
    StepToThink();
    EXPECT_FALSE(rig.body->activeSelf());
}

TEST_F(SpiderBotTest, WithoutPlayerItLogsAndStaysIdle) {
    // The capture starts before the spider is made, so the message is caught whether it comes at
    // activation or in a later frame.
    engine::LogCapture log;
    const SpiderRig rig = MakeSpider();
    // Sixty frames are 1.2 seconds, time for two thinks without a target.
    context.StepFrames(60, kFrame);
    EXPECT_TRUE(log.Contains("no object tagged \"Player\""));
    EXPECT_EQ(rig.spider->spiderState, SpiderState::Idle);
    // The explosion routine was never started, so the one explosion is still available.
    EXPECT_TRUE(rig.spider->doItOnce);
}

} // namespace
} // namespace game
