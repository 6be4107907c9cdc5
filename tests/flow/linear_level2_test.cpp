// The second scripted level "Level2Linear" as shipped, headless on a fresh engine: its stages in
// order, each met the way a player meets it (the groups shot down, the zones walked into, the
// crates, the weak wall and the power core shot apart, the crouch key, night vision switched
// on), the shutters lifting as their stages end, the dark after the second doorway, and the
// boss stage staying once the level is over.

#include <gtest/gtest.h>

#include "core/breakable_object.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "core/stats.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/virtual_input.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "flow/enemy_counter.h"
#include "flow/linear_level_manager_lvl2.h"
#include "flow/night_vision.h"
#include "flow/ui_manager.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;
constexpr float kLethal = 100000;

using Stage = LinearLevel2Stage;

class LinearLevel2Test : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::InstallRuntime(context);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Level2Linear"));
        Run(0.1);
        level = Locator::Get<LinearLevelManagerLvl2>();
        ASSERT_TRUE(level);
        player = Locator::Get<FPSPlayer>();
        ASSERT_TRUE(player);
        // The fight is not what is tested: the player outlasts it.
        player->hitPoints = player->maximumHitPoints = 1e9f;
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
        }
    }

    // Every member of the group takes a lethal hit through its health.
    static void ShootDown(const EnemyGroup& group) {
        for (const engine::Ref<engine::GameObject>& enemy : group) {
            ASSERT_TRUE(enemy);
            Stats* health = enemy->GetComponent<Stats>();
            ASSERT_NE(health, nullptr) << enemy->name();
            health->Damage(kLethal, engine::Vector3::zero(), engine::Vector3::zero());
        }
    }

    // Every object of the list is shot apart.
    static void Break(const ObjectList& objects) {
        for (const engine::Ref<engine::GameObject>& object : objects) {
            ASSERT_TRUE(object);
            BreakableObjectNew* breakable = object->GetComponent<BreakableObjectNew>();
            ASSERT_NE(breakable, nullptr) << object->name();
            breakable->ApplyDamage(kLethal);
        }
    }

    // The player walks into the stage's zone.
    void WalkInto(const engine::Ref<PlayerTrigger>& zone) {
        ASSERT_TRUE(zone);
        player->transform()->SetPosition(zone->transform()->position() -
                                         engine::Vector3{0, 0.95f, 0});
    }

    static bool Shown(const ObjectList& hints) {
        return !hints.empty() && hints[0] && hints[0]->activeSelf();
    }

    // With the stage's condition met, the stage ends within its settling time plus a few seconds
    // for what the condition waits on (a body to fall, a crate to go), hints swapped.
    void Finish(Stage current, const ObjectList& hints, const ObjectList& next) {
        ASSERT_EQ(level->stage, current);
        EXPECT_TRUE(Shown(hints)) << static_cast<int>(current);
        for (double t = 0; t < 8 && level->stage == current; t += kFrame) {
            context.Step(kFrame);
        }
        ASSERT_EQ(static_cast<int>(level->stage), static_cast<int>(current) + 1)
            << "stuck in stage " << static_cast<int>(current);
        EXPECT_FALSE(Shown(hints));
        if (!next.empty()) {
            EXPECT_TRUE(Shown(next));
        }
    }

    static float Height(const engine::Ref<engine::Animation>& shutter) {
        return shutter->transform()->position().y;
    }

    engine::Context context;
    engine::Ref<LinearLevelManagerLvl2> level;
    engine::Ref<FPSPlayer> player;
};

