#pragma once
// The rocket launcher that hangs under one weapon and fires physical rockets from an on-screen
// button, the rocket itself, and the button's hook that finds the launcher under the holder.
//
// Launcher: ready (canFire) -> launched (wait shotDelayTime) -> ready. At 0 rockets it asks for
// the rewarded refill, whose callback (economy) sets rocketAmmo to 10, shows it and sets canFire.

#include "core/launch_controller.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/ui/text.h"

namespace game {

class PlayerWeapons;
class UIManager;
class Weapon;

class RocketLauncher : public engine::Behaviour {
    TESSERA_TYPE(RocketLauncher, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> rocketPrefab;   // the rocket; must carry a rigid body
    engine::Ref<engine::Transform> positionr;       // launch point and orientation
    engine::Ref<engine::AudioClip> launchsound;     // not used
    float timer = 0;                                // not used
    engine::Ref<engine::Animation> fire;            // plays "rocketLaunchAnim" on each launch
    int rocketLaunchPower = 0;                      // force along the camera's forward axis
    bool canFire = true;                            // cleared for shotDelayTime after a launch
    float shotDelayTime = 0;                        // seconds between launches
    int rocketAmmo = 10;                            // rockets left; set to 10 at start
    engine::Ref<engine::ui::Text> ammoText;         // UIManager.rocketText: shows rocketAmmo
    engine::Ref<Weapon> parentWeap;                 // the Weapon among the parents, found at start
    engine::Ref<LaunchController> launchController; // from the Locator
    engine::Ref<UIManager> managerUI;               // from the Locator
    engine::Ref<engine::GameObject> EarnRocketButton;  // the UI manager's earn-rockets button
    engine::Ref<engine::GameObject> ShootRocketButton; // the UI manager's fire-rocket button

    // Launches one rocket; refuses with the log line "不能发射" while cooling down or empty.
    void Fire();

    void Start() override;
    void Update() override;

private:
    // Sets canFire again after shotDelayTime.
    engine::Routine ShotDelay();
};

class Rocket : public engine::Behaviour {
    TESSERA_TYPE(Rocket, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> detonator; // the explosion template
    float time = 0;                            // seconds of life before it explodes by itself

    void Start() override;
    // Explodes on a trigger tagged "Enemy".
    void OnTriggerEnter(engine::Collider& other) override;
    // Explodes on a collision with an object tagged "Ground".
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // The countdown of `time` seconds that runs once from the first active frame.
    engine::Routine Countdown();
    // Creates detonator at the rocket's pose and destroys the rocket, once.
    void Explode();

    bool exploded_ = false; // a rocket explodes once, however many ways it is told to
};

// The fire-rocket button's hook: finds the launcher under the holder and fires it.
class GetRocket : public engine::Behaviour {
    TESSERA_TYPE(GetRocket, engine::Behaviour)
public:
    engine::Ref<PlayerWeapons> weaponManager; // Locator's PlayerWeapons, fetched when missing
    engine::Ref<RocketLauncher> WeaponGunz;   // first active RocketLauncher under the holder

    // RocketLauncher.Fire on WeaponGunz; logs whether it was missing.
    void Fire();

    void Start() override;
    void Update() override;
};

} // namespace game
