/*
 * Launches physical rockets on a button press and makes each one blow up at most once. A press
 * reaches GetRocket::Fire, which forwards to the RocketLauncher found under the weapon holder. The
 * launcher creates the rocket, pushes it, takes one from the count and stays closed until its
 * ShotDelay routine reopens it. From there the Rocket acts alone: its trigger, collision and
 * countdown handlers all lead to Explode.
 */
#include "core/rocket_launcher.h"

#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "economy/rewarded_refills.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "flow/ui_manager.h"

#include <string>

namespace game {

TESSERA_REFLECT(RocketLauncher) {
    t.Field("rocketPrefab", &RocketLauncher::rocketPrefab);
    t.Field("positionr", &RocketLauncher::positionr);
    t.Field("launchsound", &RocketLauncher::launchsound);
    t.Field("timer", &RocketLauncher::timer);
    t.Field("fire", &RocketLauncher::fire);
    t.Field("rocketLaunchPower", &RocketLauncher::rocketLaunchPower);
    t.Field("canFire", &RocketLauncher::canFire);
    t.Field("shotDelayTime", &RocketLauncher::shotDelayTime);
    t.Field("rocketAmmo", &RocketLauncher::rocketAmmo);
    t.Field("ammoText", &RocketLauncher::ammoText);
    t.Field("parentWeap", &RocketLauncher::parentWeap);
    t.Field("launchController", &RocketLauncher::launchController);
    t.Field("managerUI", &RocketLauncher::managerUI);
    t.Field("EarnRocketButton", &RocketLauncher::EarnRocketButton);
    t.Field("ShootRocketButton", &RocketLauncher::ShootRocketButton);
    t.Operation("Fire", &RocketLauncher::Fire);
}

TESSERA_REFLECT(Rocket) {
    t.Field("detonator", &Rocket::detonator);
    t.Field("time", &Rocket::time);
}

TESSERA_REFLECT(GetRocket) {
    t.Field("weaponManager", &GetRocket::weaponManager);
    t.Field("WeaponGunz", &GetRocket::WeaponGunz);
    t.Operation("Fire", &GetRocket::Fire);
}

void RocketLauncher::Start() {
    parentWeap = engine::Ref<Weapon>(gameObject()->GetComponentInParent<Weapon>(true));
    launchController = engine::Ref<LaunchController>(Locator::Get<LaunchController>());
    managerUI = Locator::Get<UIManager>();
    // The UI references are copied here once and not looked up again, so later code checks each of
    // them before use.
    if (const UIManager* ui = managerUI.get()) {
        ammoText = ui->rocketText;
        EarnRocketButton = ui->EarnRocketButton;
        ShootRocketButton = ui->ShootRocketButton;
    }
    // Start has the last word over a count loaded through the reflected field.
    rocketAmmo = 10;
}

void RocketLauncher::Update() {
    if (rocketAmmo <= 0) {
        // The ad layer keeps only the newest pending request, so asking every frame until the
        // refill arrives costs nothing and survives a dismissed video.
        if (managerUI) {
            // The cast gives null when the reference is empty or holds another type, and then no
            // refill is requested.
            if (auto* earn = dynamic_cast<EarnRocketScript*>(managerUI->m_EarnRocketButton.get())) {
                earn->RewardRocket();
            }
        }
        return;
    }
    if (EarnRocketButton) {
        EarnRocketButton->SetActive(false);
    }
    if (ShootRocketButton) {
        ShootRocketButton->SetActive(true);
    }
}

void RocketLauncher::Fire() {
    // Both conditions are tested before anything is created, so a refused press changes no state.
    if (!canFire || rocketAmmo < 1) {
        engine::Log("不能发射");
        return;
    }
    // Comes before the cooldown and the count are touched: a launcher without a template or launch
    // point keeps its rockets and stays ready.
    if (!rocketPrefab || !positionr) {
        engine::LogWarning("RocketLauncher: no rocket template or launch point; nothing fired");
        return;
    }
    engine::GameObject* rocket =
        engine::Instantiate(*rocketPrefab, positionr->position(), positionr->rotation());
    engine::Rigidbody* body = rocket ? rocket->GetComponent<engine::Rigidbody>() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    // The rocket appears at positionr but is pushed along the camera's forward axis, so it heads
    // where the view points. Without a body or a camera only the push is lost; the shot still uses
    // up a rocket and starts the cooldown.
    if (body && camera) {
        body->AddForce(camera->transform()->forward() * static_cast<float>(rocketLaunchPower));
    } else if (!body) {
        engine::LogWarning("RocketLauncher: the rocket has no rigid body; it is not pushed");
    }
    if (fire) {
        fire->Play("rocketLaunchAnim");
    }
    // Cleared before the routine starts, so presses during shotDelayTime are turned away at the
    // top. With 10 rockets, the first launch leaves 9 and the text shows "9".
    canFire = false;
    rocketAmmo -= 1;
    if (ammoText) {
        ammoText->SetText(std::to_string(rocketAmmo));
    }
    StartRoutine(ShotDelay());
    engine::Log("发射");
}

engine::Routine RocketLauncher::ShotDelay() {
    co_await engine::WaitForSeconds{shotDelayTime};
    canFire = true;
}

void Rocket::Start() {
    // Runs alongside the contact handlers, so a rocket that touches nothing still ends after its
    // time.
    StartRoutine(Countdown());
}

void Rocket::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->CompareTag("Enemy")) {
        Explode();
    }
}

void Rocket::OnCollisionEnter(const engine::Collision& collision) {
    // The collision may come without an object, hence the null test before the tag is read.
    if (collision.gameObject && collision.gameObject->CompareTag("Ground")) {
        Explode();
    }
}

engine::Routine Rocket::Countdown() {
    co_await engine::WaitForSeconds{time};
    Explode();
}

void Rocket::Explode() {
    // The trigger, the collision and the countdown can all fire before the end-of-frame destroy
    // takes the rocket away; only the first one may make an explosion.
    if (exploded_) {
        return;
    }
    exploded_ = true;
    if (detonator) {
        engine::Instantiate(*detonator, transform()->position(), transform()->rotation());
    } else {
        engine::LogWarning("Rocket: no detonator; it vanishes without an explosion");
    }
    // Ends a countdown that is still waiting, for instance when an enemy was hit before the time
    // ran out.
    StopAllRoutines();
    engine::Destroy(gameObject());
}

void GetRocket::Start() {
    weaponManager = engine::Ref<PlayerWeapons>(Locator::Get<PlayerWeapons>());
}

void GetRocket::Update() {
    // Repeats the lookup from Start for the case where the Locator had no PlayerWeapons yet; once
    // one is found, the search stops.
    if (!weaponManager) {
        weaponManager = engine::Ref<PlayerWeapons>(Locator::Get<PlayerWeapons>());
    }
    // One look a frame: the launcher hangs under a weapon that may not be in hand yet.
    if (!WeaponGunz && weaponManager) {
        WeaponGunz =
            engine::Ref<RocketLauncher>(weaponManager->GetComponentInChildren<RocketLauncher>());
    }
}

void GetRocket::Fire() {
    if (!WeaponGunz) {
        engine::LogWarning("GetRocket: no rocket launcher under the weapon holder");
        return;
    }
    // Logged before the launcher decides: cooldown and ammunition are checked in
    // RocketLauncher::Fire, which may still refuse.
    engine::Log("GetRocket: rocket launcher found, firing");
    WeaponGunz->Fire();
}

} // namespace game
