// The scripted levels' scene pieces on a fresh engine: the zone that only the player passes,
// the gate that unlocks when its lock breaks and opens from a zone, the tag-filtered trigger,
// the crushing zone that kills once, and the lift that turns at its ends.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/breakable_object.h"
#include "core/fps_player.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "flow/level_triggers.h"
#include "flow/trigger_enter_message.h"

namespace game {
namespace {

// Seconds per frame, so 50 frames make one second. The loop counts in the tests below depend on
// it.
constexpr double kFrame = 0.02;

// The tests call the trigger handlers directly with a collider instead of moving bodies into each
// other, so each entry happens exactly when the test says. Every test gets its own context, and no
// objects carry over.
class LevelTriggersTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }

    // Makes an object with the given tag and a box collider. The tag is what the zones use to tell
    // the player from other bodies.
    engine::Collider* Body(const char* name, const char* tag) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetTag(tag);
        return object->AddComponent<engine::BoxCollider>();
    }

    engine::Context context;
};

TEST_F(LevelTriggersTest, ATaggedTriggerRunsItsCallsForEachEntryOfItsTagOnly) {
    auto* trigger = engine::GameObject::Create("Trigger")->AddComponent<TriggerEnterMessage>();
    trigger->targetTag = "Player";
    int calls = 0;
    trigger->action.AddListener([&calls] { ++calls; });
    trigger->OnTriggerEnter(*Body("Crate", "Untagged"));
    trigger->OnTriggerEnter(*Body("Soldier", "Enemy"));
    EXPECT_EQ(calls, 0);
    engine::Collider* player = Body("Player", "Player");
    trigger->OnTriggerEnter(*player);
    trigger->OnTriggerEnter(*player);
    EXPECT_EQ(calls, 2) << "every entry fires, not only the first";
}

TEST_F(LevelTriggersTest, OnlyThePlayerPassesAZoneAndAnUnlockedGateOpensFromIt) {
    auto* zone = engine::GameObject::Create("Zone")->AddComponent<PlayerTrigger>();
    engine::GameObject* shown = engine::GameObject::Create("Arrow");
    // The arrow is created active. The zone hides it in its first frame and shows it once the
    // player is inside.
    zone->objectsToActivate = {engine::Ref<engine::GameObject>(shown)};
    auto* lock = engine::GameObject::Create("Lock")->AddComponent<BreakableObjectNew>();
    lock->time = 10;
    auto* gate = engine::GameObject::Create("Gate")->AddComponent<openGate>();
    gate->trigger1 = lock;
    gate->checkTimer = 0.5f;
    zone->gateToOpen = gate;
    context.Step(kFrame);
    EXPECT_FALSE(shown->activeSelf()) << "hidden until the player is in";

    engine::Collider* crate = Body("Crate", "Untagged");
    engine::Collider* player = Body("Player", "Player");
    zone->OnTriggerStay(*player);
    EXPECT_TRUE(zone->passed);
    EXPECT_TRUE(shown->activeSelf());
    // passed reflects the latest call only: the crate resets it although the player was reported
    // just before.
    zone->OnTriggerStay(*crate);
    EXPECT_FALSE(zone->passed) << "a step with another body inside reports not passed";

    // Locked: the zone leaves the gate alone; broken, the next check unlocks it.
    zone->OnTriggerStay(*player);
    // Still enabled means the gate has not been opened and goes on testing its lock.
    EXPECT_TRUE(gate->enabled());
    lock->broken = true;
    // 30 frames are 0.6 s, enough to pass the gate's 0.5 s check interval at least once after the
    // lock breaks.
    for (int i = 0; i < 30; ++i) {
        context.Step(kFrame);
    }
    EXPECT_TRUE(gate->unlocked);
    EXPECT_TRUE(gate->played);
    // Unlocking alone doesn't open the gate. The zone has to report the player again, and that
    // call disables the gate component.
    zone->OnTriggerStay(*player);
    EXPECT_FALSE(gate->enabled()) << "an opened gate stops testing its lock";
}

TEST_F(LevelTriggersTest, TheCrushingZoneKillsThePlayerOnTheFirstEntryOnly) {
    engine::Collider* body = Body("Player", "Player");
    auto* player = body->gameObject()->AddComponent<FPSPlayer>();
    auto* crush = engine::GameObject::Create("Crush")->AddComponent<ElevatorCrushCollider>();
    engine::Collider* crate = Body("Crate", "Untagged");
    crush->OnTriggerEnter(*crate);
    EXPECT_FALSE(crush->fxPlayed);
    crush->OnTriggerEnter(*body);
    EXPECT_TRUE(crush->fxPlayed);
    EXPECT_LE(player->hitPoints, 0);
    // Health is restored so that a second kill would show. It stays at 50 because fxPlayed is
    // already set.
    player->hitPoints = 50;
    crush->OnTriggerEnter(*body);
    EXPECT_EQ(player->hitPoints, 50);
}

TEST_F(LevelTriggersTest, TheLiftRisesOneStepThenTravelsDownToItsLowerEndAndBack) {
    engine::GameObject* bottom = engine::GameObject::Create("Bottom");
    bottom->transform()->SetPosition({0, -1, 0});
    engine::GameObject* lift = engine::GameObject::Create("Lift");
    lift->transform()->SetPosition({0, 2, 0});
    auto* mover = lift->AddComponent<MovingElevator>();
    mover->pointB = bottom->transform();
    // Not a speed per second: that would move the lift only 0.2 units in the 4 s below, while the
    // test expects it to cover about 3.
    mover->speed = 0.05f;
    context.Step(kFrame);
    EXPECT_GT(lift->transform()->position().y, 2) << "the first frame rises";
    float lowest = 2;
    for (int i = 0; i < 200; ++i) {
        context.Step(kFrame);
        // The lift turns and rises again, so its final height says little. The lowest point of the
        // whole run is kept instead.
        lowest = std::min(lowest, lift->transform()->position().y);
    }
    // The lower end is at -1. The two limits require the lift to come within 0.1 of it and allow
    // it to overshoot by less than 0.2.
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(lowest, -1.2f) << "it turns at the lower end";
}

} // namespace
} // namespace game
