#pragma once
// A player rig for the vitals tests: the registry, a main camera, the player with its input,
// sights and walker (their own behaviour switched off: the tests set their fields), a weapon
// holder with one weapon, the fade template, and FPSPlayerHooks that record what the player
// tells the interface.

#include <optional>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace game {
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PlayerWeapons;
class Weapon;
} // namespace game

namespace game::player_test {

// Stands in for the UI root and the HUD records of the later folders.
class FakeUI : public engine::Behaviour {
    TESSERA_TYPE(FakeUI, engine::Behaviour)
public:
    int adsCount = 3;
    int saveMeShown = 0;
    std::vector<std::string> healthTexts;
    std::vector<engine::Color> healthColors;
    std::vector<int> healthBar;
    std::vector<int> shieldTexts;
    std::vector<bool> panel;
    std::vector<std::string> timerTexts;
    std::vector<engine::Color> timerColors;
    std::vector<int> levelIndex;
    std::vector<bool> crosshair;
    std::vector<bool> tapShown;
    std::vector<engine::Sprite*> tapSprites;
    engine::Sprite* tap = nullptr; // what the tapSprite hook hands out
    int successShown = 0;
    int searchShown = 0;
    int noPowerUp = 0;
    int armor = 0;
};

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

    engine::Context& context;
    FakeUI* ui = nullptr;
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
