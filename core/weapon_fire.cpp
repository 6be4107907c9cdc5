// The weapon's fire cycle: trigger latches, the fire gate, the shot with its spread and kick, and
// the dispatch of a hit to its receiver by the physics layer of the hit collider.

#include "core/weapon.h"

namespace game {

void Weapon::HandleFireInput() {}

void Weapon::Fire() {}

engine::Vector3 Weapon::SprayDirection() {
    return engine::Vector3(0, 0, 1);
}

void Weapon::WeaponKick() {}

void Weapon::HitObject(const engine::RaycastHit& /*hit*/, engine::Vector3 /*direction*/) {}

void Weapon::FireProjectile(engine::Vector3 /*target*/, engine::Vector3 /*direction*/) {}

void Weapon::BulletTime() {}

void Weapon::ZoomAimSniperFix() {}

void Weapon::ShowImpact(engine::Vector3 /*position*/) {}

engine::Routine Weapon::FireOneShot() {
    co_return;
}

engine::Routine Weapon::crosshairChange() {
    co_return;
}

engine::Routine Weapon::HideProjectile() {
    co_return;
}

engine::Routine Weapon::ProjectileFlight(engine::Vector3 /*target*/,
                                         engine::Vector3 /*direction*/) {
    co_return;
}

engine::Routine Weapon::SelfDestruct(engine::Ref<engine::GameObject> /*go*/, float /*duration*/) {
    co_return;
}

bool Weapon::TriggerHeld() const {
    return false;
}

} // namespace game