TEST_F(LinearLevel2Test, TheStagesRunInOrderAsThePlayerMeetsThemToTheBoss) {
    Run(3.2);
    EXPECT_TRUE(level->TutorialCanvas->activeSelf());
    ASSERT_FALSE(level->OriginalDeactivate.empty());
    EXPECT_TRUE(level->OriginalDeactivate[0]->activeSelf()) << "switched on at start";

    // A stage whose condition holds at once still waits out its settling time.
    ShootDown(level->enemies);
    const engine::Ref<engine::GameObject> barricade = level->ShootTutorialObjs[0];
    Finish(Stage::Shoot, level->ShootTutorial, level->MoveToTutorial);
    Run(kFrame);
    EXPECT_FALSE(barricade) << "the barricade goes with its guards";

    WalkInto(level->MoveToTutorialTrigger);
    Finish(Stage::MoveTo, level->MoveToTutorial, level->ShootTutorial2);
    ShootDown(level->enemies2);
    Finish(Stage::Shoot2, level->ShootTutorial2, level->MoveToTutorial2);
    WalkInto(level->MoveToTutorialTrigger2);
    Finish(Stage::MoveTo2, level->MoveToTutorial2, level->ShootTutorial3);

    // The door guards down, the first shutter lifts and shows the crates behind it.
    const float closed = Height(level->Unlockanim);
    ShootDown(level->enemies3);
    Finish(Stage::Shoot3, level->ShootTutorial3, level->UnlockTutorial);
    Run(2);
    EXPECT_GT(Height(level->Unlockanim), closed + 2);
    EXPECT_FLOAT_EQ(Height(level->Unlockanim2), closed) << "the other shutters stay down";

    // One crate left keeps the doorway locked.
    Break({level->UnlockTutorialObjs[0]});
    Run(4);
    EXPECT_EQ(level->stage, Stage::Unlock);
    Break({level->UnlockTutorialObjs[1]});
    Finish(Stage::Unlock, level->UnlockTutorial, level->MoveToTutorial3);
    WalkInto(level->MoveToTutorialTrigger3);
    Finish(Stage::MoveTo3, level->MoveToTutorial3, level->BreakTutorial);

    Break(level->BreakTutorialObjs);
    Finish(Stage::Break, level->BreakTutorial, level->CrouchTutorial);
    ASSERT_TRUE(level->CrouchTutorialObj) << "the interface root's crouch button";
    EXPECT_TRUE(level->CrouchTutorialObj->activeSelf());

    engine::VirtualInput::SetButtonDown("Crouch");
    Run(0.2);
    engine::VirtualInput::SetButtonUp("Crouch");
    Finish(Stage::Crouch, level->CrouchTutorial, level->MoveToTutorialCrawl);
    WalkInto(level->MoveToTutorialTriggerCrawl);
    Finish(Stage::MoveToCrawl, level->MoveToTutorialCrawl, level->ShootTutorialCore);

    ShootDown(level->enemiesCore);
    Finish(Stage::ShootCore, level->ShootTutorialCore, level->UnlockTutorial2);
    Run(2);
    EXPECT_GT(Height(level->Unlockanim2), closed + 2);

    // Past the second doorway the lights go down and the goggles come up. The goggles stand in
    // for the interface root's; whether night vision is on is what their component reports.
    engine::GameObject* goggles = engine::GameObject::Create("NightVisionGoggles");
    goggles->SetActive(false);
    auto* vision = goggles->AddComponent<enableNightVision>();
    level->UI->nightVisionGoggles = goggles;
    ASSERT_TRUE(level->directionalLight);
    Break(level->UnlockTutorialObjs2);
    Finish(Stage::Unlock2, level->UnlockTutorial2, level->VisionTutorial);
    EXPECT_EQ(engine::RenderSettings::ambientLight(), LinearLevelManagerLvl2::kDarkAmbient);
    EXPECT_FALSE(level->directionalLight->activeSelf());
    EXPECT_TRUE(goggles->activeSelf());

    Run(4);
    EXPECT_EQ(level->stage, Stage::Vision) << "waits for night vision";
    vision->EnableNightVision(); // the goggles' "on" button
    Finish(Stage::Vision, level->VisionTutorial, level->MoveToTutorial4);
    WalkInto(level->MoveToTutorialTrigger4);
    Finish(Stage::MoveTo4, level->MoveToTutorial4, level->ShootTutorial4);
    ShootDown(level->enemies4);
    Finish(Stage::Shoot4, level->ShootTutorial4, level->ShootTutorialBoss);
    Run(2);
    EXPECT_GT(Height(level->Unlockanim3), closed + 2) << "the boss room opens";

    // The boss down, the level is over and the stage stays, keeping the crouch button and the
    // goggles hidden whatever shows them.
    const EnemyCounter* counter = engine::FindObjectOfType<EnemyCounter>();
    ASSERT_NE(counter, nullptr);
    ShootDown(level->enemiesBoss);
    Run(5);
    EXPECT_EQ(level->stage, Stage::ShootBoss);
    EXPECT_EQ(counter->enemyCount, 0);
    EXPECT_FALSE(counter->m_SendOffLevelComplete) << "every enemy gone ends the level";
    level->CrouchTutorialObj->SetActive(true);
    goggles->SetActive(true);
    Run(kFrame * 2);
    EXPECT_FALSE(level->CrouchTutorialObj->activeSelf());
    EXPECT_FALSE(goggles->activeSelf());
    EXPECT_FALSE(Shown(level->ShootTutorialBoss));
}

} // namespace
} // namespace game
