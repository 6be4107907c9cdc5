/*
 * Checks how enemies come by their target and what happens when one reaches the goal. In its first
 * frame EnemyManager collects the active enemies below its object and gives those not yet aimed
 * the player's transform and collider bounds, while assignEnemy takes the player from the main
 * camera instead. EnemyGoalController is driven by calling OnTriggerEnter directly, and its
 * progress is read mostly from the log. The tests build their objects first and then step a frame,
 * because the components do their look-ups in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "enemies/enemy_weapon.h"
#include "engine/render/camera.h"
#include "engine/ui/offscreen_indicator.h"
#include "tests/enemies/cube_pool_rig.h"
#include "tests/enemies/enemy_test_world.h"

namespace game::enemy_test {

class EnemyManagerTest : public EnemyWorld {
protected:
    // The enemy is created on its own and then moved below the parent, which is the link the
    // manager's search follows.
    EnemyRig MakeEnemyUnder(engine::GameObject& parent, const engine::Vector3& position,
                            const char* name = "Soldier") {
        EnemyRig rig = MakeEnemy({.position = position, .name = name});
        rig.object->transform()->SetParent(parent.transform());
        return rig;
    }
};

TEST_F(EnemyManagerTest, StartFindsTheActiveEnemiesBelowItAndGivesThemThePlayer) {
    engine::GameObject* player = MakePlayer({0, 1, 30}, /*withFpsPlayer=*/true);
    engine::GameObject* level = engine::GameObject::Create("Enemies");
    auto* manager = level->AddComponent<EnemyManager>();
    manager->player = player->GetComponent<FPSPlayer>();

    EnemyRig front = MakeEnemyUnder(*level, {-5, 0, 0}, "Front");
    EnemyRig resting = MakeEnemyUnder(*level, {0, 0, 0}, "Resting");
    // An inactive enemy is left out of the manager's list and gets no target, yet it still counts
    // as a child further down.
    resting.object->SetActive(false);
    engine::GameObject* group = engine::GameObject::Create("Group");
    // Puts Back two levels below the manager, so a search of direct children alone would miss it.
    group->transform()->SetParent(level->transform());
    EnemyRig back = MakeEnemyUnder(*group, {5, 0, 0}, "Back");

    // One that another system aimed already keeps its target.
    engine::GameObject* decoy = engine::GameObject::Create("Decoy");
    EnemyRig aimed = MakeEnemyUnder(*level, {9, 0, 0}, "Aimed");
    aimed.enemy->target = decoy->transform();
    // Different from the player's bounds, and set together with the decoy target as another system
    // would do it.
    aimed.enemy->targetBounds = engine::Bounds({0, 0, 0}, {1, 1, 1});
    aimed.enemy->SetManager(manager);

    context.Step(kFrame);
    // Front, Back and Aimed. The enemy that already has a target is listed too; only its target is
    // left alone.
    ASSERT_EQ(manager->Enemies().size(), 3u);
    EXPECT_EQ(manager->Enemies()[0].get(), front.enemy);
    EXPECT_EQ(manager->Enemies()[1].get(), back.enemy); // hierarchy order, depth first
    EXPECT_EQ(manager->Enemies()[2].get(), aimed.enemy);

    const engine::Bounds playerBounds = player->GetComponent<engine::Collider>()->bounds();
    for (const EnemyRig* rig : {&front, &back}) {
        EXPECT_EQ(rig->enemy->target.get(), player->transform());
        EXPECT_EQ(rig->enemy->targetBounds, playerBounds);
        EXPECT_EQ(rig->enemy->manager().get(), manager);
        EXPECT_TRUE(rig->enemy->set());
    }
    EXPECT_EQ(aimed.enemy->target.get(), decoy->transform());
    EXPECT_FALSE(resting.enemy->target);

    // Counts direct children, active or not: Front, Resting, Group and Aimed. Back belongs to
    // Group. Valid indexes are therefore 0 to 3, and anything outside gives null.
    EXPECT_EQ(manager->Children(), 4);
    EXPECT_EQ(manager->Item(0), front.object->transform());
    EXPECT_EQ(manager->Item(2), group->transform());
    EXPECT_EQ(manager->Item(4), nullptr);
    EXPECT_EQ(manager->Item(-1), nullptr);

    // An enemy that arrives later waits for the next FindEnemies and SetEnemies.
    EnemyRig late = MakeEnemyUnder(*level, {-9, 0, 0}, "Late");
    context.Step(kFrame);
    EXPECT_FALSE(late.enemy->target);
    // The order matters: the first message renews the list, the second hands the player to the
    // enemies on it.
    manager->gameObject()->SendMessage("FindEnemies");
    manager->gameObject()->SendMessage("SetEnemies");
    // Four and not seven: a second search replaces the old entries instead of adding to them.
    EXPECT_EQ(manager->Enemies().size(), 4u);
    EXPECT_EQ(late.enemy->target.get(), player->transform());
}

TEST_F(EnemyManagerTest, WithoutAPlayerTheEnemiesGetTheirManagerButNoTarget) {
    engine::GameObject* level = engine::GameObject::Create("Enemies");
    auto* manager = level->AddComponent<EnemyManager>();
    EnemyRig rig = MakeEnemyUnder(*level, {0, 0, 0});
    // Opened before the step, because the missing player is reported during the first frame.
    engine::LogCapture log;
    context.Step(kFrame);
    EXPECT_TRUE(log.Contains("no player"));
    EXPECT_EQ(rig.enemy->manager().get(), manager);
    EXPECT_FALSE(rig.enemy->target);
    EXPECT_FALSE(rig.enemy->set());

    engine::GameObject* empty = engine::GameObject::Create("Empty level");
    auto* none = empty->AddComponent<EnemyManager>();
    context.Step(kFrame); // nothing to serve: no crash, no list
    EXPECT_TRUE(none->Enemies().empty());
}

