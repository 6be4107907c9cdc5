/*
 * Tests how the player deals with things in the world: usable objects in view, trigger volumes,
 * hunger and the stored spawn point. The first tests place a box in front of the camera and let
 * the player's own frame update find it, while the trigger tests call OnTriggerEnter directly. The
 * rig's walker is present but disabled, so its sprint fields hold whatever a test writes. Several
 * waits are measured against a 0.4 s pause after sprinting, during which the tap reticle stays
 * hidden.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/data.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/game_camera.h"
#include "core/input_control.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "tests/core/player_fixture.h"

namespace game::player_test {
namespace {

class PlayerUseTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // A usable box 2 m ahead of the camera, inside the walker's 2.6 m reach.
    FakeUsable* PlaceUsable(const char* tag = "Usable") {
        engine::GameObject* box = engine::GameObject::Create("Crate");
        box->SetTag(tag);
        box->transform()->SetPosition(engine::Vector3(0, 0, 2));
        // Gives the use ray something to hit; the tag and the receiver alone would not be found by
        // physics.
        box->AddComponent<engine::BoxCollider>();
        return box->AddComponent<FakeUsable>();
    }
    PlayerRig MakeRig() {
        RigOptions options;
        options.walker = true;
        // The rig is constructed directly in the caller's variable and keeps a reference to the
        // fixture's context, which outlives it.
        return PlayerRig(context, options);
    }

    engine::Context context;
};

TEST_F(PlayerUseTest, LookingAtAUsableObjectShowsTheTapReticleAndLookingAwayTheCrosshair) {
    PlayerRig rig = MakeRig();
    PlaceUsable();
    rig.Start();
    rig.Run(0.5f);
    EXPECT_TRUE(rig.TapShown());
    EXPECT_EQ(rig.TapSprite(), rig.hud->hud->tapSprite());
    EXPECT_FALSE(rig.CrosshairShown());

    // Turning the camera right round takes the box out of view without moving the player or the
    // box.
    rig.camera->transform()->SetLocalEulerAngles(engine::Vector3(0, 180, 0));
    rig.Run(0.1f);
    EXPECT_FALSE(rig.TapShown());
    EXPECT_TRUE(rig.CrosshairShown());
}

TEST_F(PlayerUseTest, ObjectsWithOtherTagsGetNoTapReticle) {
    PlayerRig rig = MakeRig();
    // The same box at the same distance, so the tag is the one difference from the test above.
    PlaceUsable("Untagged");
    rig.Start();
    rig.Run(0.5f);
    EXPECT_FALSE(rig.TapShown());
}

TEST_F(PlayerUseTest, NoTapReticleWhileSprintingForwardUntilFourTenthsAfterTheSprint) {
    PlayerRig rig = MakeRig();
    PlaceUsable();
    // Permission to run together with forward input counts as sprinting, and no walker code resets
    // either field.
    rig.walker->canRun = true;
    rig.walker->inputY = 1;
    rig.Start();
    rig.Run(1);
    EXPECT_FALSE(rig.TapShown());

    rig.walker->canRun = false;
    // Stands in for the walker noting the end of its sprint. The checks follow at 0.3 s, inside
    // the pause, and at 0.5 s, beyond it.
    rig.walker->sprintStopTime = engine::Time::time();
    rig.Run(0.3f);
    EXPECT_FALSE(rig.TapShown());
    rig.Run(0.2f);
    EXPECT_TRUE(rig.TapShown());
}

TEST_F(PlayerUseTest, ANewUsePressPicksUpOnceAndCancelsTheSprint) {
    PlayerRig rig = MakeRig();
    FakeUsable* usable = PlaceUsable();
    rig.Start();
    rig.Run(0.5f); // past the 0.4 s after the (never started) sprint
    rig.input->useHold = true;
    rig.Run(0.5f); // held: one pick-up only
    EXPECT_EQ(usable->received, (std::vector<std::string>{"PickUpItem", "ActivateObject"}));
    EXPECT_TRUE(rig.walker->cancelSprint);
    // A release has to be seen before a press counts as new. Each press sends two messages, so two
    // presses make four.
    rig.input->useHold = false;
    rig.Run(0.1f);
    rig.input->useHold = true;
    rig.Run(0.1f);
    EXPECT_EQ(usable->received.size(), 4u);
}

TEST_F(PlayerUseTest, LootSpotsOpenTheSearchFormAndTheEvacuationPointTheSuccessForm) {
    PlayerRig rig = MakeRig();
    rig.Start();
    engine::GameObject* spot = engine::GameObject::Create("PropPrefab");
    const ProbPrefabsSrc* look = spot->AddComponent<ProbPrefabsSrc>();
    auto* spotCollider = spot->AddComponent<engine::BoxCollider>();
    // Has the same name as the loot spot but lacks the component, which shows that the name does
    // not decide. It is tried first, while the form is still closed.
    engine::GameObject* plain = engine::GameObject::Create("PropPrefab");
    auto* plainCollider = plain->AddComponent<engine::BoxCollider>();
    engine::GameObject* exit = engine::GameObject::Create("Exit");
    exit->SetTag("EvacuateEffect");
    auto* exitCollider = exit->AddComponent<engine::BoxCollider>();

    engine::LogCapture log;
    rig.player->OnTriggerEnter(*plainCollider); // no loot spot component: nothing
    EXPECT_FALSE(rig.SearchShown());
    rig.player->OnTriggerEnter(*spotCollider);
    EXPECT_NE(look->_ItemType, ItemType::none); // shown: a box or a nest
    EXPECT_EQ(rig.player->_ItemType, look->_ItemType);
    // The player remembers the touched object as well as its type.
    EXPECT_EQ(rig.player->triggerObj.get(), spot);
    EXPECT_TRUE(rig.SearchShown());
    EXPECT_TRUE(log.Contains("玩家碰到道具类型" + engine::EnumName(look->_ItemType)));

    rig.player->OnTriggerEnter(*exitCollider);
    EXPECT_TRUE(log.Contains("玩家进入撤离点"));
    // The success form opens two seconds after the exit is entered: not yet at 1.9 s, shown by 2.1
    // s.
    rig.Run(1.9f);
    EXPECT_FALSE(rig.SuccessShown());
    rig.Run(0.2f);
    EXPECT_TRUE(rig.SuccessShown());
    EXPECT_TRUE(log.Contains("显示成功界面"));
}

TEST_F(PlayerUseTest, AFullStomachStarvesFivePointsEveryThreeSeconds) {
    PlayerRig rig = MakeRig();
    rig.player->usePlayerHunger = true;
    // 100 is the fullest hunger value, and from there health falls in steps: 100 to 95 after 3 s,
    // then to 90 after 6 s. The extra 0.1 s puts each check just past its step.
    rig.player->hungerPoints = 100;
    rig.Start();
    rig.Run(3.1f);
    EXPECT_EQ(rig.player->hitPoints, 95);
    rig.Run(3.0f);
    EXPECT_EQ(rig.player->hitPoints, 90);
}

TEST_F(PlayerUseTest, ReturnToStartPutsThePlayerAtTheStoredSpawnPoint) {
    PlayerRig rig = MakeRig();
    // Set before Start, because that is when the spawn point is stored.
    rig.player->transform()->SetPosition(engine::Vector3(4, 0, 2));
    rig.Start();
    // The stored point lies 1.5 above the starting position, and ReturnToStart uses it as stored,
    // so the player comes back at height 1.5 and not 0.
    EXPECT_EQ(Data::PlayerSpawnPoint(), engine::Vector3(4, 1.5f, 2));
    rig.player->transform()->SetPosition(engine::Vector3(50, 3, 50));
    rig.player->ReturnToStart();
    EXPECT_EQ(rig.player->transform()->position(), engine::Vector3(4, 1.5f, 2));
}

} // namespace
} // namespace game::player_test
