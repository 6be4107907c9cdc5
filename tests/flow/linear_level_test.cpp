// The scripted "Level1Linear", headless on a fresh engine: its stages in order, each waiting its
// settling time, the stage objects going as their stages end, the boss stage staying, and the
// enemy counter ending the level once every enemy is gone.

#include <gtest/gtest.h>

#include "core/fps_player.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "flow/enemy_counter.h"
#include "flow/linear_level_manager.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

class LinearLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::InstallRuntime(context);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Level1Linear"));
        Run(0.1);
        level = Locator::Get<LinearLevelManager>();
        ASSERT_TRUE(level);
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
        }
    }

    static void Kill(const EnemyGroup& group) {
        for (const engine::Ref<engine::GameObject>& enemy : group) {
            ASSERT_TRUE(enemy);
            engine::Destroy(enemy.get());
        }
    }

    static bool Shown(const ObjectList& hints) {
        return !hints.empty() && hints[0] && hints[0]->activeSelf();
    }

    // Meets the condition, checks that the stage waits out its settling time from when it
    // began, then that it advances with its hints swapped.
    void Finish(LinearLevelStage current, const ObjectList& hints, const ObjectList& next) {
        ASSERT_EQ(level->stage, current);
        EXPECT_TRUE(Shown(hints));
        Run(0.1);
        EXPECT_EQ(level->stage, current) << "a stage waits 3 s from its start";
        Run(3);
        EXPECT_EQ(static_cast<int>(level->stage), static_cast<int>(current) + 1);
        EXPECT_FALSE(Shown(hints));
        if (!next.empty()) {
            EXPECT_TRUE(Shown(next));
        }
    }

    engine::Context context;
    engine::Ref<LinearLevelManager> level;
};

TEST_F(LinearLevelTest, TheStagesRunInOrderToTheBossAndTheEnemyCounterEndsTheLevel) {
    EXPECT_TRUE(level->TutorialCanvas->activeSelf());
    EXPECT_FALSE(level->ammoPickup->activeSelf()) << "the ammunition waits for the rifle";

    // The rifle in hand: a clip of two or more.
    PlayerWeapons* weapons = level->player->weaponManager.get();
    ASSERT_NE(weapons, nullptr);
    Weapon* weapon = weapons->activeWeapon.get();
    ASSERT_NE(weapon, nullptr);
    const int clip = weapon->bulletsPerClip;
    weapon->bulletsPerClip = 30;
    Finish(LinearLevelStage::Pickup, level->PickupTutorial, level->PickUpAmmoTutorial);
    weapon->bulletsPerClip = clip;
    Run(kFrame);
    EXPECT_FALSE(level->TutorialGun);
    EXPECT_FALSE(level->TutorialCanvas->activeSelf());
    ASSERT_TRUE(level->ammoPickup);
    EXPECT_TRUE(level->ammoPickup->activeSelf());

    engine::Destroy(level->ammoPickup.get());
    Finish(LinearLevelStage::PickupAmmo, level->PickUpAmmoTutorial, level->ShootTutorial);

    Kill(level->enemies);
    const engine::Ref<engine::GameObject> barricade = level->ShootTutorialObjs[0];
    Finish(LinearLevelStage::Shoot, level->ShootTutorial, level->MoveToTutorial);
    Run(kFrame);
    EXPECT_FALSE(barricade) << "the barricade goes with the first group";

    level->MoveToTutorialTrigger->passed = true;
    Finish(LinearLevelStage::MoveTo, level->MoveToTutorial, level->ShootTutorial2);
    Kill(level->enemies2);
    Finish(LinearLevelStage::Shoot2, level->ShootTutorial2, level->UnlockTutorial);

    // The lock stage waits until every crate is gone, however long.
    engine::Destroy(level->UnlockTutorialObjs[0].get());
    Run(4);
    EXPECT_EQ(level->stage, LinearLevelStage::Unlock);
    engine::Destroy(level->UnlockTutorialObjs[1].get());
    Run(kFrame * 2);
    EXPECT_EQ(level->stage, LinearLevelStage::MoveTo2);

    level->MoveToTutorialTrigger2->passed = true;
    Finish(LinearLevelStage::MoveTo2, level->MoveToTutorial2, level->ShootTutorialHealth);
    Kill(level->enemiesHealth);
    Finish(LinearLevelStage::ShootHealth, level->ShootTutorialHealth, level->PickupHealthTutorial);
    engine::Destroy(level->healthPickup.get());
    Finish(LinearLevelStage::PickupHealth, level->PickupHealthTutorial, level->MoveToTutorial3);
    level->MoveToTutorialTrigger3->passed = true;
    Finish(LinearLevelStage::MoveTo3, level->MoveToTutorial3, level->ShootTutorial3);
    Kill(level->enemies3);
    Finish(LinearLevelStage::Shoot3, level->ShootTutorial3, level->MoveToTutorial4);
    level->MoveToTutorialTrigger4->passed = true;
    Finish(LinearLevelStage::MoveTo4, level->MoveToTutorial4, level->ShootTutorialBoss);

    // The boss stage stays once the boss is down, and keeps its hint hidden.
    const EnemyCounter* counter = engine::FindObjectOfType<EnemyCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->m_SendOffLevelComplete);
    Kill(level->enemiesBoss);
    Run(3.2);
    EXPECT_EQ(level->stage, LinearLevelStage::ShootBoss);
    level->ShootTutorialBoss[0]->SetActive(true);
    Run(kFrame * 2);
    EXPECT_FALSE(Shown(level->ShootTutorialBoss));
    EXPECT_EQ(counter->enemyCount, 0);
    EXPECT_FALSE(counter->m_SendOffLevelComplete) << "every enemy gone ends the level";
}

} // namespace
} // namespace game
