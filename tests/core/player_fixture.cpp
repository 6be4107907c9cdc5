/*
 * Builds the scene that the player tests run in and reads back what its interface shows. The
 * constructor works in a fixed order: scene, locator, interface, optional level clock and fade
 * template, then the player's tree, which is assembled first and activated at the end. Nothing is
 * stepped here, so a test can still change fields before its first frame. The small readers at the
 * end keep the tests away from the layout of the interface.
 */
#include "tests/core/player_fixture.h"

#include <gtest/gtest.h>

#include "core/fps_rigid_body_walker.h"
#include "core/game_camera.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/level_load_fade.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/render/camera.h"
#include "flow/time_manager.h"

namespace game::player_test {

// Registers both receivers under their text names, so that a message sent by name can find them.
TESSERA_REFLECT(FakeUsable) {
    t.Operation("PickUpItem", &FakeUsable::PickUpItem);
    t.Operation("ActivateObject", &FakeUsable::ActivateObject);
}

namespace {

template <class T>
T* AddSwitchedOff(engine::GameObject& obj) {
    // Disabled straight after being added and before the tree is activated, so that it does not
    // overwrite the values a test puts in its fields.
    T* component = obj.AddComponent<T>();
    component->SetEnabled(false);
    return component;
}

} // namespace

PlayerRig::PlayerRig(engine::Context& ctx, const RigOptions& options) : context(ctx) {
    // The name matters beyond this line: the player derives its level entry and time limit from
    // it.
    context.SetActiveScene(context.CreateScene(options.sceneName));
    engine::GameObject::Create("Locator")->AddComponent<Locator>();
    hud.emplace(context);
    ui = hud->ui;
    ui->adsCount = 3;
    ui->saveMe = ui_test::Child(hud->root, "SaveMe", false)->AddComponent<engine::ui::Image>();
    ui->SerchForm = ui_test::Child(hud->root, "SearchForm", false);
    ui->SuccessForm = ui_test::Child(hud->root, "SuccessForm", false);
    // Both tap parts start hidden, so a true TapShown means that something switched them on during
    // the test.
    hud->hud->_normal.tapIcon->gameObject()->SetActive(false);
    hud->hud->_normal.tapLabel->gameObject()->SetActive(false);
    // A sprite of its own lets a test compare pointers to tell that the reticle shows this
    // picture.
    hud->hud->_normal.tapSprite =
        SpCreat::CreatSprite(engine::Texture2D::Create(4, 4)); // the pick-up reticle
    if (options.timeManager) {
        clock = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        clock->m_MinutesToBeat = options.minutesToBeat;
        clock->m_SecondsToBeat = options.secondsToBeat;
        clock->m_LevelIndex = -1; // so that a level index the player writes shows
    }

    // The template is not counted by FindObjectsOfType: after Start the tests find exactly one
    // fade, the player's instance.
    fadeTemplate = context.CreateTemplateObject("LevelLoadFade");
    fadeTemplate->AddComponent<LevelLoadFade>();

    // Parents, components and fields are all set before ActivateTree below. Activating earlier
    // would let the player wake without its weapon holder or fade template.
    context.BeginConstruction();
    engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
    engine::GameObject* look = engine::GameObject::Create("Look");
    look->transform()->SetParent(playerObj->transform(), false);
    camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetParent(look->transform(), false);
    camera->AddComponent<engine::Camera>();

    input = AddSwitchedOff<InputControl>(*playerObj);
    // Without these options the sights and walker pointers stay null, so a test that touches them
    // has to ask for them.
    if (options.sights)
        sights = AddSwitchedOff<Ironsights>(*playerObj);
    if (options.walker)
        walker = AddSwitchedOff<FPSRigidBodyWalker>(*playerObj);

    engine::GameObject* holder = engine::GameObject::Create("Weapons");
    holder->transform()->SetParent(camera->transform(), false);
    weapons = AddSwitchedOff<PlayerWeapons>(*holder);
    engine::GameObject* gun = engine::GameObject::Create("Gun");
    gun->transform()->SetParent(holder->transform(), false);
    weapon = AddSwitchedOff<Weapon>(*gun);
    weapons->activeWeapon = weapon;

    // Added last, when the input, sights, walker and weapons it works with are already in the
    // tree.
    player = playerObj->AddComponent<FPSPlayer>();
    player->weaponObj = holder;
    player->levelLoadFadeObj = fadeTemplate;
    player->showHelpText = false;
    context.EndConstruction();
    context.ActivateTree(*playerObj);
}

void PlayerRig::Run(float seconds) {
    // The seconds are real time. At a time scale of 0.15, Run(0.5f) covers just 0.075 s of game
    // time.
    context.StepSeconds(seconds, 0.02);
}

std::string PlayerRig::HealthText() const {
    return hud->info->m_HealthText->text();
}
engine::Color PlayerRig::HealthColor() const {
    return hud->info->m_HealthText->color();
}
float PlayerRig::HealthBar() const {
    return ui->m_HealthBar->value();
}
bool PlayerRig::SaveMeShown() const {
    return ui->saveMe->gameObject()->activeSelf();
}
std::string PlayerRig::TimerText() const {
    // Still empty after Start when the rig has no TimeManager, as the player then writes no time.
    return hud->info->m_TimerText->text();
}
engine::Color PlayerRig::TimerColor() const {
    return hud->info->m_TimerText->color();
}
std::string PlayerRig::ShieldText() const {
    return hud->shieldText->text();
}
bool PlayerRig::CrosshairShown() const {
    return hud->hud->crosshairs()->gameObject()->activeSelf();
}
bool PlayerRig::TapShown() const {
    return hud->hud->tapIcon()->gameObject()->activeSelf();
}
engine::Sprite* PlayerRig::TapSprite() const {
    return hud->hud->tapIcon()->sprite();
}
bool PlayerRig::SearchShown() const {
    return ui->SerchForm->activeSelf();
}
bool PlayerRig::SuccessShown() const {
    return ui->SuccessForm->activeSelf();
}

} // namespace game::player_test
