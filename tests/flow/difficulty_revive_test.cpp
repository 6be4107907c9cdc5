/*
 * Covers what follows a death or a finished level: the revive popup and its guard, the volumes
 * that catch falls, the difficulty stars and the buttons of the level-complete panel. The fixture
 * keeps one closed popup under the interface root and a tagged player with a collider; tests call
 * the handlers directly instead of going through clicks or physics. SaveLife and DontSave do
 * nothing until m_SafeGuard is set, about one real second after the popup opens, so tests of their
 * effects wait for it first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/fps_player.h"
#include "core/launch_controller.h"
#include "core/locator.h"
#include "economy/ad_central.h"
#include "economy/analytics_manager.h"
#include "economy/power_up.h"
#include "engine/data/services.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "flow/completed_level_script.h"
#include "flow/death.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/kill_on_exit.h"
#include "flow/save_life_script.h"
#include "flow/star_handle_script.h"
#include "tests/flow/bare_scene.h"
#include "tests/flow/ui_rig.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

class DifficultyReviveTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        testing_scenes::LoadBareScene(context, "Level1Linear");
        rig = std::make_unique<ui_test::UIRig>(context);

        context.BeginConstruction();
        engine::GameObject* popup = ui_test::Child(rig->root, "SaveMe", false);
        saveLife = popup->AddComponent<SaveLifeScript>();
        saveLife->saveText = ui_test::Child(popup, "Label")->AddComponent<engine::ui::Text>();
        // One SaveLifeScript fills both fields of the root, so whichever of them the game uses,
        // the same popup opens and the same flags change.
        rig->ui->saveMe = saveLife;
        rig->ui->m_SaveLifeButton = saveLife;
        context.EndConstruction();
        context.ActivateTree(*popup);

        engine::GameObject* playerObj = engine::GameObject::Create("Player");
        playerObj->SetTag("Player");
        player = playerObj->AddComponent<FPSPlayer>();
        collider = playerObj->AddComponent<engine::BoxCollider>();
        context.Step(kFrame);
    }
    void TearDown() override {
        // Several tests stop the game clock, and one that fails midway would not start it again
        // itself.
        engine::Time::SetTimeScale(1);
        engine::SetConsoleLogging(true);
    }

    engine::GameObject* Popup() const { return saveLife->gameObject(); }

    // Opens the popup with the game paused and waits out the guard on the real clock.
    void OpenArmed() {
        Popup()->SetActive(true);
        engine::Time::SetTimeScale(0);
        context.Step(kFrame);
        // 55 frames of 0.02 s are 1.1 s, a little more than the guard's second. The loop ends as
        // soon as the guard is set, so the limit matters only when it never is.
        for (int i = 0; i < 55 && !saveLife->m_SafeGuard; ++i) {
            context.Step(kFrame);
        }
        ASSERT_TRUE(saveLife->m_SafeGuard);
    }

    engine::Context context;
    std::unique_ptr<ui_test::UIRig> rig;
    SaveLifeScript* saveLife = nullptr;
    FPSPlayer* player = nullptr;
    engine::BoxCollider* collider = nullptr;
};

TEST_F(DifficultyReviveTest, ButtonsIgnoredInTheFirstRealSecondThenContinueRestoresThePlayer) {
    player->hitPoints = 0;
    Popup()->SetActive(true);
    engine::Time::SetTimeScale(0);
    context.Step(kFrame);
    saveLife->SaveLife();
    saveLife->DontSave();
    EXPECT_TRUE(Popup()->activeSelf());
    EXPECT_FALSE(saveLife->m_SafeGuard);

    for (int i = 0; i < 55 && !saveLife->m_SafeGuard; ++i) {
        context.Step(kFrame);
    }
    ASSERT_TRUE(saveLife->m_SafeGuard);
    auto* levelAnalytics = engine::GameObject::Create("analytics")->AddComponent<LevelAnalytics>();
    // The recorder is switched off, yet deathAds is expected to rise: the count does not depend on
    // isActive.
    levelAnalytics->isActive = false;
    saveLife->SaveLife();
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    EXPECT_FALSE(Popup()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The earlier SaveLife call, made before the guard was set, must not have been counted, or
    // this would be 2.
    EXPECT_EQ(rig->ui->adsCount, 1);
    EXPECT_EQ(levelAnalytics->deathAds, 1) << "the level's recorder counts the revive";

    // Opening again disarms the buttons.
    Popup()->SetActive(true);
    // No frame is stepped after the activation, so the guard has to be reset by the activation
    // itself; otherwise the old value would let a press through at once.
    EXPECT_FALSE(saveLife->m_SafeGuard);
}

TEST_F(DifficultyReviveTest, RefusingSpendsStartPowerUpsOrReturnsToTheMenu) {
    struct Case {
        bool noStartPowerUp;
        const char* scene;
        int resets, deaths;
    };
    // The two ways out of a refusal. With armor granted the power-up is spent, the level reloads
    // and no death is remembered; without one the menu loads and PlayerHasDied is true. The menu
    // case comes last because it leaves the level.
    for (const Case& c : {Case{false, "Level1Linear", 1, 0}, Case{true, "Menu", 0, 1}}) {
        if (!c.noStartPowerUp)
            PowerUp::Grant(PowerUp::Type::armor);
        OpenArmed();
        saveLife->DontSave();
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(PowerUp::armor(), 0) << "a retry never keeps them; " << c.scene;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("armorBonus"), 0) << c.scene;
        EXPECT_EQ(PowerUp::PlayerHasDied(), c.deaths == 1) << c.scene;
        // The load that DontSave asked for takes effect in this frame, so the scene name can be
        // read only after it.
        context.Step(kFrame);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene);
        if (std::string(c.scene) == "Menu") {
            break;
        }
        // The reload took the player with it; bring one back for the next case.
        engine::GameObject* playerObj = engine::GameObject::Create("Player");
        player = playerObj->AddComponent<FPSPlayer>();
        context.Step(kFrame);
    }
}

TEST_F(DifficultyReviveTest, FallsOfferTheContinuePopupAndKillEnemies) {
    engine::GameObject* volume = engine::GameObject::Create("Fall");
    auto* death = volume->AddComponent<Death>();
    auto* exitVolume = volume->AddComponent<KillOnExit>();
    context.Step(kFrame);

    engine::GameObject* enemy = engine::GameObject::Create("Soldier");
    enemy->SetTag("Enemy");
    auto* enemyCollider = enemy->AddComponent<engine::BoxCollider>();
    death->OnTriggerEnter(*enemyCollider); // "Die" needs no receiver
    EXPECT_FALSE(Popup()->activeSelf());

    death->OnTriggerEnter(*collider);
    EXPECT_TRUE(Popup()->activeSelf());
    EXPECT_TRUE(saveLife->m_FellDown);

    // Both results of the first volume are undone, so the checks after the player's exit prove
    // that KillOnExit sets them on its own.
    Popup()->SetActive(false);
    saveLife->m_FellDown = false;
    exitVolume->OnTriggerExit(*enemyCollider);
    EXPECT_FALSE(Popup()->activeSelf());
    exitVolume->OnTriggerExit(*collider);
    EXPECT_TRUE(Popup()->activeSelf());
    EXPECT_TRUE(saveLife->m_FellDown);

    // A continue after a fall clears the flag.
    engine::Time::SetTimeScale(0);
    // One frame more than in OpenArmed, which steps once before its loop; here the popup was
    // opened by the volume and no frame has passed since.
    for (int i = 0; i < 56 && !saveLife->m_SafeGuard; ++i) {
        context.Step(kFrame);
    }
    saveLife->SaveLife();
    EXPECT_FALSE(saveLife->m_FellDown);
}

TEST_F(DifficultyReviveTest, StarsLightUpToTheChosenDifficulty) {
    context.BeginConstruction();
    engine::GameObject* launch = engine::GameObject::Create("LaunchSettings");
    auto* difficulty = launch->AddComponent<DynamicDifficultyManager>();
    context.EndConstruction();
    context.ActivateTree(*launch);
    // Both sprites can share one small texture: the test compares sprite pointers, not pixels, so
    // they need only be separate objects.
    engine::Texture2D* texture = engine::Texture2D::Create(2, 2);
    engine::Ref<engine::Sprite> grey =
        engine::Sprite::Create(texture, engine::Rect(0, 0, 1, 1), {0.5f, 0.5f});
    engine::Ref<engine::Sprite> gold =
        engine::Sprite::Create(texture, engine::Rect(1, 1, 1, 1), {0.5f, 0.5f});
    ASSERT_TRUE(grey && gold);

    std::vector<StarHandleScript*> stars;
    for (int i = 0; i < 3; ++i) {
        context.BeginConstruction();
        engine::GameObject* obj = engine::GameObject::Create("Star");
        obj->AddComponent<engine::ui::Image>();
        auto* star = obj->AddComponent<StarHandleScript>();
        star->m_StarIndex = i;
        star->m_GreyStar = grey;
        star->m_GoldStar = gold;
        obj->SetActive(false);
        context.EndConstruction();
        context.ActivateTree(*obj);
        stars.push_back(star);
    }
    for (int choice = 0; choice < 3; ++choice) {
        difficulty->DifficultySelected(choice);
        for (int i = 0; i < 3; ++i) {
            // A star picks its sprite when it is activated; no frame is stepped before the check.
            // It is switched off again afterwards so that the next choice triggers a new
            // activation.
            stars[i]->gameObject()->SetActive(true);
            // Stars count from 0 like the choices: for choice 1 stars 0 and 1 are gold and star 2
            // is grey.
            EXPECT_EQ(stars[i]->m_ThisStar->sprite(), i <= choice ? gold.get() : grey.get())
                << choice << " " << i;
            stars[i]->gameObject()->SetActive(false);
        }
    }
}

TEST_F(DifficultyReviveTest, LevelCompletePanelButtons) {
    // One stack slot of the interstitial cascade that records the placement it is asked for.
    std::vector<std::string> ads;
    AdCentral::Model& slots = AdCentral::model();
    // With no cascade steps and a single slot at position 0, the request goes to the recording
    // function, which returns true to report the ad as shown.
    slots.cascadeCount = 0;
    slots.tenSlotCount = 1;
    slots.currentTenSlot = 0;
    slots.m_AdSlotName = {"Test"};
    slots.m_AdSlotFunction = {[&](const std::string& placement, bool) {
        ads.push_back(placement);
        return true;
    }};
    auto* panel =
        ui_test::Child(rig->root, "LevelCompletePanel")->AddComponent<CompletedLevelScript>();
    context.Step(kFrame);
    EXPECT_EQ(panel->managerUI.get(), rig->ui);
    panel->GameTrailer();
    EXPECT_EQ(ads, (std::vector<std::string>{"Ad4Trailers"}));

    // Stopped on purpose, so that the check after TryAgain shows the button itself restarts the
    // clock.
    engine::Time::SetTimeScale(0);
    panel->TryAgain();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    context.Step(kFrame);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level1Linear");
    // The reload brought the level's own launch settings; this case is about a level without.
    for (LaunchController* launch : engine::FindObjectsOfType<LaunchController>(true)) {
        engine::DestroyImmediate(launch->gameObject());
    }

    // Without a launch settings object no further level is known: back to the menu.
    panel->NextLevel();
    context.Step(kFrame);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    AdCentral::model() = {}; // its slot refers to this test's locals
}

} // namespace
} // namespace game
