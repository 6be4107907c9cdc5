// The "Tutorial" scene, headless on a fresh engine: the stages in order with the player's real
// input, the early end when every enemy is dead, and the scene each way out leads to.

#include <gtest/gtest.h>

#include <string>

#include "core/data.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "flow/tutorial_manager.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::InstallRuntime(context);
    }

    void Enter() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tutorial"));
        Run(0.1);
        tutorial = Locator::Get<TutorialManager>();
        ASSERT_TRUE(tutorial);
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
        }
    }

    // Runs until the stage changes or the time is up.
    void RunUntilStageIs(TutorialStage wanted, double seconds) {
        for (double t = 0; t < seconds && tutorial && tutorial->stage != wanted; t += kFrame) {
            context.Step(kFrame);
        }
    }

    Weapon* WeaponInHand() const {
        PlayerWeapons* weapons = tutorial->player ? tutorial->player->weaponManager.get() : nullptr;
        return weapons != nullptr ? weapons->activeWeapon.get() : nullptr;
    }

    bool Shown(const engine::Ref<engine::GameObject>& object) const {
        return object && object->activeInHierarchy();
    }

    void KillEnemies() {
        for (const engine::Ref<engine::GameObject>& enemy : tutorial->enemies) {
            if (enemy) {
                engine::Destroy(enemy.get());
            }
        }
    }

    std::string SceneName() const { return engine::SceneManager::GetActiveScene().name(); }

    engine::Context context;
    engine::Ref<TutorialManager> tutorial;
};

TEST_F(TutorialTest, LookWalkPickUpAndShootInOrderThenTheEndAnimationLeavesForTheLevelSelect) {
    Enter();
    EXPECT_EQ(tutorial->stage, TutorialStage::Look);
    EXPECT_TRUE(tutorial->LookTutorial->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->MovementTutorial->gameObject()->activeSelf());
    UIInformationManager* info = UIInformationManager::Instance();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(Shown(info->SkipTutorialButton));
    EXPECT_FALSE(info->m_EnemyText->gameObject()->activeInHierarchy()) << "enemy count hidden";
    const UIGamePlay* hud = UIGamePlay::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->firePanel()->activeSelf());

    // Standing still, the look stage waits however long it takes.
    Run(4);
    EXPECT_EQ(tutorial->stage, TutorialStage::Look);
    EXPECT_TRUE(tutorial->bSavedRotation);

    // A turn of the mouse fades the hint; only once it has gone does the walk stage begin.
    engine::InputFeed::MouseMoveBy({160, 0});
    Run(0.1);
    EXPECT_TRUE(tutorial->LookTutorial->bFadingOut);
    EXPECT_EQ(tutorial->stage, TutorialStage::Look) << "the hint is still fading";
    RunUntilStageIs(TutorialStage::Movement, 2);
    ASSERT_EQ(tutorial->stage, TutorialStage::Movement);
    EXPECT_FALSE(tutorial->LookTutorial->gameObject()->activeSelf());
    EXPECT_TRUE(tutorial->MovementTutorial->gameObject()->activeSelf());

    // Walking forward for a while ends the walk stage once it has settled.
    engine::InputFeed::KeyDown(engine::KeyCode::W);
    RunUntilStageIs(TutorialStage::Pickup, 6);
    engine::InputFeed::KeyUp(engine::KeyCode::W);
    ASSERT_EQ(tutorial->stage, TutorialStage::Pickup);
    EXPECT_TRUE(Shown(tutorial->GrabWeaponTutorial[0]));
    EXPECT_FALSE(hud->firePanel()->activeSelf());

    // A weapon of one round a clip does not count as the pistol; a clip of two or more does.
    Weapon* weapon = WeaponInHand();
    ASSERT_NE(weapon, nullptr);
    const int clip = weapon->bulletsPerClip;
    weapon->bulletsPerClip = 1;
    Run(4);
    EXPECT_EQ(tutorial->stage, TutorialStage::Pickup);
    weapon->bulletsPerClip = 12;
    Run(kFrame * 2);
    ASSERT_EQ(tutorial->stage, TutorialStage::Shoot);
    weapon->bulletsPerClip = clip;
    Run(kFrame);
    EXPECT_FALSE(tutorial->TutorialGun) << "the table's pistol goes";
    EXPECT_FALSE(Shown(tutorial->GrabWeaponTutorial[0]));
    EXPECT_TRUE(Shown(tutorial->ShootTutorial[0]));
    EXPECT_TRUE(hud->firePanel()->activeSelf());
    EXPECT_EQ(hud->fireButtonImage()->color().g, 0) << "the fire button is tinted red";

    // Enemies at health 0 whose bodies still stand keep the stage open. Their own behaviours are
    // switched off so that nothing else takes the bodies away.
    for (const engine::Ref<engine::GameObject>& enemy : tutorial->enemies) {
        ASSERT_TRUE(enemy);
        for (engine::Behaviour* behaviour : enemy->GetComponents<engine::Behaviour>()) {
            behaviour->SetEnabled(false);
        }
        enemy->GetComponent<Stats>()->health = 0;
    }
    Run(3.6);
    for (const engine::Ref<engine::GameObject>& enemy : tutorial->enemies) {
        ASSERT_TRUE(enemy);
    }
    EXPECT_EQ(tutorial->stage, TutorialStage::Shoot);
    KillEnemies();
    Run(kFrame * 3);
    ASSERT_EQ(tutorial->stage, TutorialStage::Finished);
    EXPECT_TRUE(Data::FinishedTutorial());
    EXPECT_TRUE(tutorial->EndTutorialObj->gameObject()->activeSelf());
    EXPECT_EQ(hud->fireButtonImage()->color().g, 1);

    // The end animation's last frame leaves the scene. This program has no clip loader, so the
    // clip's last-frame event is sent here as the clip sends it in the game.
    auto* end = tutorial->EndTutorialObj->gameObject()->GetComponent<UIEndTutorialAnimation>();
    ASSERT_NE(end, nullptr);
    end->Ended();
    EXPECT_FALSE(tutorial->EndTutorialObj->gameObject()->activeSelf());
    for (double t = 0; t < 8 && SceneName() == "Tutorial"; t += kFrame) {
        context.Step(kFrame);
    }
    EXPECT_EQ(SceneName(), "LevelSelect");
    EXPECT_TRUE(Data::ReplayingTutorial());
}

