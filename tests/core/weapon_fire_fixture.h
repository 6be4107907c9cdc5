#pragma once
// A weapon with its collaborators for the fire-cycle tests. The collaborators sit on an inactive
// "FPS Player" object: they are plain records whose fields the tests write, and their own
// behaviour never runs. The weapon itself is disabled, so only what a test calls runs; its
// routines still resume with the frames.

#include <vector>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "core/weapon.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace game::weapon_fire_test {

constexpr double kFrame = 1.0 / 60.0;

struct WeaponRig {
    WeaponRig() {
        engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
        playerObj->SetActive(false);
        player = playerObj->AddComponent<FPSPlayer>();
        walker = playerObj->AddComponent<FPSRigidBodyWalker>();
        input = playerObj->AddComponent<InputControl>();
        sights = playerObj->AddComponent<Ironsights>();
        holder = playerObj->AddComponent<PlayerWeapons>();
        look = playerObj->AddComponent<SmoothMouseLook>();
        aimingLook = playerObj->AddComponent<SmoothMouseLook>();
        capsule = playerObj->AddComponent<engine::CapsuleCollider>();

        camera = engine::GameObject::Create("Main Camera");

        weaponObj = engine::GameObject::Create("Rifle");
        weapon = weaponObj->AddComponent<Weapon>();
        weapon->SetEnabled(false);
        weapon->player = player;
        weapon->FPSWalkerComponent = walker;
        weapon->InputComponent = input;
        weapon->IronsightsComponent = sights;
        weapon->playerWeapons = holder;
        weapon->MouseLookComponent = look;
        weapon->aimingSmoothmouseLook = aimingLook;
        weapon->capsule = capsule;
        weapon->myTransform = weaponObj->transform();
        weapon->mainCamTransform = camera->transform();

        // A clip rifle that is ready: every readiness stamp lies well in the past.
        weapon->bulletsPerClip = 30;
        weapon->bulletsToReload = 30;
        weapon->bulletsLeft = 30;
        weapon->SetValues({10, 0.1f, 100, 55});
        weapon->bulletMask = engine::Physics::AllLayers;
        weapon->liquidMask = engine::Physics::AllLayers & ~(1 << 18);
        weapon->startTime = -10;
        weapon->recoveryTime = -10;
        weapon->shootStartTime = -10;
    }

    FPSPlayer* player;
    FPSRigidBodyWalker* walker;
    InputControl* input;
    Ironsights* sights;
    PlayerWeapons* holder;
    SmoothMouseLook* look;
    SmoothMouseLook* aimingLook;
    engine::CapsuleCollider* capsule;
    engine::GameObject* camera;
    engine::GameObject* weaponObj;
    Weapon* weapon;
};

// A box on a layer at a distance straight ahead of the camera (which looks along +z).
inline engine::GameObject* Target(const char* name, int layer, float distance,
                                  const char* tag = "Untagged") {
    engine::GameObject* obj = engine::GameObject::Create(name);
    obj->SetLayer(layer);
    obj->SetTag(tag);
    obj->transform()->SetPosition({0, 0, distance});
    obj->AddComponent<engine::BoxCollider>();
    return obj;
}

// The hit a shot from the camera straight ahead would get.
inline engine::RaycastHit AimedHit() {
    engine::RaycastHit hit;
    engine::Physics::Raycast(engine::Vector3::zero(), engine::Vector3::forward(), hit, 100);
    return hit;
}

// Adds a receiver whose own behaviour stays off: only the weapon's call reaches it.
template <class T>
T* Receiver(engine::GameObject* obj) {
    T* receiver = obj->AddComponent<T>();
    receiver->SetEnabled(false);
    return receiver;
}

} // namespace game::weapon_fire_test
