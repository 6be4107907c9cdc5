#pragma once
// A player rig for the vitals tests: the registry, a main camera, the player with its input,
// sights and walker (their own behaviour switched off: the tests set their fields), a weapon
// holder with one weapon, the fade template, the interface root with its HUD record and text
// registry, the level's TimeManager, and stand-ins for the start power-ups.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "tests/flow/ui_rig.h"

namespace game {
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PlayerWeapons;
class TimeManager;
class Weapon;
} // namespace game

namespace game::player_test {

// A "Usable" object's receiver: records the messages the use ray sends, in order.
class FakeUsable : public engine::Behaviour {
    TESSERA_TYPE(FakeUsable, engine::Behaviour)
public:
    std::vector<std::string> received;
    void PickUpItem() { received.push_back("PickUpItem"); }
    void ActivateObject() { received.push_back("ActivateObject"); }
};

struct RigOptions {
    bool walker = false;
    bool sights = false;
    std::string sceneName = "Level1";
    std::vector<int> minutesToBeat{5, 6, 7};
    std::vector<int> secondsToBeat{10, 20, 30};
    bool timeManager = true;
};

struct PlayerRig {
    explicit PlayerRig(engine::Context& context, const RigOptions& options = {});

    // The player's Start runs in the first step.
    void Start() { context.Step(0.02); }
    // Steps frames of 0.02 s of real time for `seconds`.
    void Run(float seconds);

    // What the interface shows.
    std::string HealthText() const;
    engine::Color HealthColor() const;
    float HealthBar() const; // 0..1
    bool SaveMeShown() const;
    std::string TimerText() const;
    engine::Color TimerColor() const;
    std::string ShieldText() const;
    bool CrosshairShown() const;
    bool TapShown() const;
    engine::Sprite* TapSprite() const;
    bool SearchShown() const;
    bool SuccessShown() const;

    engine::Context& context;
    std::optional<ui_test::UIRig> hud; // made after the level's scene
    UIManager* ui = nullptr;
    TimeManager* clock = nullptr; // the level's records; null without a TimeManager
    FPSPlayer* player = nullptr;
    InputControl* input = nullptr;
    Ironsights* sights = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    PlayerWeapons* weapons = nullptr;
    Weapon* weapon = nullptr;
    engine::GameObject* camera = nullptr;
    engine::GameObject* fadeTemplate = nullptr;
};

} // namespace game::player_test