TEST_F(TutorialTest, KillingEveryEnemyDuringTheLookStageEndsTheTutorialAtOnce) {
    Enter();
    Run(0.5);
    KillEnemies();
    Run(3);
    EXPECT_EQ(tutorial->stage, TutorialStage::Finished);
    EXPECT_TRUE(tutorial->EndTutorialObj->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->MovementTutorial->gameObject()->activeSelf()) << "no walk stage";
    EXPECT_TRUE(Data::FinishedTutorial());
}

TEST(TutorialSkip, TheSkipButtonLeavesForTheLevelSelectUnlessAnUnfinishedReplay) {
    struct Case {
        const char* what;
        bool finishedBefore, replayingBefore;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"first visit", false, false, "LevelSelect"},
        {"second visit, never finished", false, true, "Menu"},
        {"finished before", true, true, "LevelSelect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SetConsoleLogging(false);
        engine::Context context;
        engine::InstallRuntime(context);
        Data::FinishedTutorial(c.finishedBefore);
        Data::ReplayingTutorial(c.replayingBefore);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tutorial"));
        context.Step(kFrame);
        context.Step(kFrame);
        UIInformationManager* info = UIInformationManager::Instance();
        ASSERT_NE(info, nullptr);
        info->SkipTutorial();
        EXPECT_TRUE(Locator::Get<TutorialManager>()->skipped);
        EXPECT_TRUE(Data::ReplayingTutorial());
        for (int frame = 0;
             frame < 300 && engine::SceneManager::GetActiveScene().name() == "Tutorial"; ++frame) {
            context.Step(kFrame);
        }
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.sceneAfter);
        EXPECT_EQ(Data::FinishedTutorial(), c.finishedBefore) << "a skip is not a finish";
    }
}

} // namespace
} // namespace game
