#include "core/weapon.h"

#include "core/input_control.h"
#include "core/player_weapons.h"
#include "core/weapon_effects.h"

namespace game {

namespace {
constexpr const char* kFireOneShot = "FireOneShot";
constexpr const char* kReload = "Reload";
constexpr const char* kSpawnShell = "SpawnShell";
constexpr const char* kDisableIronSights = "DisableIronSights";
constexpr const char* kCrosshairChange = "crosshairChange";
constexpr const char* kHideProjectile = "HideProjectile";
} // namespace

void Weapon::Values::Reflect(engine::TypeBuilder<Values>& t) {
    t.Field("damage", &Values::damage);
    t.Field("fireRate", &Values::fireRate);
    t.Field("range", &Values::range);
    t.Field("fov", &Values::fov);
}

Weapon::Values Weapon::Values::operator+(const Values& other) const {
    return {damage + other.damage, fireRate - other.fireRate, range + other.range, fov};
}

Weapon::Values Weapon::Values::operator-(const Values& other) const {
    return {damage - other.damage, fireRate + other.fireRate, range - other.range, fov};
}

WeaponHooks& WeaponHooks::Hooks() {
    return engine::Context::Current().State<WeaponHooks>();
}

// The walker, the sights and the player are collaborators found at start, not scene data.
TESSERA_REFLECT(Weapon) {
    t.Field("type", &Weapon::type);
    t.Field("id", &Weapon::id);
    t.Field("startedWeapon", &Weapon::startedWeapon);
    t.Field("unlocked", &Weapon::unlocked);
    t.Field("stats", &Weapon::stats);
    t.Field("managerUI", &Weapon::managerUI);
    t.Field("weaponDropObj", &Weapon::weaponDropObj);
    t.Field("cameraObj", &Weapon::cameraObj);
    t.Field("m_AmmoButton", &Weapon::m_AmmoButton);
    t.Field("launchController", &Weapon::launchController);
    t.Field("weaponMesh", &Weapon::weaponMesh);
    t.Field("ammo", &Weapon::ammo);
    t.Field("bulletsPerClip", &Weapon::bulletsPerClip);
    t.Field("bulletsToReload", &Weapon::bulletsToReload);
    t.Field("maxAmmo", &Weapon::maxAmmo);
    t.Field("force", &Weapon::force);
    t.Field("headshotDamage", &Weapon::headshotDamage);
    t.Field("canDoHeadShot", &Weapon::canDoHeadShot);
    t.Field("projectileCount", &Weapon::projectileCount);
    t.Field("hitCount", &Weapon::hitCount);
    t.Field("fireModeSelectable", &Weapon::fireModeSelectable);
    t.Field("fireModeState", &Weapon::fireModeState);
    t.Field("semiAuto", &Weapon::semiAuto);
    t.Field("semiState", &Weapon::semiState);
    t.Field("burstFire", &Weapon::burstFire);
    t.Field("burstAndAuto", &Weapon::burstAndAuto);
    t.Field("burstShots", &Weapon::burstShots);
    t.Field("burstState", &Weapon::burstState);
    t.Field("burstShotsFired", &Weapon::burstShotsFired);
    t.Field("burstHold", &Weapon::burstHold);
    t.Field("silentShots", &Weapon::silentShots);
    t.Field("fireableUnderwater", &Weapon::fireableUnderwater);
    t.Field("waterFireState", &Weapon::waterFireState);
    t.Field("unarmed", &Weapon::unarmed);
    t.Field("meleeSwingDelay", &Weapon::meleeSwingDelay);
    t.Field("oneSided", &Weapon::oneSided);
    t.Field("swingSide", &Weapon::swingSide);
    t.Field("shootStartTime", &Weapon::shootStartTime);
    t.Field("myTransform", &Weapon::myTransform);
    t.Field("mainCamTransform", &Weapon::mainCamTransform);
    t.Field("playerWeapons", &Weapon::playerWeapons);
    t.Field("InputComponent", &Weapon::InputComponent);
    t.Field("MouseLookComponent", &Weapon::MouseLookComponent);
    t.Field("WeaponEffectsComponent", &Weapon::WeaponEffectsComponent);
    t.Field("showAimingCrosshair", &Weapon::showAimingCrosshair);
    t.Field("droppable", &Weapon::droppable);
    t.Field("addsToTotalWeaps", &Weapon::addsToTotalWeaps);
    t.Field("dropWillDupe", &Weapon::dropWillDupe);
    t.Field("weaponNormalPosition", &Weapon::weaponNormalPosition);
    t.Field("weaponZoomPosition", &Weapon::weaponZoomPosition);
    t.Field("weaponSprintPosition", &Weapon::weaponSprintPosition);
    t.Field("canZoom", &Weapon::canZoom);
    t.Field("zoomFOVScope", &Weapon::zoomFOVScope);
    t.Field("zoomFOV", &Weapon::zoomFOV);
    t.Field("swayAmountUnzoomed", &Weapon::swayAmountUnzoomed);
    t.Field("swayAmountZoomed", &Weapon::swayAmountZoomed);
    t.Field("PistolSprintAnim", &Weapon::PistolSprintAnim);
    t.Field("sprintBobAmountX", &Weapon::sprintBobAmountX);
    t.Field("sprintBobAmountY", &Weapon::sprintBobAmountY);
    t.Field("walkBobAmountX", &Weapon::walkBobAmountX);
    t.Field("walkBobAmountY", &Weapon::walkBobAmountY);
    t.Field("proneBobAmountX", &Weapon::proneBobAmountX);
    t.Field("proneBobAmountY", &Weapon::proneBobAmountY);
    t.Field("gunAnglesTarget", &Weapon::gunAnglesTarget);
    t.Field("gunAngles", &Weapon::gunAngles);
    t.Field("gunAngleVel", &Weapon::gunAngleVel);
    t.Field("canShoot", &Weapon::canShoot);
    t.Field("shooting", &Weapon::shooting);
    t.Field("sprintAnimState", &Weapon::sprintAnimState);
    t.Field("sprintState", &Weapon::sprintState);
    t.Field("recoveryTime", &Weapon::recoveryTime);
    t.Field("horizontal", &Weapon::horizontal);
    t.Field("vertical", &Weapon::vertical);
    t.Field("fireAnimSpeed", &Weapon::fireAnimSpeed);
    t.Field("bulletMask", &Weapon::bulletMask);
    t.Field("liquidMask", &Weapon::liquidMask);
    t.Field("bulletsNeeded", &Weapon::bulletsNeeded);
    t.Field("bulletsLeft", &Weapon::bulletsLeft);
    t.Field("bulletsReloaded", &Weapon::bulletsReloaded);
    t.Field("reloadTime", &Weapon::reloadTime);
    t.Field("reloadStartTime", &Weapon::reloadStartTime);
    t.Field("reloadState", &Weapon::reloadState);
    t.Field("sprintReloadState", &Weapon::sprintReloadState);
    t.Field("reloadEndTime", &Weapon::reloadEndTime);
    t.Field("reloadAnimSpeed", &Weapon::reloadAnimSpeed);
    t.Field("shellRldAnimSpeed", &Weapon::shellRldAnimSpeed);
    t.Field("readyAnimSpeed", &Weapon::readyAnimSpeed);
    t.Field("readyTime", &Weapon::readyTime);
    t.Field("recoveryTimeAmt", &Weapon::recoveryTimeAmt);
    t.Field("startTime", &Weapon::startTime);
    t.Field("reloadLastTime", &Weapon::reloadLastTime);
    t.Field("reloadLastStartTime", &Weapon::reloadLastStartTime);
    t.Field("lastReload", &Weapon::lastReload);
    t.Field("cantFireState", &Weapon::cantFireState);
    t.Field("muzzleFlash", &Weapon::muzzleFlash);
    t.Field("muzzleFlashReduction", &Weapon::muzzleFlashReduction);
    t.Field("muzzleFlashColor", &Weapon::muzzleFlashColor);
    t.Field("muzzleLightObj", &Weapon::muzzleLightObj);
    t.Field("muzzleLightDelay", &Weapon::muzzleLightDelay);
    t.Field("muzzleLightReduction", &Weapon::muzzleLightReduction);
    t.Field("useBarrelSmoke", &Weapon::useBarrelSmoke);
    t.Field("barrelSmokeShots", &Weapon::barrelSmokeShots);
    t.Field("barrelSmokeParticles", &Weapon::barrelSmokeParticles);
    t.Field("barrelSmokePos", &Weapon::barrelSmokePos);
    t.Field("bulletsJustFired", &Weapon::bulletsJustFired);
    t.Field("emitBarrelSmoke", &Weapon::emitBarrelSmoke);
    t.Field("barrelSmokeTime", &Weapon::barrelSmokeTime);
    t.Field("muzzleSmokeParticles", &Weapon::muzzleSmokeParticles);
    t.Field("muzzleSmokeColor", &Weapon::muzzleSmokeColor);
    t.Field("muzzleSmokeAlpha", &Weapon::muzzleSmokeAlpha);
    t.Field("shotSpread", &Weapon::shotSpread);
    t.Field("shotSpreadAmt", &Weapon::shotSpreadAmt);
    t.Field("kickRotation", &Weapon::kickRotation);
    t.Field("kickUp", &Weapon::kickUp);
    t.Field("kickSide", &Weapon::kickSide);
    t.Field("kickUpAmt", &Weapon::kickUpAmt);
    t.Field("kickSideAmt", &Weapon::kickSideAmt);
    t.Field("kickBackAmtUnzoom", &Weapon::kickBackAmtUnzoom);
    t.Field("kickBackAmtZoom", &Weapon::kickBackAmtZoom);
    t.Field("useViewClimb", &Weapon::useViewClimb);
    t.Field("viewClimbUp", &Weapon::viewClimbUp);
    t.Field("viewClimbSide", &Weapon::viewClimbSide);
    t.Field("viewClimbRight", &Weapon::viewClimbRight);
    t.Field("useRecoilIncrease", &Weapon::useRecoilIncrease);
    t.Field("shotsBeforeRecoil", &Weapon::shotsBeforeRecoil);
    t.Field("viewKickIncrease", &Weapon::viewKickIncrease);
    t.Field("aimDirRecoilIncrease", &Weapon::aimDirRecoilIncrease);
    t.Field("shellPrefabRB", &Weapon::shellPrefabRB);
    t.Field("shellPrefabMesh", &Weapon::shellPrefabMesh);
    t.Field("shellEjectDirection", &Weapon::shellEjectDirection);
    t.Field("shellEjectPosition", &Weapon::shellEjectPosition);
    t.Field("shellScale", &Weapon::shellScale);
    t.Field("shellEjectDelay", &Weapon::shellEjectDelay);
    t.Field("shellForce", &Weapon::shellForce);
    t.Field("shellUp", &Weapon::shellUp);
    t.Field("shellSide", &Weapon::shellSide);
    t.Field("shellForward", &Weapon::shellForward);
    t.Field("shellRotateUp", &Weapon::shellRotateUp);
    t.Field("shellRotateSide", &Weapon::shellRotateSide);
    t.Field("shellDuration", &Weapon::shellDuration);
    t.Field("shootsArrows", &Weapon::shootsArrows);
    t.Field("heldProjectileMesh", &Weapon::heldProjectileMesh);
    t.Field("ThrowAnim", &Weapon::ThrowAnim);
    t.Field("projectileObj", &Weapon::projectileObj);
    t.Field("projectileSpeed", &Weapon::projectileSpeed);
    t.Field("impactObj", &Weapon::impactObj);
    t.Field("impactDuration", &Weapon::impactDuration);
    t.Field("aSources", &Weapon::aSources);
    t.Field("firefx", &Weapon::firefx);
    t.Field("otherfx", &Weapon::otherfx);
    t.Field("fireSnd", &Weapon::fireSnd);
    t.Field("reloadSnd", &Weapon::reloadSnd);
    t.Field("reloadLastSnd", &Weapon::reloadLastSnd);
    t.Field("noammoSnd", &Weapon::noammoSnd);
    t.Field("readySnd", &Weapon::readySnd);
    t.Field("mySprite", &Weapon::mySprite);
    t.Field("capsule", &Weapon::capsule);
    t.Field("_values", &Weapon::_values);
    t.Field("attachmentManager", &Weapon::attachmentManager);
    t.Field("aimingSmoothmouseLook", &Weapon::aimingSmoothmouseLook);
    t.Field("aiFire", &Weapon::aiFire);
    t.Field("bulletCameraPrefab", &Weapon::bulletCameraPrefab);
    t.Field("bulletCamera", &Weapon::bulletCamera);
    t.Field("HordeScript", &Weapon::HordeScript);
    t.Field("bulletTimeActive", &Weapon::bulletTimeActive);
    t.Field("bulletTimeSpeed", &Weapon::bulletTimeSpeed);
    t.Field("disableOnce", &Weapon::disableOnce);
    t.Field("pickupSniperEffect", &Weapon::pickupSniperEffect);
    t.Routine(kFireOneShot, &Weapon::FireOneShot);
    t.Routine(kReload, &Weapon::Reload);
    t.Routine(kSpawnShell, &Weapon::SpawnShell);
    t.Routine(kDisableIronSights, &Weapon::DisableIronSights);
    t.Routine(kCrosshairChange, &Weapon::crosshairChange);
    t.Routine(kHideProjectile, &Weapon::HideProjectile);
    t.Operation("ZoomAimSniperFix", &Weapon::ZoomAimSniperFix);
    t.Operation("SetID", &Weapon::SetID);
}

// Stubs: the behaviour lands with the weapon's implementation.

void Weapon::SetCurrentValues() {}
void Weapon::SetID() {}
void Weapon::MuzzFlash() {}

void Weapon::Start() {}
void Weapon::OnEnable() {}
void Weapon::OnDisable() {}
void Weapon::Update() {}
void Weapon::FixedUpdate() {}

engine::Routine Weapon::Reload() {
    co_return;
}
engine::Routine Weapon::SpawnShell() {
    co_return;
}
engine::Routine Weapon::DisableIronSights() {
    co_return;
}

} // namespace game
