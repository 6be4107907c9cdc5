#pragma once
// A player rig for the weapon's upkeep tests: a registry, a main camera, and a player and weapon
// holder whose objects stay inactive, so their own behaviour never runs and each test drives
// their public state by hand. Only the weapon under test is live.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"

namespace game {

// Reaches the flight state that the fire cycle keeps and OnDisable must end.
struct WeaponUpkeepProbe {
    static engine::Ref<engine::GameObject>& FlyingBullet(Weapon& weapon) {
        return weapon.flyingBullet_;
    }
};

namespace weapon_upkeep_test {

constexpr double kFrame = 0.02;

class WeaponRig : public ::testing::Test {
protected:
    WeaponRig() {
        engine::SetConsoleLogging(false);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();

        engine::GameObject* cameraObj = engine::GameObject::Create("Main Camera");
        cameraObj->SetTag("MainCamera");
        cameraObj->AddComponent<engine::Camera>();
        cameraAnimation = cameraObj->AddComponent<engine::Animation>();

        engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
        playerObj->SetActive(false);
        player = playerObj->AddComponent<FPSPlayer>();
        walker = playerObj->AddComponent<FPSRigidBodyWalker>();
        sights = playerObj->AddComponent<Ironsights>();
        input = playerObj->AddComponent<InputControl>();

        engine::GameObject* holderObj = engine::GameObject::Create("Weapons");
        holderObj->SetActive(false);
        holder = holderObj->AddComponent<PlayerWeapons>();
        holderObj->AddComponent<engine::AudioSource>();
        holderObj->AddComponent<engine::AudioSource>();
        player->weaponManager = holder;

        Locator::Add(player, false);
        Locator::Add(holder, false);
    }

    ~WeaponRig() override { engine::SetConsoleLogging(true); }

    // A live weapon whose scene fields are set by `configure` before it wakes; it starts in the
    // first frame.
    Weapon* MakeWeapon(const std::function<void(Weapon&)>& configure = {},
                       const std::string& name = "MP5") {
        context.BeginConstruction();
        engine::GameObject* obj = engine::GameObject::Create(name);
        Weapon* weapon = obj->AddComponent<Weapon>();
        if (configure) {
            configure(*weapon);
        }
        context.EndConstruction();
        context.ActivateTree(*obj);
        return weapon;
    }

    // A weapon mesh with the states the reload plays, so animation speeds can be read.
    engine::Animation* AddWeaponMesh(Weapon& weapon) {
        engine::GameObject* mesh = engine::GameObject::Create("Mesh");
        auto* animation = mesh->AddComponent<engine::Animation>();
        for (const char* state : {"Fire", "Reload", "Ready", "Neutral"}) {
            engine::AnimationClip* clip = engine::AnimationClip::Create(state);
            clip->SetLength(1);
            animation->AddClip(clip, state);
        }
        weapon.weaponMesh = mesh;
        return animation;
    }

    // Past the first 2 s of the level, before which no reload may start.
    void Settle() {
        while (engine::Time::timeSinceLevelLoad() < 2.1f) {
            context.Step(kFrame);
        }
    }

    void Run(double seconds) { context.StepSeconds(seconds, kFrame); }

    engine::Context context;
    engine::Animation* cameraAnimation = nullptr;
    FPSPlayer* player = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    Ironsights* sights = nullptr;
    InputControl* input = nullptr;
    PlayerWeapons* holder = nullptr;
};

// A clip weapon: bulletsToReload equals bulletsPerClip.
inline void ClipWeapon(Weapon& w, int left, int ammo) {
    w.bulletsPerClip = 30;
    w.bulletsToReload = 30;
    w.bulletsLeft = left;
    w.ammo = ammo;
}

} // namespace weapon_upkeep_test
} // namespace game
