// The weapon's upkeep: start-up and re-enable, readiness after sprinting, reloads, fire modes,
// clicks, muzzle flash and barrel smoke, the ammunition display, banked ammunition and the
// rewarded refill request. The fire cycle itself is in weapon_fire.cpp.

#include "core/weapon.h"
#include "economy/rewarded_refills.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/format.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/layers.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon_effects.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/data/services.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

namespace {
// Update, run by frame, handles refill requests, flash fading, the manual reload key and fire
// input; FixedUpdate, run by physics step, shows the ammunition and settles cancelling, automatic
// reloads, readiness, clicks, smoke and the sprint pose. Both work on bulletsLeft and ammo, on
// canShoot and on the reloading flag of the sights component, which Reload raises and the cancel
// path clears. Start finds the collaborators and sets starting values, and OnEnable looks several
// of them up again on each switch. The constants here name the routines, so that starting,
// stopping and registering agree on one spelling.
constexpr const char* kFireOneShot = "FireOneShot";
// This constant names the routine. The "Reload" literals further down name an animation clip, so
// renaming one must not touch the other.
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

// fireRate is a waiting time between shots, so a bonus is subtracted from it while the other
// values are added: 0.2 plus a bonus of 0.05 gives 0.15, a faster weapon. fov is not summed; the
// left operand's value is kept.
Weapon::Values Weapon::Values::operator+(const Values& other) const {
    return {damage + other.damage, fireRate - other.fireRate, range + other.range, fov};
}

// Undoes operator+, apart from float rounding, which is why fireRate is added back here. fov again
// comes from the left operand.
Weapon::Values Weapon::Values::operator-(const Values& other) const {
    return {damage - other.damage, fireRate + other.fireRate, range - other.range, fov};
}

// Collaborators are listed in their declaration order like every other field; the weapon fetches
// them again at start and enable, so a scene value is only a starting point.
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
    t.Field("FPSWalkerComponent", &Weapon::FPSWalkerComponent);
    t.Field("playerWeapons", &Weapon::playerWeapons);
    t.Field("IronsightsComponent", &Weapon::IronsightsComponent);
    t.Field("player", &Weapon::player);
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

namespace {

constexpr float kLevelSettleSeconds = 2;     // reloads and the "ready" presentation wait this long
constexpr float kCrossFade = 0.35f;          // seconds of every reload, ready and sprint fade
constexpr float kRefillRepeatSeconds = 5;    // real seconds between refill requests while empty
constexpr float kGunAngleSmoothTime = 0.14f; // seconds

// A null object gives a null animation, and the helpers below accept null in turn, so callers can
// chain them on optional scene objects without checks of their own.
engine::Animation* AnimationOf(const engine::GameObject* obj) {
    return obj ? obj->GetComponent<engine::Animation>() : nullptr;
}

engine::Animation* AnimationOf(const engine::Ref<engine::GameObject>& obj) {
    return AnimationOf(obj.get());
}

engine::Animation* AnimationOf(const engine::Ref<engine::Transform>& t) {
    return t ? AnimationOf(t->gameObject()) : nullptr;
}

engine::AnimationState* StateOf(engine::Animation* animation, std::string_view name) {
    return animation ? animation->GetState(name) : nullptr;
}

// Changes the speed only. It neither starts nor rewinds the clip, so it can prepare a state that
// is played later.
void SetAnimSpeed(engine::Animation* animation, std::string_view name, float speed) {
    if (engine::AnimationState* state = StateOf(animation, name)) {
        state->SetSpeed(speed);
    }
}

// Rewinds a state, gives it a speed and fades to it. Missing states are scene data the weapon
// does without, so they are skipped quietly.
void PlayFromStart(engine::Animation* animation, std::string_view name, float speed, float fade) {
    engine::AnimationState* state = StateOf(animation, name);
    if (!state) {
        return;
    }
    // Rewinding comes before the fade so that a clip cut off partway starts from its beginning
    // instead of going on from where it stopped.
    animation->Rewind(name);
    state->SetSpeed(speed);
    animation->CrossFade(name, fade);
}

// Unlike PlayFromStart this keeps the state's present time and speed. CancelReload relies on that
// to run the reload clip backwards from the point it had reached.
void CrossFadeIfPresent(engine::Animation* animation, std::string_view name, float fade) {
    if (StateOf(animation, name)) {
        animation->CrossFade(name, fade);
    }
}

engine::Renderer* RendererOf(const engine::Ref<engine::Transform>& t) {
    return t ? t->GetComponent<engine::Renderer>() : nullptr;
}

engine::Light* LightOf(const engine::Ref<engine::GameObject>& obj) {
    return obj ? obj->GetComponent<engine::Light>() : nullptr;
}

// One-shot at full loudness whatever the source's own volume: set the source to 1 first, then
// scale the one-shot by its inverse (1 unless the source refuses the volume).
void PlayOneShotFull(engine::AudioSource& source, engine::AudioClip* clip, float pitch) {
    source.SetVolume(1);
    source.SetPitch(pitch);
    // The volume is read back rather than assumed. A source that reports 0.5 gets a scale of 2,
    // and one that reports 0 gets a scale of 1, which avoids a division by zero.
    const float volume = source.volume();
    source.PlayOneShot(clip, volume > 0 ? 1 / volume : 1);
}

} // namespace

// --- Values ---

void Weapon::SetCurrentValues() {
    // Without stats the weapon keeps the _values it already has.
    if (!stats) {
        return;
    }
    // The present _values go in as an argument and the result replaces them, so a second call
    // starts from the result of the first.
    _values = stats->GetValues(_values, attachmentManager.get());
}

void Weapon::SetID() {
    const std::string objectName = engine::ToLower(gameObject()->name());
    for (const engine::EnumEntry& entry : engine::EnumEntries<WeaponID>()) {
        // Both names are lower-cased, and the object's name may be just a part of the entry's
        // name: an object called "rifle" matches an entry "Rifle2", but an object "rifle2" does
        // not match an entry "Rifle". With no match the id stays as it was.
        const std::string valueName = engine::ToLower(entry.name);
        if (valueName == objectName || valueName.find(objectName) != std::string::npos) {
            id = static_cast<WeaponID>(entry.value);
        }
    }
}

// --- Collaborators ---

void Weapon::FetchAudioSources() {
    // The list is emptied first because this runs at start and again on each enable; otherwise the
    // sources would pile up as duplicates.
    aSources.clear();
    if (!playerWeapons) {
        // Both references are cleared so that the null checks before each sound skip it, instead
        // of using a source left from an earlier holder.
        firefx = nullptr;
        otherfx = nullptr;
        engine::LogWarning("Weapon " + name() + ": no weapon holder; weapon sounds are skipped",
                           name());
        return;
    }
    for (engine::AudioSource* source :
         playerWeapons->gameObject()->GetComponents<engine::AudioSource>()) {
        aSources.emplace_back(source);
    }
    // The order of the audio components on the holder decides their roles: the first is for
    // firing, the second for reload, ready and click sounds. Reordering them in the scene swaps
    // the sounds.
    firefx = aSources.size() > 0 ? aSources[0] : nullptr;
    otherfx = aSources.size() > 1 ? aSources[1] : nullptr;
    if (aSources.size() < 2) {
        engine::LogWarning("Weapon " + name() +
                               ": the weapon holder has fewer than two audio sources; sounds "
                               "without a source are skipped",
                           name());
    }
}

// The player's own fields are filled when the player starts, which may come after this
// weapon's start; the look-ups on the player's objects cover that order.
void Weapon::FetchCollaborators() {
    // Everything below is reached through the player, so without one the method stops and leaves
    // the other references as they were. HasCollaborators then keeps the dependent code from
    // running.
    player = Locator::Get<FPSPlayer>();
    if (!player) {
        engine::LogWarning("Weapon " + name() + ": no FPSPlayer in the Locator", name());
        return;
    }
    engine::GameObject* playerObj = player->gameObject();
    FPSWalkerComponent =
        player->FPSWalkerComponent
            ? player->FPSWalkerComponent
            : engine::Ref<FPSRigidBodyWalker>(playerObj->GetComponent<FPSRigidBodyWalker>());
    IronsightsComponent = player->IronsightsComponent
                              ? player->IronsightsComponent
                              : engine::Ref<Ironsights>(playerObj->GetComponent<Ironsights>());
    InputComponent = player->InputComponent
                         ? player->InputComponent
                         : engine::Ref<InputControl>(playerObj->GetComponent<InputControl>());
    // The holder is sought in three places in turn: the player's own field, the component on its
    // weapon object, then the Locator. FetchAudioSources needs the result, so it has to be called
    // after this.
    playerWeapons = player->weaponManager;
    if (!playerWeapons && player->weaponObj) {
        playerWeapons = player->weaponObj->GetComponent<PlayerWeapons>();
    }
    if (!playerWeapons) {
        playerWeapons = Locator::Get<PlayerWeapons>();
    }
    MouseLookComponent = player->MouseLookComponent;
    // This fallback goes through the main camera's parent, which is why Start sets
    // mainCamTransform before it calls FetchCollaborators.
    if (!MouseLookComponent && mainCamTransform && mainCamTransform->parent()) {
        MouseLookComponent = mainCamTransform->parent()->GetComponent<SmoothMouseLook>();
    }
    WeaponEffectsComponent = player->WeaponEffectsComponent;
    if (!WeaponEffectsComponent && player->weaponObj) {
        WeaponEffectsComponent = player->weaponObj->GetComponent<WeaponEffects>();
    }
    if (IronsightsComponent) {
        aimingSmoothmouseLook = IronsightsComponent->AimingSmoothMouseLookComponent;
    }
    FetchAudioSources();
    if (firefx) {
        firefx->SetClip(fireSnd.get());
    }
    capsule = playerObj->GetComponent<engine::CapsuleCollider>();
}

// Guards the code that dereferences these four references without checking them: FixedUpdate's
// helpers and the Reload routine. A new caller of those helpers has to pass this test first.
bool Weapon::HasCollaborators() {
    if (player && FPSWalkerComponent && IronsightsComponent && InputComponent) {
        return true;
    }
    // FixedUpdate asks on each physics step, so the latch keeps a badly wired weapon from filling
    // the log.
    if (!missingCollaboratorsLogged_) {
        missingCollaboratorsLogged_ = true;
        engine::LogWarning("Weapon " + name() +
                               ": no player, walker, sights or input; readiness and reloads "
                               "are skipped",
                           name());
    }
    return false;
}

void Weapon::TakeUpAttachmentsAndBankedAmmo() {
    if (!attachmentManager) {
        return; // no record: the banked ammunition stays in the store for a later weapon
    }
    // The order matters: the manager is given the id, then initialised, and only then does
    // SetCurrentValues pass it to the stats.
    attachmentManager->Set(id);
    attachmentManager->Initialize();
    SetCurrentValues();
    // Pickups bank ammunition under the id's name while the weapon is not owned; the sum may
    // exceed maxAmmo on purpose.
    const std::string key = engine::EnumName(id);
    // The bank is added and then set to zero, so the same rounds cannot be collected twice. With
    // ammo at 60 and 30 banked, the weapon gets 90 and the next start finds 0.
    ammo += engine::PlayerPrefs::GetInt(key, 0);
    engine::PlayerPrefs::SetInt(key, 0);
}

// --- Lifecycle ---

void Weapon::Start() {
    managerUI = Locator::Get<UIManager>();
    launchController = Locator::Get<LaunchController>();
    HordeScript = ABTest_HordeModeManager::Find();
    if (bulletCamera) {
        bulletCamera->SetActive(false);
    }
    if (managerUI) {
        m_AmmoButton = managerUI->m_EarnAmmoButton;
    }
    myTransform = transform();
    if (engine::Camera* camera = engine::Camera::main()) {
        mainCamTransform = camera->transform();
    } else {
        engine::LogWarning("Weapon " + name() + ": no main camera", name());
    }
    FetchCollaborators();

    // Empty hands leave before the flash, animation and ammunition setup, but still take up their
    // attachments and whatever is banked under their id.
    if (unarmed) {
        canZoom = false;
        TakeUpAttachmentsAndBankedAmmo();
        return;
    }

    // With bulletsPerClip above zero, a melee weapon counts as loaded, so neither the automatic
    // reload nor the refill request sees an empty clip. Other weapons hide their flash and light
    // and clamp the scene's count: 40 rounds in a clip of 30 become 30, and -1 becomes 0.
    if (IsMelee()) {
        bulletsLeft = bulletsPerClip;
    } else {
        if (engine::Renderer* flash = RendererOf(muzzleFlash)) {
            flash->SetEnabled(false);
        }
        if (engine::Light* light = LightOf(muzzleLightObj)) {
            light->SetEnabled(false);
        }
        bulletsLeft = engine::Mathf::Clamp(bulletsLeft, 0, bulletsPerClip);
    }

    // This is the alpha lost per second. MuzzFlash starts a flash at 0.4 to 0.5, so 6.5 ends it in
    // roughly 0.06 to 0.08 seconds, 3.5 in about 0.11 to 0.14, and 2 in 0.2 to 0.25. Two or more
    // projectiles take precedence over semiAuto.
    muzzleFlashReduction = projectileCount >= 2 ? 2.0f : semiAuto ? 3.5f : 6.5f;
    // Copies bulletMask with the water layer's bit cleared. If that layer had index 4, a mask of
    // 0b10110 would become 0b00110.
    liquidMask = bulletMask & ~(1 << layers::kWater);
    // A time before zero makes the last shot lie in the past, so with a fireRate below one second
    // the weapon does not have to wait at time 0.
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    // The angles jump to their target here; otherwise ApplyGunAngles would visibly turn the gun
    // from its scene value during the first frames.
    gunAngles = gunAnglesTarget;
    transform()->SetLocalEulerAngles(gunAngles);

    engine::Log(name() + "|----", name());
    engine::Animation* own = AnimationOf(gameObject());
    // A negative speed plays the sprint clip backwards, which is the direction of raising the
    // weapon. UpdateSprintPose sets its own speed whenever the pose changes.
    SetAnimSpeed(own, "RifleSprinting", -1.5f);
    if (PistolSprintAnim) {
        SetAnimSpeed(own, "PistolSprinting", -1.5f);
    }
    engine::Log(std::string("weaponMesh missing: ") + (weaponMesh ? "false" : "true"), name());
    engine::Animation* mesh = AnimationOf(weaponMesh);
    SetAnimSpeed(mesh, "Fire", fireAnimSpeed);
    SetAnimSpeed(mesh, "Reload", reloadAnimSpeed);
    SetAnimSpeed(mesh, "Ready", readyAnimSpeed);
    if (!IsClipWeapon()) {
        SetAnimSpeed(mesh, "Neutral", 1.5f);
    }

    // This clamp has to stay ahead of TakeUpAttachmentsAndBankedAmmo. With maxAmmo 120, ammo 120
    // and 30 banked, the weapon ends with 150; clamping afterwards would throw the 30 away.
    ammo = engine::Mathf::Clamp(ammo, 0, maxAmmo);
    bulletsToReload = engine::Mathf::Clamp(bulletsToReload, 0, bulletsPerClip);
    if (IsMelee()) {
        canZoom = false;
    }

    TakeUpAttachmentsAndBankedAmmo();
}

// Runs before Start on the first activation and again after every switch to this weapon.
void Weapon::OnEnable() {
    // A registry without the entry keeps what start found, rather than losing it.
    if (FPSPlayer* registered = Locator::Get<FPSPlayer>()) {
        player = registered;
    }
    if (player) {
        // The player's own field may still be empty on a first activation, so the component on the
        // same object serves as the fallback.
        IronsightsComponent = player->IronsightsComponent
                                  ? player->IronsightsComponent
                                  : engine::Ref<Ironsights>(player->GetComponent<Ironsights>());
        capsule = player->GetComponent<engine::CapsuleCollider>();
    }
    if (PlayerWeapons* registered = Locator::Get<PlayerWeapons>()) {
        playerWeapons = registered;
    }
    FetchAudioSources();

    // The ready presentation below belongs to a real weapon switch only. Plain activation, the
    // first seconds of a level and the empty hands end here with their references refreshed.
    const bool switchingIn = !unarmed && engine::Time::timeSinceLevelLoad() > kLevelSettleSeconds &&
                             playerWeapons && playerWeapons->switching;
    if (!switchingIn) {
        return;
    }
    StopRoutine(kReload);
    // The sights component is the player's, so the flag may still be raised from the weapon that
    // was put away. Left raised, it would block both the manual and the automatic reload of this
    // one.
    if (IronsightsComponent) {
        IronsightsComponent->reloading = false;
    }
    if (otherfx) {
        PlayOneShotFull(*otherfx, readySnd.get(), engine::Time::timeScale());
    }
    // Starts the ready period, which StartAutomaticReload waits out. With the time at 10.00, a
    // frame of 0.02 and a readyTime of 0.6, an empty weapon may reload after 10.58.
    startTime = engine::Time::time() - engine::Time::deltaTime();
    gunAngles = gunAnglesTarget;
    transform()->SetLocalEulerAngles(gunAngles);
    engine::Animation* mesh = AnimationOf(weaponMesh);
    SetAnimSpeed(mesh, "Ready", readyAnimSpeed);
    CrossFadeIfPresent(mesh, "Ready", kCrossFade);
}

// A sniper weapon switched away or deactivated mid-flight would leave the game held in bullet
// time: the flight routine that ends it stops with the object, so end it here.
void Weapon::OnDisable() {
    bulletTimeActive = false;
    if (bulletCamera) {
        bulletCamera->SetActive(false);
    }
    // The projectile object would outlive the routine that steers it. It is destroyed and the
    // reference dropped, so that a later activation does not find an old flight.
    if (flyingBullet_) {
        engine::Destroy(flyingBullet_.get());
        flyingBullet_.Reset();
    }
}

// --- Every frame ---

void Weapon::RequestRefill() {
    // Any round, in the clip or in reserve, withdraws the offer: the button is hidden and the
    // timer returns to -1, so the next time the weapon runs dry the request goes out without a
    // delay.
    if (bulletsLeft > 0 || ammo > 0) {
        nextRefillRequestTime_ = -1;
        if (m_AmmoButton) {
            m_AmmoButton->gameObject()->SetActive(false);
        }
        return;
    }
    // The empty hands have nothing to refill.
    if (unarmed) {
        return;
    }
    // The ad layer keeps only the newest pending reward, so asking again replaces the earlier
    // request; a few seconds apart is enough to recover from a request that went nowhere.
    const float now = engine::Time::realtimeSinceStartup();
    // A negative time means that no request has been made in this empty spell. Otherwise a request
    // made at 100 seconds holds back the next until 105. Real time is used because this also runs
    // while game time stands still.
    if (nextRefillRequestTime_ >= 0 && now < nextRefillRequestTime_) {
        return;
    }
    nextRefillRequestTime_ = now + kRefillRepeatSeconds;
    engine::Ref<engine::Component> earnAmmo = m_AmmoButton;
    // The manager's present button is preferred to the one stored at start. The cast below then
    // lets the request through only if that component is an EarnAmmoScript.
    if (managerUI) {
        earnAmmo = managerUI->m_EarnAmmoButton;
    }
    if (auto* refill = dynamic_cast<EarnAmmoScript*>(earnAmmo.get())) {
        refill->RewardAmmo();
    }
}

// Takes over where MuzzFlash ends: that method switches the renderer and the light on at full
// strength, and this one lowers them frame by frame and switches them off. A renderer or light
// that is off costs no further work.
void Weapon::FadeMuzzleFlashAndLight() {
    const float dt = engine::Time::deltaTime();
    if (engine::Renderer* flash = RendererOf(muzzleFlash); flash && flash->enabled()) {
        muzzleFlashColor.a -= muzzleFlashReduction * dt;
        if (muzzleFlashColor.a > 0) {
            flash->material()->SetColor("_TintColor", muzzleFlashColor);
        } else {
            flash->SetEnabled(false);
        }
    }
    if (engine::Light* light = LightOf(muzzleLightObj);
        light && light->enabled() && light->intensity() > 0) {
        // The light keeps its full intensity for muzzleLightDelay seconds after the shot and only
        // then falls. From the starting 8, a muzzleLightReduction of 100 takes 0.08 seconds to put
        // it out.
        if (engine::Time::time() > shootStartTime + muzzleLightDelay) {
            light->SetIntensity(light->intensity() - muzzleLightReduction * dt);
        }
        if (light->intensity() <= 0) {
            light->SetEnabled(false);
        }
    }
}

void Weapon::ApplyGunAngles() {
    const float dt = engine::Time::smoothDeltaTime();
    // With no time passed there is nothing to smooth, and the empty hands are not turned at all.
    if (dt <= 0 || unarmed) {
        return;
    }
    using engine::Mathf::SmoothDampAngle;
    constexpr float kNoLimit = engine::Mathf::Infinity;
    // gunAngleVel carries the turning speed from one frame to the next, so it must not be reset
    // between calls. The angle variant takes the short way round: from 350 to 10 degrees it turns
    // by 20, not by 340.
    gunAngles.x = SmoothDampAngle(gunAngles.x, gunAnglesTarget.x, gunAngleVel.x,
                                  kGunAngleSmoothTime, kNoLimit, dt);
    gunAngles.y = SmoothDampAngle(gunAngles.y, gunAnglesTarget.y, gunAngleVel.y,
                                  kGunAngleSmoothTime, kNoLimit, dt);
    gunAngles.z = SmoothDampAngle(gunAngles.z, gunAnglesTarget.z, gunAngleVel.z,
                                  kGunAngleSmoothTime, kNoLimit, dt);
    transform()->SetLocalEulerAngles(gunAngles);
}

void Weapon::Update() {
    // Comes before the time scale test so that refill requests, and hiding the button once rounds
    // arrive, keep working while the game is paused. All that follows needs running time.
    RequestRefill();
    const float timeScale = engine::Time::timeScale();
    if (timeScale <= 0) {
        return;
    }
    // Both pitches follow the time scale, so sounds already playing slow down together with the
    // game.
    if (otherfx) {
        otherfx->SetPitch(timeScale);
    }
    if (firefx) {
        firefx->SetPitch(timeScale);
    }
    if (!unarmed && player && player->hitPoints > 0) {
        FadeMuzzleFlashAndLight();
        // A manual reload needs spare rounds, a clip that is not full, no reload in progress, a
        // released trigger and a finished shot. After a shot at 5.0 with a fireRate of 0.1, the
        // key is accepted only after 5.1.
        const bool manualReload =
            InputComponent && InputComponent->reloadPress && IronsightsComponent &&
            !IronsightsComponent->reloading && ammo > 0 && bulletsLeft < bulletsPerClip &&
            engine::Time::time() > shootStartTime + _values.fireRate && !TriggerHeld();
        if (manualReload) {
            // A reload the player asked for is not cut short by sprinting into it.
            sprintReloadState = true;
            StartRoutine(kReload);
        }
        HandleFireInput();
    }
    ApplyGunAngles();
}

// --- Every physics step ---

void Weapon::ShowAmmo() {
    // The text shows the rounds in the clip and then the reserve, while the manager is given the
    // clip's count and its capacity. Either display may be absent without affecting the other.
    const UIInformationManager* info = UIInformationManager::Instance();
    if (engine::ui::Text* text = info ? info->m_AmmoText.get() : nullptr) {
        text->SetText("弹药: " + std::to_string(bulletsLeft) + "/" + std::to_string(ammo));
    }
    if (managerUI) {
        managerUI->SetAmmo(bulletsLeft, bulletsPerClip);
    }
}

// Gives the reasons to break off a reload, whether or not one is running; FixedUpdate combines the
// answer with the reloading flag. It dereferences the walker and the sights, so HasCollaborators
// must have passed.
bool Weapon::ReloadCancelWanted(bool triggerHeld) const {
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    // Sprinting counts only while the player really moves, and not during the closing shell
    // animation (lastReload) or with the trigger held.
    const bool sprintingAway =
        walker.sprintActive && !lastReload && !triggerHeld && !walker.cancelSprint && walker.moving;
    // A held trigger can interrupt only a shell reload, and only after two steps have been
    // counted: with bulletsToReload at 1 that means at least 2 in bulletsReloaded.
    const bool firingThroughShells = triggerHeld && !IsClipWeapon() &&
                                     IronsightsComponent->reloading &&
                                     bulletsReloaded >= 2 * bulletsToReload;
    return sprintingAway || firingThroughShells || walker.hideWeapon;
}

// Drops the flag and the waiting routine together; a routine left pending would still load the
// weapon after the cancel. Rounds that a shell weapon has already loaded stay in it.
void Weapon::CancelReload() {
    IronsightsComponent->reloading = false;
    StopRoutine(kReload);
    engine::Animation* mesh = AnimationOf(weaponMesh);
    if (!IsClipWeapon()) {
        // The count goes back to zero so that the next shell reload again loads its first step
        // without waiting.
        bulletsReloaded = 0;
        if (engine::AnimationState* neutral = StateOf(mesh, "Neutral")) {
            neutral->SetSpeed(1.5f);
            mesh->Play("Neutral");
        }
    }
    engine::Animation* camera = AnimationOf(mainCamTransform);
    // The camera may be in the middle of one of these clips. Moving each to its end stops the
    // camera motion along with the reload.
    for (const char* clip : {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol",
                             "CameraReloadSingle", "CameraSwitch"}) {
        if (engine::AnimationState* state = StateOf(camera, clip)) {
            state->SetNormalizedTime(1);
        }
    }
    // A clip reload broken off after half its time is still granted. With reloadTime 2.4 and a
    // start at 10, that holds after 11.2.
    const bool pastHalf = engine::Time::time() - reloadStartTime > reloadTime / 2;
    // The latch excludes reloads the player asked for: those lose their progress when cancelled,
    // while an automatic one past the halfway point is completed at once.
    if (IsClipWeapon() && pastHalf && !sprintReloadState) {
        bulletsNeeded = bulletsPerClip - bulletsLeft;
        // Only what the reserve holds is moved. A clip of 30 with 8 left needs 22; with 15 in
        // reserve it ends at 23 and the reserve at 0.
        const int moved = std::min(bulletsNeeded, ammo);
        ammo -= moved;
        bulletsLeft += moved;
        // Raising the latch stops a further early completion until UpdateReadiness finds the
        // weapon up and idle again.
        sprintReloadState = true;
        return;
    }
    if (otherfx) {
        otherfx->SetClip(nullptr);
    }
    if (IsClipWeapon()) {
        // The negative speed plays the unfinished reload backwards, half again as fast: a
        // reloadAnimSpeed of 1.2 becomes -1.8. The reload paths set a forward speed again.
        SetAnimSpeed(mesh, "Reload", -reloadAnimSpeed * 1.5f);
        CrossFadeIfPresent(mesh, "Reload", kCrossFade);
    }
}

void Weapon::StartAutomaticReload() {
    const float now = engine::Time::time();
    // FixedUpdate calls this on every step with an empty clip, so the checks must hold it back
    // while a shot cools down, the gun is lowered, a reload runs, weapons are being switched or
    // the ready period lasts.
    const bool ready = now > shootStartTime + _values.fireRate && canShoot && ammo > 0 &&
                       !IronsightsComponent->reloading &&
                       !(playerWeapons && playerWeapons->switching) && now > startTime + readyTime;
    if (!ready) {
        return;
    }
    StartRoutine(kReload);
    engine::Animation* mesh = AnimationOf(weaponMesh);
    if (IsClipWeapon()) {
        SetAnimSpeed(mesh, "Reload", reloadAnimSpeed);
    }
    SetAnimSpeed(mesh, "Ready", readyAnimSpeed);
}

void Weapon::ReadyUp() {
    // recoveryTime is stamped only on the change from lowered to raised. The method is called on
    // step after step, and stamping each time would keep moving the moment the recovery is
    // measured from.
    if (!sprintState) {
        recoveryTime = engine::Time::time();
        sprintState = true;
    }
    canShoot = true;
}

// Clearing sprintState lets the next ReadyUp stamp a new recoveryTime, and clearing canShoot is
// what lets UpdateSprintPose lower the gun.
void Weapon::PutDown() {
    sprintState = false;
    canShoot = false;
}

// Decides in a fixed order: a hidden weapon first, then the conditions that hold the gun up, and
// last the movement input. It must run before UpdateSprintPose, which reads the canShoot it sets.
void Weapon::UpdateReadiness(bool triggerHeld) {
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    Ironsights& sights = *IronsightsComponent;
    if (walker.hideWeapon) {
        if (walker.lowerGunForClimb) {
            sights.climbMove = IsMelee() ? -1.4f : -0.4f;
            PutDown();
        } else {
            ReadyUp();
        }
        return;
    }
    sights.climbMove = 0;
    // Reloading, crouching, aiming, jumping or a fall beyond 0.75 keeps the gun up even in a
    // sprint. A held trigger does so as well, but not while prone.
    const bool up = (!walker.sprintActive && !walker.prone) || sights.reloading ||
                    walker.crouched || (player->zoomed && !IsMelee()) || walker.cancelSprint ||
                    (!walker.grounded && walker.jumping) || walker.fallingDistance > 0.75f ||
                    (triggerHeld && !walker.prone);
    if (up) {
        ReadyUp();
        // Only an idle weapon forgets the manual-reload latch: cleared during the reload, it
        // would let sprinting complete a manual reload early after all.
        if (!sights.reloading) {
            sprintReloadState = false;
        }
        return;
    }
    // Only a sprinting or prone player gets here. Forward or backward input lowers the gun in both
    // cases, sideways input only when prone; without such input the gun stays ready.
    if (vertical != 0 || (horizontal != 0 && walker.prone)) {
        PutDown();
    } else {
        ReadyUp();
    }
}

float Weapon::SprintAnimTime() const {
    const engine::AnimationState* state =
        StateOf(AnimationOf(gameObject()), PistolSprintAnim ? "PistolSprinting" : "RifleSprinting");
    // Without the clip the answer is 0, meaning fully raised, so the tests against 0.35 pass and
    // clicks and mode changes still work on a weapon that has no sprint animation.
    return state ? state->normalizedTime() : 0;
}

void Weapon::PlayClick() {
    if (otherfx) {
        PlayOneShotFull(*otherfx, noammoSnd.get(), 1);
    }
}

void Weapon::CycleFireMode() {
    const bool multiPellet = projectileCount >= 2;
    // With burstAndAuto, successive presses go from semi-automatic to burst, then to automatic,
    // and back to semi-automatic. Without it they switch semiAuto on and off.
    if (semiAuto) {
        // The latch is lowered until the key is released, so holding the key changes the mode only
        // once.
        fireModeState = false;
        semiAuto = false;
        muzzleFlashReduction = multiPellet ? 2.0f : 6.5f;
        PlayClick();
        if (burstAndAuto && !burstFire) {
            burstFire = true;
        }
        return;
    }
    if (burstAndAuto && burstFire) {
        burstFire = false;
    } else {
        semiAuto = true;
    }
    fireModeState = false;
    muzzleFlashReduction = multiPellet ? 2.0f : 3.5f;
    PlayClick();
}

void Weapon::UpdateClicksAndFireMode(bool triggerHeld) {
    // Releasing the trigger re-arms the empty click. While it is held, the click sounds once and
    // then lowers the latch, so a dry weapon clicks once for each pull.
    if (!triggerHeld) {
        cantFireState = true;
        waterFireState = false;
    } else if (cantFireState && canShoot && bulletsLeft < 1 && ammo < 1 &&
               SprintAnimTime() < 0.35f) {
        PlayClick();
        shooting = false;
        cantFireState = false;
    }

    const bool modePressed = InputComponent->fireModePress || InputComponent->xboxDpadUpPress;
    if (!modePressed) {
        // Seeing the key released is what allows the next press to count.
        fireModeState = true;
    } else if (fireModeState && canShoot && !IronsightsComponent->reloading &&
               SprintAnimTime() < 0.35f) {
        // Progress of an unfinished burst is dropped, so that the next burst starts counting from
        // zero.
        burstState = false;
        burstShotsFired = 0;
        if (fireModeSelectable) {
            CycleFireMode();
        }
    }
}

void Weapon::UpdateBarrelSmoke(bool triggerHeld) {
    const float now = engine::Time::time();
    // Holding breath, meaning the camera is under water, suspends the smoke handling, but the shot
    // count at the end is still maintained.
    const bool smokeApplies =
        useBarrelSmoke && barrelSmokePos && !FPSWalkerComponent->holdingBreath;
    if (smokeApplies) {
        if (emitBarrelSmoke) {
            // The smoke runs for half a second from barrelSmokeTime. Until then it is moved along
            // with the barrel once the trigger is released, a reload starts or the shot is over.
            if (now > barrelSmokeTime + 0.5f) {
                emitBarrelSmoke = false;
                if (barrelSmokeParticles) {
                    barrelSmokeParticles->Stop();
                }
            } else if (barrelSmokeParticles && (!triggerHeld || IronsightsComponent->reloading ||
                                                now > shootStartTime + _values.fireRate)) {
                barrelSmokeParticles->transform()->SetPosition(barrelSmokePos->position());
            }
        } else if (now > shootStartTime + 0.25f && barrelSmokeParticles &&
                   bulletsJustFired >= barrelSmokeShots) {
            // Smoke starts once firing has paused for a quarter of a second after enough shots.
            // With the last shot at 20.0 it starts just after 20.25 and ends just after 20.75, by
            // which time the count below is zero, so one string of shots smokes once.
            emitBarrelSmoke = true;
            barrelSmokeTime = now;
            barrelSmokeParticles->Play();
        }
    }
    // A string of shots ends on every weapon, smoke or not: recoil growth reads this count.
    if (now > shootStartTime + 0.75f) {
        bulletsJustFired = 0;
    }
}

void Weapon::UpdateSprintPose() {
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    // While the player gets up from prone the camera is still below standing height, and the
    // sprint pose would be too early.
    const bool notRisingFromProne = walker.midPos >= walker.standingCamHeight || !walker.proneRisen;
    const bool lowered = !canShoot && !walker.hideWeapon && !walker.crouched &&
                         notRisingFromProne && !IronsightsComponent->reloading &&
                         !walker.cancelSprint && walker.moving;
    const char* sprintName = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
    const float sprintSpeed = PistolSprintAnim ? 4.0f : 2.0f;
    engine::Animation* own = AnimationOf(gameObject());
    engine::AnimationState* sprint = StateOf(own, sprintName);
    const float now = engine::Time::time();
    if (lowered) {
        // sprintAnimState remembers the pose already set, so the fade begins only when the pose
        // changes and not anew on each physics step.
        if (sprintAnimState) {
            return;
        }
        if (playerWeapons) {
            playerWeapons->sprintSwitchTime = now;
        }
        if (sprint) {
            // A clip that has been running backwards can stand below 0. Starting from there, it
            // would spend time getting back to its first frame before the gun moved.
            if (sprint->normalizedTime() < 0) {
                sprint->SetNormalizedTime(0);
            }
            sprint->SetSpeed(sprintSpeed);
            own->CrossFade(sprintName, kCrossFade);
        }
        sprintAnimState = true;
        if (playerWeapons && playerWeapons->switching && IronsightsComponent->reloading) {
            CrossFadeIfPresent(AnimationOf(weaponMesh), "Reload", kCrossFade);
        }
        return;
    }
    if (!sprintAnimState) {
        return;
    }
    if (playerWeapons) {
        playerWeapons->sprintSwitchTime = now;
    }
    if (sprint) {
        // The same on the way back: a clip standing at 1.8 would run for 0.8 of its length before
        // any movement showed, so it is pulled back to its end first.
        if (sprint->normalizedTime() > 1) {
            sprint->SetNormalizedTime(1);
        }
        // Raising the gun is the lowering clip played backwards at the same rate, which is why no
        // separate animation is needed.
        sprint->SetSpeed(-sprintSpeed);
        own->CrossFade(sprintName, kCrossFade);
    }
    sprintAnimState = false;
}

void Weapon::FixedUpdate() {
    // Placed ahead of the time test, so it is called even on steps that return early.
    BulletTime();
    if (engine::Time::timeScale() <= 0 || engine::Time::deltaTime() <= 0) {
        return;
    }
    // The input is copied first because UpdateReadiness and the Reload routine judge the movement
    // by these copies.
    if (FPSWalkerComponent) {
        horizontal = FPSWalkerComponent->inputX;
        vertical = FPSWalkerComponent->inputY;
    }
    ShowAmmo();
    // The ammunition is shown before this exit, so the display also updates for the empty hands.
    // Everything after it dereferences the collaborators.
    if (unarmed || !HasCollaborators()) {
        return;
    }
    const bool triggerHeld = TriggerHeld();
    if (player->hitPoints >= 1) {
        // True while the last shell's animation plays. Started at 30 with a reloadLastTime of 0.5,
        // it holds until 30.5, and sprinting does not cancel during that time.
        lastReload = engine::Time::time() < reloadLastStartTime + reloadLastTime;
        const bool cancel = ReloadCancelWanted(triggerHeld);
        // The cancel comes before UpdateReadiness, which holds the gun up while the reloading flag
        // is set; in the other order the gun would be lowered one step late.
        if (cancel && IronsightsComponent->reloading) {
            CancelReload();
        }
        // No reload starts on a step that asks for a cancel; otherwise an empty weapon in a sprint
        // could begin and break off reloads in turn.
        if (!cancel && bulletsLeft < 1) {
            StartAutomaticReload();
        }
        if (FPSWalkerComponent->canRun) {
            StopRoutine(kSpawnShell);
        }
        UpdateReadiness(triggerHeld);
        UpdateClicksAndFireMode(triggerHeld);
        UpdateBarrelSmoke(triggerHeld);
    }
    // Outside the hit point test, so the pose is still brought up to date when the player is dead.
    UpdateSprintPose();
}

// --- Routines and effects ---

const char* Weapon::CameraReloadAnimation() const {
    // The sprint style is tested before the weapon type, so a pistol that uses the pistol sprint
    // gets the first clip and not the one chosen by type.
    if (PistolSprintAnim) {
        return "CameraReloadPistol";
    }
    if (type == WeaponType::Pistols || type == WeaponType::Revolvers) {
        return "CameraReloadAK47";
    }
    return "CameraReloadMP5";
}

// One reload step. A clip weapon fills its clip after reloadTime; a shell weapon loads its
// first shells at once and then restarts this routine by name for every further step, so that
// a stop of "Reload" from anywhere leaves no step pending.
engine::Routine Weapon::Reload() {
    if (engine::Time::timeSinceLevelLoad() <= kLevelSettleSeconds || !HasCollaborators()) {
        co_return;
    }
    {
        const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
        // Sprinting blocks the reload only with the input beyond 0.75 on either axis and no
        // cancelSprint, so a slight push of the stick does not prevent it.
        const bool sprintingHard = walker.sprintActive &&
                                   (std::abs(horizontal) > 0.75f || std::abs(vertical) > 0.75f) &&
                                   !walker.cancelSprint;
        if (sprintingHard || walker.hideWeapon || ammo < 1) {
            co_return;
        }
    }
    player->zoomed = false;
    const bool clip = IsClipWeapon();
    if (clip) {
        if (otherfx) {
            otherfx->SetClip(reloadSnd.get());
            otherfx->SetVolume(1);
            otherfx->SetPitch(engine::Time::timeScale());
            otherfx->Play();
        }
        PlayFromStart(AnimationOf(mainCamTransform), CameraReloadAnimation(), 1, kCrossFade);
        PlayFromStart(AnimationOf(weaponMesh), "Reload", reloadAnimSpeed, kCrossFade);
    }
    // From here until it is cleared, the flag holds the gun up, refuses another reload from the
    // key or from the empty clip, and lets CancelReload act.
    IronsightsComponent->reloading = true;
    reloadStartTime = engine::Time::time();
    burstState = false;
    burstShotsFired = 0;

    // The first shell step finds bulletsReloaded at 0 and skips the wait; later ones wait. With a
    // capacity of 8, 5 loaded and bulletsToReload at 1, the count goes to 6 at once, then to 7 and
    // 8 after one reloadTime each.
    if (clip || bulletsReloaded > 0) {
        co_await engine::WaitForSeconds{reloadTime};
        if (heldProjectileMesh) {
            heldProjectileMesh->SetActive(true);
        }
    }
    // The wait may have outlived the player (level teardown).
    if (!IronsightsComponent) {
        co_return;
    }
    // Counted after the wait, so the transfer goes by what the clip holds now and not by what it
    // held when the reload began.
    bulletsNeeded = bulletsPerClip - bulletsLeft;

    if (clip) {
        IronsightsComponent->reloading = false;
        // With a clip of 30 and 10 left, 20 are needed. A reserve of 12 is used up and gives 22; a
        // reserve of 50 fills the clip and leaves 30.
        if (ammo < bulletsNeeded) {
            bulletsLeft += ammo;
            ammo = 0;
        } else {
            ammo -= bulletsNeeded;
            bulletsLeft = bulletsPerClip;
        }
        co_return;
    }

    // A shell step that loads nothing would restart itself at once, without a wait, forever.
    if (bulletsToReload < 1) {
        if (!emptyShellStepLogged_) {
            emptyShellStepLogged_ = true;
            engine::LogWarning("Weapon " + name() +
                                   ": bulletsToReload is below 1, a shell reload loads nothing; "
                                   "reload ended",
                               name());
        }
        IronsightsComponent->reloading = false;
        bulletsReloaded = 0;
        co_return;
    }

    // Less than a full step is missing, so only the gap is taken from the reserve: a capacity of 7
    // with 6 loaded and steps of 2 costs one round, not two.
    if (bulletsNeeded < bulletsToReload) {
        if (ammo < bulletsNeeded) {
            bulletsLeft += ammo;
            ammo = 0;
        } else {
            bulletsLeft = bulletsPerClip;
            ammo -= bulletsNeeded;
            bulletsReloaded += bulletsToReload;
        }
    } else if (ammo < bulletsToReload) {
        bulletsLeft += ammo;
        ammo = 0;
    } else {
        bulletsLeft += bulletsToReload;
        ammo -= bulletsToReload;
        bulletsReloaded += bulletsToReload;
    }

    // The step that filled the weapon has already started one more. That one arrives here with
    // nothing needed and closes the reload by clearing the flag and the count.
    if (bulletsNeeded < 1) {
        IronsightsComponent->reloading = false;
        bulletsReloaded = 0;
        co_return;
    }

    // The chain goes on by name, and this body continues with the sound and animation of the step
    // just loaded. When the reserve is empty, the next step returns at its ammunition check.
    StartRoutine(kReload);

    engine::Animation* mesh = AnimationOf(weaponMesh);
    if (otherfx) {
        otherfx->SetClip(reloadSnd.get());
    }
    // bulletsNeeded is the gap before this step, so this asks whether shells remain to be loaded
    // and can be. If not, this is the closing shell: it plays at normal speed, starts the
    // lastReload window and releases the flag.
    if (bulletsToReload < bulletsNeeded && ammo > 0) {
        SetAnimSpeed(mesh, "Reload", shellRldAnimSpeed);
    } else {
        SetAnimSpeed(mesh, "Reload", 1);
        reloadLastStartTime = engine::Time::time();
        if (IronsightsComponent) {
            IronsightsComponent->reloading = false;
        }
    }

    const float timeScale = engine::Time::timeScale();
    if (otherfx) {
        otherfx->SetVolume(1);
        // Each shell sounds slightly different, up to 5 percent lower. At a time scale of 0.5 the
        // pitch lies between 0.475 and 0.5.
        otherfx->SetPitch(engine::Random::Range(0.95f * timeScale, timeScale));
        otherfx->Play();
    }
    if (StateOf(mesh, "Reload")) {
        // The clip may still be running from the previous shell, so it is rewound to show the
        // whole movement again.
        mesh->Rewind("Reload");
        mesh->CrossFade("Reload", kCrossFade);
    }
    engine::Log(Format::Log("Reloading", true, engine::Color(0, 0, 1, 1)), name());
    PlayFromStart(AnimationOf(mainCamTransform), "CameraReloadSingle", 1, kCrossFade);
    reloadEndTime = engine::Time::time();
}

void Weapon::MuzzFlash() {
    if (!muzzleFlash) {
        return;
    }
    // Under water the flash takes the holder's water colour, and the light and the smoke are left
    // out.
    const bool underwater = FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
    if (!underwater) {
        if (engine::Light* light = LightOf(muzzleLightObj)) {
            light->SetEnabled(true);
            // The starting intensity from which FadeMuzzleFlashAndLight counts down.
            light->SetIntensity(8);
        }
        if (muzzleSmokeParticles) {
            muzzleSmokeColor.a = muzzleSmokeAlpha;
            if (auto* smokeRenderer = muzzleSmokeParticles->GetComponent<engine::Renderer>()) {
                smokeRenderer->material()->SetColor("_TintColor", muzzleSmokeColor);
            }
            muzzleSmokeParticles->transform()->SetPosition(muzzleFlash->position());
        }
    }
    if (underwater && playerWeapons) {
        const engine::Color& water = playerWeapons->waterMuzzleFlashColor;
        muzzleFlashColor = engine::Color(water.r, water.g, water.b, muzzleFlashColor.a);
    } else {
        muzzleFlashColor = engine::Color(1, 1, 1, muzzleFlashColor.a);
    }
    // The alpha is drawn anew for each shot, after the colour is chosen, so flashes differ a
    // little in strength and in how long they last.
    muzzleFlashColor.a = engine::Random::Range(0.4f, 0.5f);
    engine::Renderer* flash = RendererOf(muzzleFlash);
    if (flash) {
        flash->material()->SetColor("_TintColor", muzzleFlashColor);
    }
    // A random turn about the flash's own forward axis keeps successive shots from showing the
    // same image.
    muzzleFlash->Rotate(engine::Vector3::forward(), engine::Random::Range(0.0f, 360.0f),
                        engine::Space::Self);
    // Enabling the renderer hands the flash to FadeMuzzleFlashAndLight, which ignores it while it
    // is off.
    if (flash) {
        flash->SetEnabled(true);
    }
}

engine::Routine Weapon::SpawnShell() {
    // The wait lets the shell leave after the shot. The references are checked only afterwards,
    // since they may have changed in the meantime.
    if (shellEjectDelay > 0) {
        co_await engine::WaitForSeconds{shellEjectDelay};
    }
    // No shell prefab means a weapon that ejects nothing, which is ordinary and so not logged. A
    // missing pool or ejection point on a weapon that has the prefab does get a warning.
    if (!shellPrefabRB) {
        co_return;
    }
    if (!WeaponEffectsComponent || !shellEjectPosition) {
        engine::LogWarning("Weapon " + name() + ": no shell pool or ejection point", name());
        co_return;
    }
    const engine::Ref<engine::GameObject> shell = WeaponEffectsComponent->GetShellObject();
    if (!shell) {
        engine::LogWarning("Weapon " + name() + ": the shell pool is empty", name());
        co_return;
    }
    shell->SetActive(true);
    WeaponEffectsComponent->currentShell += 1;
    engine::Transform& shellTransform = *shell->transform();
    shellTransform.SetPositionAndRotation(shellEjectPosition->position(),
                                          shellEjectPosition->rotation());
    shellTransform.SetLocalScale(shellScale);

    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const float r3 = engine::Random::value();
    // Each part is a fixed share plus a random one: the side gets 0.7 to 1.1 of shellSide, up 0.6
    // to 1.1 and forward 0.4 to 0.6. With shellSide 2 and r1 at 0.5, the side part is 1.4 + 0.4 =
    // 1.8.
    shellEjectDirection = engine::Vector3(shellSide * 0.7f + shellSide * 0.4f * r1,
                                          shellUp * 0.6f + shellUp * 0.5f * r2,
                                          shellForward * 0.4f + shellForward * 0.2f * r3);
    if (auto* body = shell->GetComponent<engine::Rigidbody>()) {
        // The direction is in the weapon's own axes and is turned into world space, so shells fly
        // to the same side of the gun wherever the player faces.
        body->AddForce(transform()->TransformDirection(shellEjectDirection) * shellForce,
                       engine::ForceMode::Impulse);
    }
    // The shell is taken from a pool, so its references are filled in anew for the weapon that
    // ejects it now.
    if (auto* ejection = shell->GetComponent<ShellEjection>()) {
        ejection->playerObj = player ? player->gameObject() : nullptr;
        ejection->FPSPlayerComponent = player;
        ejection->lerpShell = &shellTransform;
        ejection->gunObj = gameObject();
    }
}

engine::Routine Weapon::DisableIronSights() {
    co_await engine::WaitForSeconds{1};
    // Tested after the wait, because the sights may have gone during that second.
    if (IronsightsComponent) {
        IronsightsComponent->SetEnabled(false);
    }
}

} // namespace game
