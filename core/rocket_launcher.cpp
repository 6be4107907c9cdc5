#include "core/rocket_launcher.h"

#include "core/player_weapons.h"
#include "core/weapon.h"

namespace game {

RocketLauncherHooks& RocketLauncherHooks::Hooks() {
    return engine::Context::Current().State<RocketLauncherHooks>();
}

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

// Stubs: the behaviour lands with the launcher's implementation.

void RocketLauncher::Fire() {}
void RocketLauncher::Start() {}
void RocketLauncher::Update() {}
engine::Routine RocketLauncher::ShotDelay() {
    co_return;
}

void Rocket::Start() {}
void Rocket::OnTriggerEnter(engine::Collider& /*other*/) {}
void Rocket::OnCollisionEnter(const engine::Collision& /*collision*/) {}
engine::Routine Rocket::Countdown() {
    co_return;
}
void Rocket::Explode() {}

void GetRocket::Fire() {}
void GetRocket::Start() {}
void GetRocket::Update() {}

} // namespace game
