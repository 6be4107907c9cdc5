#include "tests/core/player_fixture.h"

#include <gtest/gtest.h>

#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/level_load_fade.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/render/camera.h"

namespace game::player_test {

TESSERA_REFLECT(FakeUI) {}
TESSERA_REFLECT(FakeUsable) {
    t.Operation("PickUpItem", &FakeUsable::PickUpItem);
    t.Operation("ActivateObject", &FakeUsable::ActivateObject);
}

namespace {

template <class T>
T* AddSwitchedOff(engine::GameObject& obj) {
    T* component = obj.AddComponent<T>();
    component->SetEnabled(false);
    return component;
}

std::optional<int> Entry(const std::vector<int>& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size()))
        return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

void HookUp(FakeUI* ui, const RigOptions& options) {
    FPSPlayerHooks& hooks = FPSPlayerHooks::Hooks();
    const engine::Ref<FakeUI> fake(ui);
    hooks.findUIManager = [fake] { return engine::Ref<engine::Component>(fake.get()); };
    hooks.findGamePlayUI = hooks.findUIManager;
    hooks.getAdsCount = [](engine::Component& c) { return static_cast<FakeUI&>(c).adsCount; };
    hooks.setAdsCount = [](engine::Component& c, int n) { static_cast<FakeUI&>(c).adsCount = n; };
    hooks.showSaveMe = [](engine::Component& c) { ++static_cast<FakeUI&>(c).saveMeShown; };
    hooks.setHealth = [](engine::Component& c, int health, int maximum) {
        static_cast<FakeUI&>(c).healthBar.push_back(health);
        EXPECT_EQ(maximum, 100);
    };
    hooks.setHealthText = [fake](const std::string& text, const engine::Color& color) {
        fake->healthTexts.push_back(text);
        fake->healthColors.push_back(color);
    };
    hooks.setInvulnerabilityPanelStatus = [](engine::Component& c, bool shown) {
        static_cast<FakeUI&>(c).panel.push_back(shown);
    };
    hooks.updateInvulnerabilityShieldText = [](engine::Component& c, int count) {
        static_cast<FakeUI&>(c).shieldTexts.push_back(count);
    };
    hooks.setTimerText = [fake](const std::string& text) { fake->timerTexts.push_back(text); };
    hooks.setTimerTextColor = [fake](const engine::Color& c) { fake->timerColors.push_back(c); };
    hooks.setCrosshair = [](engine::Component& c, bool shown) {
        static_cast<FakeUI&>(c).crosshair.push_back(shown);
    };
    hooks.setTapElement = [](engine::Component& c, bool tap, bool label, engine::Sprite* sprite) {
        auto& fakeUI = static_cast<FakeUI&>(c);
        EXPECT_EQ(tap, label);
        fakeUI.tapShown.push_back(tap);
        fakeUI.tapSprites.push_back(sprite);
    };
    hooks.tapSprite = [](engine::Component& c) { return static_cast<FakeUI&>(c).tap; };
    hooks.showSuccessForm = [](engine::Component& c) { ++static_cast<FakeUI&>(c).successShown; };
    hooks.showSearchForm = [](engine::Component& c) { ++static_cast<FakeUI&>(c).searchShown; };
    hooks.armorPowerUp = [fake] { return fake->armor; };
    hooks.noPowerUp = [fake] { ++fake->noPowerUp; };
    if (options.timeManager)
        hooks.findTimeManager = hooks.findUIManager;
    hooks.setLevelIndex = [](engine::Component& c, int index) {
        static_cast<FakeUI&>(c).levelIndex.push_back(index);
    };
    const std::vector<int> minutes = options.minutesToBeat;
    const std::vector<int> seconds = options.secondsToBeat;
    hooks.minutesToBeat = [minutes](engine::Component&, int i) { return Entry(minutes, i); };
    hooks.secondsToBeat = [seconds](engine::Component&, int i) { return Entry(seconds, i); };
}

} // namespace

PlayerRig::PlayerRig(engine::Context& ctx, const RigOptions& options) : context(ctx) {
    context.SetActiveScene(context.CreateScene(options.sceneName));
    engine::GameObject::Create("Locator")->AddComponent<Locator>();
    ui = engine::GameObject::Create("UI")->AddComponent<FakeUI>();
    HookUp(ui, options);

    fadeTemplate = context.CreateTemplateObject("LevelLoadFade");
    fadeTemplate->AddComponent<LevelLoadFade>();

    context.BeginConstruction();
    engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
    engine::GameObject* look = engine::GameObject::Create("Look");
    look->transform()->SetParent(playerObj->transform(), false);
    camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetParent(look->transform(), false);
    camera->AddComponent<engine::Camera>();

    input = AddSwitchedOff<InputControl>(*playerObj);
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

    player = playerObj->AddComponent<FPSPlayer>();
    player->weaponObj = holder;
    player->levelLoadFadeObj = fadeTemplate;
    player->showHelpText = false;
    context.EndConstruction();
    context.ActivateTree(*playerObj);
}

void PlayerRig::Run(float seconds) {
    context.StepSeconds(seconds, 0.02);
}

} // namespace game::player_test
