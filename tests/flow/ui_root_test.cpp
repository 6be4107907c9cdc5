/*
 * Checks the interface root together with the gameplay code that talks to it. Most tests build a
 * UIRig, call the manager or a scene-load handler directly, and read the result from sliders,
 * canvases, texts and the stored preferences. Others create a player, a rocket launcher or a head
 * target and step the context once, so that these find the root and take their widgets from it.
 * The singletons and the preference store are shared state, so tests that replace a root first
 * destroy the old one and step.
 */
#include <gtest/gtest.h>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/head_shot.h"
#include "core/input_control.h"
#include "core/launch_controller.h"
#include "core/level_load_fade.h"
#include "core/player_weapons.h"
#include "core/rocket_launcher.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/render/camera.h"
#include "flow/tutorial_manager.h"
#include "tests/flow/ui_rig.h"

namespace game::ui_test {
namespace {

// Console logging is switched off around each test and restored afterwards, since many paths here
// log on purpose. Tests that care about a message use LogCapture instead.
class UIRootTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The test framework builds a new fixture for each test, so each one starts with its own
    // context and no leftover objects.
    engine::Context context;
};

// Creates a launch controller that believes the build holds the given number of levels. The count
// must be in place before the controller awakes, hence the construction block.
LaunchController* MakeLaunch(int levels) {
    engine::Context::Current().BeginConstruction();
    engine::GameObject* obj = engine::GameObject::Create("Launch");
    auto* launch = obj->AddComponent<LaunchController>();
    engine::NoRefs noRefs;
    std::string error;
    const engine::TypeInfo& type = LaunchController::StaticType();
    const engine::FieldInfo* field = type.FindField("_levels");
    // The field is written by name through the type's reflection data. If "_levels" were renamed,
    // the null check stops the call and the expectation fails instead of crashing.
    EXPECT_TRUE(field && field->Set(type.SelfOf(*launch, *field), levels, noRefs, error)) << error;
    engine::Context::Current().EndConstruction();
    engine::Context::Current().ActivateTree(*obj);
    return launch;
}

TEST_F(UIRootTest, FirstStartStoresDefaultSensitivitiesAndLaterStartsKeepThem) {
    UIRig rig(context);
    // These values come from the manager's first start alone: the test has written nothing to the
    // store yet.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTime"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Movement"), 10);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Camera"), 10);
    EXPECT_FLOAT_EQ(rig.ui->m_CameraSlider->value(), 10);
    EXPECT_FLOAT_EQ(rig.ui->m_MovementSlider->value(), 10);

    // A later start (the same store): the player's own settings stay.
    engine::Destroy(rig.root);
    // The step completes the destruction. Without it the next rig could meet the old root still in
    // its slot and remove itself as a duplicate.
    context.Step(0.02);
    engine::PlayerPrefs::SetInt("Camera", 4);
    UIRig again(context);
    EXPECT_EQ(UIManager::instance(), again.ui);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Camera"), 4);
    // A later start does not copy the stored value into the slider, which still reads 0.
    // InitSensitivity does that, bringing in the stored 4.
    EXPECT_FLOAT_EQ(again.ui->m_CameraSlider->value(), 0);
    again.ui->InitSensitivity();
    EXPECT_FLOAT_EQ(again.ui->m_CameraSlider->value(), 4);
}

// Two readings of one slider are kept apart here. The store gets the whole part, so 7.9 becomes 7
// and 13.5 becomes 13, while the factor is the live slider value over 10, so 7.9 gives 0.79.
// Storing must not snap the slider back to the whole number.
TEST_F(UIRootTest, SlidersStoreWholeNumbersButTheFactorReadsTheSlider) {
    UIRig rig(context);
    rig.ui->m_CameraSlider->SetValue(7.9f);
    rig.ui->CameraChange();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Camera"), 7);
    EXPECT_NEAR(rig.ui->GetCameraSensitivity(), 0.79f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.ui->m_CameraSlider->value(), 7.9f);
    rig.ui->m_MovementSlider->SetValue(13.5f);
    rig.ui->MovementChange();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Movement"), 13);
    rig.ui->RestoreDefaults();
    EXPECT_FLOAT_EQ(rig.ui->m_CameraSlider->value(), 10);
    EXPECT_FLOAT_EQ(rig.ui->m_MovementSlider->value(), 10);
    // The input layer reads the same slider.
    EXPECT_NEAR(TouchCameraSensitivity(), 1.0f, 1e-5f);
}

// Each bar shows current / maximum: 50 of 100 gives 0.5, and 120 of 100 stops at the full bar, 1.
// With a maximum of 0 there is no fraction to show, so the bar reads 0 even when the current value
// is negative.
TEST_F(UIRootTest, BarsShowTheirFractionsAndAZeroMaximumShowsEmpty) {
    UIRig rig(context);
    struct Case {
        int current, maximum;
        float bar;
    };
    for (const Case& c :
         {Case{120, 100, 1}, Case{50, 100, 0.5f}, Case{0, 100, 0}, Case{0, 0, 0}, Case{-5, 0, 0}}) {
        rig.ui->SetHealth(c.current, c.maximum);
        EXPECT_FLOAT_EQ(rig.ui->m_HealthBar->value(), c.bar) << c.current << "/" << c.maximum;
    }
    rig.ui->SetAmmo(15, 30);
    EXPECT_FLOAT_EQ(rig.ui->m_AmmoBar->value(), 0.5f);
    rig.ui->SetAmmo(3, 0); // mended: no division by zero
    EXPECT_FLOAT_EQ(rig.ui->m_AmmoBar->value(), 0);
    rig.ui->SetStamina(25, 100);
    EXPECT_FLOAT_EQ(rig.ui->m_StaminaBar->value(), 0.25f);
    rig.ui->SetStamina(25, 0);
    EXPECT_FLOAT_EQ(rig.ui->m_StaminaBar->value(), 0);
}

TEST_F(UIRootTest, ASecondRootRemovesItselfAndTheFirstKeepsTheSlots) {
    UIRig rig(context);
    // Marks the first root, so that the check after the step shows its state was neither reset nor
    // replaced.
    rig.ui->adsCount = 2;
    // The copy is built without its own text registry, so the root and its HUD record are what is
    // duplicated here.
    UIRig copy(context, false);
    EXPECT_EQ(UIManager::instance(), rig.ui);
    // The copy is switched off as soon as it awakes, before any step has run. After the step
    // below, its pointers are no longer touched.
    EXPECT_FALSE(copy.root->activeSelf());
    context.Step(0.02);
    EXPECT_EQ(Locator::Get<UIManager>(), rig.ui);
    EXPECT_EQ(Locator::Get<UIGamePlay>(), rig.hud);
    EXPECT_EQ(rig.ui->adsCount, 2);
    // The copy's HUD record went with it; the first record stays the one the player reaches.
    EXPECT_EQ(UIGamePlay::Instance(), rig.hud);
    // A value of 15 gives 1.5. The copy's slider was left at 0, so reading the wrong root would
    // show up as a different factor.
    rig.ui->m_CameraSlider->SetValue(15);
    EXPECT_NEAR(TouchCameraSensitivity(), 1.5f, 1e-5f) << "the input layer reads the first root";
}

// The scene name decides which canvases show. With six levels in the build, "Level3" counts as a
// level and "Level7" does not; names with a mode suffix are left alone as well.
TEST_F(UIRootTest, ScenesSwitchTheCanvasesByName) {
    UIRig rig(context);
    MakeLaunch(6);
    // Renames the active scene and calls the load handler by hand, so no scene is loaded and the
    // same root lives through all the changes.
    auto enter = [&](const char* name) {
        context.activeScene().SetName(name);
        rig.ui->OnSceneLoaded(context.activeScene(), engine::LoadSceneMode::Single);
    };
    // Not a level of the build, or a mode scene: nothing changes.
    for (const char* name : {"Level7", "Level1_Horde_Woods", "Level1SniperDefence"}) {
        enter(name);
        EXPECT_FALSE(rig.ui->m_GamePlayCanvas->activeSelf()) << name;
        EXPECT_TRUE(rig.ui->m_MenuCanvas->activeSelf()) << name;
    }
    // The rig starts with this canvas hidden. Opening it first makes the later check prove that
    // entering a level closes it.
    rig.ui->m_PowerUpCanvas->SetActive(true);
    enter("Level3");
    EXPECT_TRUE(rig.ui->m_GamePlayCanvas->activeSelf());
    EXPECT_FALSE(rig.ui->m_PowerUpCanvas->activeSelf());
    // The tap hints start visible and the crosshairs hidden in the rig, so these three checks each
    // see a real change.
    EXPECT_FALSE(rig.hud->tapIcon()->gameObject()->activeSelf());
    EXPECT_FALSE(rig.hud->tapLabel()->gameObject()->activeSelf());
    EXPECT_TRUE(rig.hud->crosshairs()->gameObject()->activeSelf());
    EXPECT_FALSE(rig.ui->invulnerabilityPanel->activeSelf());

    enter("Menu");
    EXPECT_TRUE(rig.ui->m_MenuCanvas->activeSelf());
    EXPECT_FALSE(rig.ui->m_GamePlayCanvas->activeSelf());
    EXPECT_FALSE(rig.ui->m_PowerUpCanvas->activeSelf());

    enter("LevelSelect"); // no loading screen up: the power-up screen opens at once
    EXPECT_FALSE(rig.ui->m_MenuCanvas->activeSelf());
    EXPECT_TRUE(rig.ui->m_PowerUpCanvas->activeSelf());
    EXPECT_TRUE(rig.powerUpPanel->activeSelf());
}

TEST_F(UIRootTest, LevelSelectUnderTheLoadingScreenOpensThePowerUpsWhenItCloses) {
    UIRig rig(context);
    // The loading screen has to be up before the handler runs, because the handler decides then
    // whether to open the power-ups or wait.
    rig.loading->gameObject()->SetActive(true);
    context.activeScene().SetName("LevelSelect");
    rig.ui->OnSceneLoaded(context.activeScene(), engine::LoadSceneMode::Single);
    EXPECT_FALSE(rig.ui->m_PowerUpCanvas->activeSelf());
    // Hiding the loading screen is itself the trigger: both objects are on right after this call,
    // with no step between.
    rig.loading->gameObject()->SetActive(false);
    EXPECT_TRUE(rig.ui->m_PowerUpCanvas->activeSelf());
    EXPECT_TRUE(rig.powerUpPanel->activeSelf());
}

// The return flag is used up by the first check. SetReturnFromLevel(1) opens the popup, then both
// the field and the stored key go back to 0, so a later visit to the menu does not open it again.
TEST_F(UIRootTest, ReturningFromALevelShowsTheModeSelectOnce) {
    UIRig rig(context);
    engine::LogCapture capture;
    engine::PlayerPrefs::SetInt("ReturnToMenuFromLevelFinished", 1);
    EXPECT_EQ(rig.ui->GetReturnFromWhereState(), 1);
    rig.ui->SetReturnFromLevel(1);
    EXPECT_TRUE(capture.Contains("Is returning from level? 1"));
    EXPECT_TRUE(rig.ui->modeSelectPopup->activeSelf());
    EXPECT_EQ(rig.ui->returnFromLevel, 0);
    EXPECT_EQ(rig.ui->GetReturnFromWhereState(), 0);
    // Closed by hand, so that the second check can show it stays closed.
    rig.ui->modeSelectPopup->SetActive(false);
    rig.ui->CheckIfReturningFromLevel();
    EXPECT_TRUE(capture.Contains("Is returning from level? 0"));
    EXPECT_FALSE(rig.ui->modeSelectPopup->activeSelf());
    // A missing key reads as 0, the same as not returning from a level.
    engine::PlayerPrefs::DeleteKey("ReturnToMenuFromLevelFinished");
    EXPECT_EQ(rig.ui->GetReturnFromWhereState(), 0);
}

TEST_F(UIRootTest, TheShieldPanelStartsHiddenWithItsCountText) {
    UIRig rig(context);
    EXPECT_EQ(rig.ui->invulnerabilityCountText.get(), rig.shieldText);
    EXPECT_FALSE(rig.ui->invulnerabilityPanel->activeSelf());
    rig.ui->SetInvulnerabilityPanelStatus(true);
    EXPECT_TRUE(rig.ui->invulnerabilityPanel->activeSelf());
    rig.ui->UpdateInvulnerabilityShieldText("3");
    EXPECT_EQ(rig.shieldText->text(), "3");
    rig.ui->SetInvulnerabilityPanelStatus(false); // no animator: stays up, no failure
    rig.ui->DisableInvulnerabilityPanelEvent();
    EXPECT_FALSE(rig.ui->invulnerabilityPanel->activeSelf());
}

// Adds a component and disables it at once. Inside a construction block this happens before the
// component awakes, so it is present for lookups while its own updates stay out of the test.
template <class T>
T* AddSwitchedOff(engine::GameObject& obj) {
    T* component = obj.AddComponent<T>();
    component->SetEnabled(false);
    return component;
}

// A player as the level holds it, with its own input, walker and weapons switched off.
FPSPlayer* MakePlayer(engine::Context& context) {
    // The fade is made as a template, outside the player's tree, because the player keeps it as an
    // object to use later.
    engine::GameObject* fade = context.CreateTemplateObject("LevelLoadFade");
    fade->AddComponent<LevelLoadFade>();
    context.BeginConstruction();
    engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    // The camera carries the main camera tag and sits under the player, with the weapon holder and
    // gun below it. This makes one tree of the whole setup.
    camera->SetTag("MainCamera");
    camera->transform()->SetParent(playerObj->transform(), false);
    camera->AddComponent<engine::Camera>();
    AddSwitchedOff<InputControl>(*playerObj);
    engine::GameObject* holder = engine::GameObject::Create("Weapons");
    holder->transform()->SetParent(camera->transform(), false);
    auto* weapons = AddSwitchedOff<PlayerWeapons>(*holder);
    engine::GameObject* gun = engine::GameObject::Create("Gun");
    gun->transform()->SetParent(holder->transform(), false);
    weapons->activeWeapon = AddSwitchedOff<Weapon>(*gun);
    auto* player = playerObj->AddComponent<FPSPlayer>();
    player->weaponObj = holder;
    player->levelLoadFadeObj = fade;
    player->showHelpText = false;
    context.EndConstruction();
    // Activating the player is enough, since the camera, holder and gun are its descendants.
    context.ActivateTree(*playerObj);
    return player;
}

// Follows damage from the player through the root to both displays. From 100 points, a hit of 30
// leaves 70, so the bar reads 0.7 and the text 70; a further 50 leaves 20, and the text is then
// red.
TEST_F(UIRootTest, PlayerDamageReachesTheHealthBarAndTheHealthText) {
    // The scene gets its level name before the rig and the player exist, so both awake in a scene
    // called "Level1".
    context.SetActiveScene(context.CreateScene("Level1"));
    UIRig rig(context);
    FPSPlayer* player = MakePlayer(context);
    context.Step(0.02);
    ASSERT_EQ(player->managerUI.get(), rig.ui);
    ASSERT_EQ(player->gamePlayUI.get(), rig.hud);
    player->ApplyDamage(30);
    EXPECT_FLOAT_EQ(rig.ui->m_HealthBar->value(), 0.7f);
    EXPECT_EQ(rig.info->m_HealthText->text(), "血量: 70");
    player->ApplyDamage(50);
    EXPECT_EQ(rig.info->m_HealthText->text(), "血量: 20");
    EXPECT_EQ(rig.info->m_HealthText->color(), (engine::Color{1, 0, 0, 1}));
}

TEST_F(UIRootTest, RocketsAndHeadsTakeTheirWidgetsFromTheRoot) {
    UIRig rig(context);
    // The rig leaves these three widgets unset. They are added before the launcher exists, because
    // the launcher takes them from the root when it starts.
    rig.ui->rocketText = Child(rig.root, "Rockets")->AddComponent<engine::ui::Text>();
    rig.ui->EarnRocketButton = Child(rig.root, "EarnRockets");
    rig.ui->ShootRocketButton = Child(rig.root, "ShootRocket", false);
    auto* launcher = engine::GameObject::Create("Launcher")->AddComponent<RocketLauncher>();
    auto* head = engine::GameObject::Create("Head")->AddComponent<HeadShot>();
    context.Step(0.02);
    EXPECT_EQ(launcher->managerUI.get(), rig.ui);
    EXPECT_EQ(launcher->ammoText.get(), rig.ui->rocketText.get());
    // With rockets left the launcher offers the fire button, not the rewarded refill.
    EXPECT_TRUE(rig.ui->ShootRocketButton->activeSelf());
    EXPECT_FALSE(rig.ui->EarnRocketButton->activeSelf());
    EXPECT_EQ(head->headShotCanvas.get(), rig.ui->m_HeadshotCanvas.get());
    head->Hit();
    EXPECT_TRUE(rig.ui->m_HeadshotCanvas->activeSelf());
}

// Code that uses the interface must keep working when there is none. The sensitivity then comes
// from the store, where 5 gives 0.5, and the player keeps empty references and still takes damage.
TEST_F(UIRootTest, WithoutTheInterfaceThePlayerAndTheInputFallBack) {
    {
        UIRig rig(context);
        // Leaving the block would not remove the objects, so both trees are destroyed by hand. The
        // step finishes this before the singletons are read.
        engine::Destroy(rig.root);
        engine::Destroy(rig.info->gameObject());
        context.Step(0.02);
    }
    EXPECT_EQ(UIManager::instance(), nullptr);
    EXPECT_EQ(UIGamePlay::Instance(), nullptr);
    EXPECT_EQ(UIInformationManager::Instance(), nullptr);
    EXPECT_FALSE(UIGamePlay::HudJoystick());
    engine::PlayerPrefs::SetInt("Camera", 5);
    EXPECT_NEAR(TouchCameraSensitivity(), 0.5f, 1e-5f) << "the stored setting serves instead";

    context.SetActiveScene(context.CreateScene("Level1"));
    FPSPlayer* player = MakePlayer(context);
    context.Step(0.02);
    EXPECT_FALSE(player->managerUI);
    EXPECT_FALSE(player->gamePlayUI);
    player->ApplyDamage(100); // the lethal hit, with no popup to open
    EXPECT_EQ(player->hitPoints, 0);
}

// Unlike the root, a second text registry neither replaces the first nor removes itself: it stays
// active but does not become the instance, even once the first is gone.
TEST_F(UIRootTest, TheHudTextRegistryKeepsTheFirstAndHidesTheSkipButtonOnLoads) {
    UIRig rig(context);
    rig.info->SkipTutorialButton = Child(rig.info->gameObject(), "Skip");
    auto* later = engine::GameObject::Create("Later")->AddComponent<UIInformationManager>();
    EXPECT_EQ(UIInformationManager::Instance(), rig.info);
    rig.info->OnSceneLoaded(context.activeScene(), engine::LoadSceneMode::Single);
    EXPECT_FALSE(rig.info->SkipTutorialButton->activeSelf());

    rig.info->SkipTutorial(); // no tutorial manager: nothing happens

    // The first goes; the later one does not take over.
    engine::Destroy(rig.info->gameObject());
    context.Step(0.02);
    EXPECT_EQ(UIInformationManager::Instance(), nullptr);
    EXPECT_TRUE(later->gameObject()->activeSelf());

    // With a tutorial running the button skips it.
    auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    // The later registry is not the instance, yet its button still works, because SkipTutorial
    // looks for the running tutorial and not for the registered HUD text.
    later->SkipTutorial();
    EXPECT_TRUE(tutorial->skipped);
}

} // namespace
} // namespace game::ui_test