TEST_F(EnemyManagerTest, TheCubeManagerComesFromTheRegistryWhenNotSetOnTheObject) {
    if (!Locator::Exists())
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
    // The pool must be there before the manager's first frame, which looks it up in the registry.
    cube_test::CubePool cubes(context);
    auto* manager = engine::GameObject::Create("Enemies")->AddComponent<EnemyManager>();
    context.Step(kFrame);
    EXPECT_EQ(manager->CubeManager().get(), cubes.manager);
}

TEST_F(EnemyManagerTest, AssignEnemySendsItsEnemyStraightAtThePlayerOfTheMainCamera) {
    engine::GameObject* player = MakePlayer({0, 1, 20});
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    // The only path to the player in this test: tag to camera, camera to its CameraKick, and from
    // there to playerObj. No EnemyManager takes part.
    camera->AddComponent<CameraKick>()->playerObj = player;

    EnemyRig rig = MakeEnemy();
    auto* assign = rig.object->AddComponent<assignEnemy>();
    context.Step(kFrame);
    EXPECT_EQ(assign->enemy.get(), rig.enemy);
    EXPECT_EQ(rig.enemy->target.get(), player->transform());
    EXPECT_TRUE(assign->targetspot);
    // Having a target is enough to put the enemy into Follow within the same frame.
    EXPECT_EQ(rig.state(), EnemyState::Follow);
}

TEST_F(EnemyManagerTest, AnEnemyAtTheGoalHurtsThePlayerAndLeavesTheField) {
    struct Case {
        const char* name;
        bool indicator;
    };
    for (const Case& c : {Case{"with indicator", true}, Case{"without indicator", false}}) {
        SCOPED_TRACE(c.name);
        engine::GameObject* player = MakePlayer({0, 1, -20}, /*withFpsPlayer=*/true);
        auto* goal = engine::GameObject::Create("Goal")->AddComponent<EnemyGoalController>();
        goal->damageMultiplier = 1.5f;
        engine::ui::OffScreenIndicator* indicator = nullptr;
        if (c.indicator) {
            indicator =
                engine::GameObject::Create("HUD")->AddComponent<engine::ui::OffScreenIndicator>();
        }
        EnemyRig rig = MakeEnemy();
        rig.object->AddComponent<EnemyWeapon>()->SetDamage(10);
        if (indicator) {
            // Registered by hand so that the goal has an entry to remove; the count must drop to
            // 0.
            indicator->AddIndicator(rig.object->transform());
        }
        context.Step(kFrame);
        // Nobody assigned the player: the goal found it during the step above.
        ASSERT_EQ(goal->player.get(), player->GetComponent<FPSPlayer>());

        engine::LogCapture log;
        // The reference turns empty once the object is destroyed, which a plain pointer could not
        // show.
        const engine::Ref<engine::GameObject> body(rig.object);
        goal->OnTriggerEnter(*rig.object->GetComponent<engine::Collider>());
        EXPECT_TRUE(log.Contains("Goal reached by Soldier"));
        EXPECT_TRUE(log.Contains("player found"));
        // The weapon's damage times the goal's multiplier: 10 x 1.5 = 15.
        EXPECT_TRUE(log.Contains("enemy weapon found, damage 15"));
        EXPECT_TRUE(log.Contains("Remove Arrow offscreen indicator for: Soldier"));
        EXPECT_TRUE(log.Contains("OffScreenScript check: "));
        // The two messages above appear in both cases; this one only when there is no indicator in
        // the scene.
        EXPECT_EQ(log.Contains("OffScreenScript NotFound or null"), !c.indicator);
        EXPECT_EQ(goal->enemyWeapon.get(), rig.object->GetComponent<EnemyWeapon>());
        if (indicator) {
            EXPECT_EQ(indicator->targetCount(), 0);
        }
        // Removal is completed in a frame, so the reference is checked only after one.
        context.Step(kFrame);
        EXPECT_FALSE(body); // also without an indicator: the defence level can still end

        // The fixture is shared by both cases. Without this the second one would still find the
        // first one's indicator, player and goal.
        for (engine::GameObject* leftover : context.AllObjects(true)) {
            engine::Destroy(leftover);
        }
        context.Step(kFrame);
    }
}

TEST_F(EnemyManagerTest, TheGoalIgnoresWhatIsNotAnArmedEnemy) {
    MakePlayer({0, 1, -20}, /*withFpsPlayer=*/true);
    auto* goal = engine::GameObject::Create("Goal")->AddComponent<EnemyGoalController>();
    engine::GameObject* crate = MakeWall({5, 0, 5}, {1, 1, 1});
    crate->SetName("Crate");
    // An enemy without an EnemyWeapon, to reach the check after the one that stops the crate.
    EnemyRig unarmed = MakeEnemy({.position = {-5, 0, 5}});
    context.Step(kFrame);

    engine::LogCapture log;
    goal->OnTriggerEnter(*crate->GetComponent<engine::Collider>());
    EXPECT_TRUE(log.Contains("Goal reached by Crate"));
    // The crate is turned away before the goal turns to the player.
    EXPECT_FALSE(log.Contains("player found"));

    log.Clear();
    goal->OnTriggerEnter(*unarmed.object->GetComponent<engine::Collider>());
    EXPECT_TRUE(log.Contains("player found"));
    EXPECT_FALSE(log.Contains("enemy weapon found"));
    context.Step(kFrame);
    // The goal gives up at the missing weapon, before the step that removes an enemy, so the
    // soldier stays.
    EXPECT_FALSE(unarmed.object->destroyPending());
}

} // namespace game::enemy_test
