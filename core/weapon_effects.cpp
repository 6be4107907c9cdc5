#include "core/weapon_effects.h"

#include "core/player_weapons.h"
#include "core/weapon.h"

namespace game {

// The player, walker and recentering component of a shell are handed over at run time.
TESSERA_REFLECT(WeaponEffects) {
    t.Field("PlayerWeaponsComponent", &WeaponEffects::PlayerWeaponsComponent);
    t.Field("WeaponBehaviorComponent", &WeaponEffects::WeaponBehaviorComponent);
    t.Field("weaponObj", &WeaponEffects::weaponObj);
    t.Field("numberOfBulletDecals", &WeaponEffects::numberOfBulletDecals);
    t.Field("numberOfShells", &WeaponEffects::numberOfShells);
    t.Field("shellPrefabRB", &WeaponEffects::shellPrefabRB);
    t.Field("dirtImpact", &WeaponEffects::dirtImpact);
    t.Field("metalImpact", &WeaponEffects::metalImpact);
    t.Field("woodImpact", &WeaponEffects::woodImpact);
    t.Field("waterImpact", &WeaponEffects::waterImpact);
    t.Field("glassImpact", &WeaponEffects::glassImpact);
    t.Field("fleshImpact", &WeaponEffects::fleshImpact);
    t.Field("stoneImpact", &WeaponEffects::stoneImpact);
    t.Field("dirtImpactMelee", &WeaponEffects::dirtImpactMelee);
    t.Field("metalImpactMelee", &WeaponEffects::metalImpactMelee);
    t.Field("woodImpactMelee", &WeaponEffects::woodImpactMelee);
    t.Field("stoneImpactMelee", &WeaponEffects::stoneImpactMelee);
    t.Field("impactObj", &WeaponEffects::impactObj);
    t.Field("tracerParticles", &WeaponEffects::tracerParticles);
    t.Field("bubbleParticles", &WeaponEffects::bubbleParticles);
    t.Field("arrowParticles", &WeaponEffects::arrowParticles);
    t.Field("dirtMarks", &WeaponEffects::dirtMarks);
    t.Field("metalMarks", &WeaponEffects::metalMarks);
    t.Field("woodMarks", &WeaponEffects::woodMarks);
    t.Field("glassMarks", &WeaponEffects::glassMarks);
    t.Field("stoneMarks", &WeaponEffects::stoneMarks);
    t.Field("dirtMarksMelee", &WeaponEffects::dirtMarksMelee);
    t.Field("metalMarksMelee", &WeaponEffects::metalMarksMelee);
    t.Field("woodMarksMelee", &WeaponEffects::woodMarksMelee);
    t.Field("markObj", &WeaponEffects::markObj);
    t.Field("defaultImpactSounds", &WeaponEffects::defaultImpactSounds);
    t.Field("metalImpactSounds", &WeaponEffects::metalImpactSounds);
    t.Field("woodImpactSounds", &WeaponEffects::woodImpactSounds);
    t.Field("waterImpactSounds", &WeaponEffects::waterImpactSounds);
    t.Field("glassImpactSounds", &WeaponEffects::glassImpactSounds);
    t.Field("fleshImpactSounds", &WeaponEffects::fleshImpactSounds);
    t.Field("stoneImpactSounds", &WeaponEffects::stoneImpactSounds);
    t.Field("defaultImpactSoundsMelee", &WeaponEffects::defaultImpactSoundsMelee);
    t.Field("metalImpactSoundsMelee", &WeaponEffects::metalImpactSoundsMelee);
    t.Field("woodImpactSoundsMelee", &WeaponEffects::woodImpactSoundsMelee);
    t.Field("fleshImpactSoundsMelee", &WeaponEffects::fleshImpactSoundsMelee);
    t.Field("stoneImpactSoundsMelee", &WeaponEffects::stoneImpactSoundsMelee);
    t.Field("hitSound", &WeaponEffects::hitSound);
    t.Field("hitVolumeAmt", &WeaponEffects::hitVolumeAmt);
    t.Field("bulletDecalList", &WeaponEffects::bulletDecalList);
    t.Field("currentDecal", &WeaponEffects::currentDecal);
    t.Field("shellObjectList", &WeaponEffects::shellObjectList);
    t.Field("currentShell", &WeaponEffects::currentShell);
    t.Field("shellRB", &WeaponEffects::shellRB);
}

TESSERA_REFLECT(MuzzleFX) {
    t.Field("scaleParam", &MuzzleFX::scaleParam);
    t.Field("scaleVector", &MuzzleFX::scaleVector);
    t.Field("rotationSpeed", &MuzzleFX::rotationSpeed);
}

TESSERA_REFLECT(ShellEjection) {
    t.Field("PlayerWeaponsComponent", &ShellEjection::PlayerWeaponsComponent);
    t.Field("WeaponBehaviorComponent", &ShellEjection::WeaponBehaviorComponent);
    t.Field("playerObj", &ShellEjection::playerObj);
    t.Field("gunObj", &ShellEjection::gunObj);
    t.Field("lerpShell", &ShellEjection::lerpShell);
    t.Field("tempPos", &ShellEjection::tempPos);
    t.Field("tempRot", &ShellEjection::tempRot);
    t.Field("rotated", &ShellEjection::rotated);
    t.Field("myTransform", &ShellEjection::myTransform);
    t.Field("playerObjTransform", &ShellEjection::playerObjTransform);
    t.Field("FPSMainTransform", &ShellEjection::FPSMainTransform);
    t.Field("shellSounds", &ShellEjection::shellSounds);
    t.Field("parentState", &ShellEjection::parentState);
    t.Field("soundState", &ShellEjection::soundState);
    t.Field("rotateAmt", &ShellEjection::rotateAmt);
    t.Field("shellRotateUp", &ShellEjection::shellRotateUp);
    t.Field("shellRotateSide", &ShellEjection::shellRotateSide);
    t.Field("shellRemovalTime", &ShellEjection::shellRemovalTime);
    t.Field("shellDuration", &ShellEjection::shellDuration);
    t.Field("startTime", &ShellEjection::startTime);
}

// Stubs: the behaviour lands with the effects' implementation.

void WeaponEffects::Start() {}
engine::Ref<engine::GameObject> WeaponEffects::GetShellObject() {
    return {};
}
void WeaponEffects::ArrowTracers(engine::Vector3 /*direction*/,
                                 engine::Transform* /*MuzzleFlashTransform*/, bool /*submerged*/) {}
void WeaponEffects::ImpactEffects() {}
void WeaponEffects::BulletMarks() {}
engine::Ref<engine::GameObject> WeaponEffects::GetBulletDecal() {
    return {};
}
void WeaponEffects::BulletTracers() {}

void MuzzleFX::Update() {}

void ShellEjection::Start() {}
void ShellEjection::Update() {}
void ShellEjection::FixedUpdate() {}
void ShellEjection::OnCollisionEnter(const engine::Collision& /*collision*/) {}

} // namespace game
