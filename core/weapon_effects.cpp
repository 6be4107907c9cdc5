/*
 * Builds the pools of shells and bullet marks, hands out shells, plays the arrow tracer, flickers
 * a muzzle flash and drives a shell after ejection. Both pools are filled at start-up with
 * inactive objects, so a shell can be had only after that. A shell is handed out with its motion
 * reset, while the cursor is left for the caller to advance. On its first start a shell reads its
 * spin from the active weapon, reached through the player. After that a smoothed transform trails
 * its body every frame, and the physics step waits for the moment to add the player's velocity.
 */
#include "core/weapon_effects.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "core/world_recenter.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace game {

// The names are plain strings, so renaming a member does not rename its entry. Runtime state such
// as the pools and their cursors is listed along with the settings.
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
    t.Field("FPSPlayerComponent", &ShellEjection::FPSPlayerComponent);
    t.Field("FPSWalkerComponent", &ShellEjection::FPSWalkerComponent);
    t.Field("PlayerWeaponsComponent", &ShellEjection::PlayerWeaponsComponent);
    t.Field("WorldRecenterComponent", &ShellEjection::WorldRecenterComponent);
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

// The shell pool is built last, so its early return on a missing template leaves the weapon
// references and the mark pool in place.
void WeaponEffects::Start() {
    if (weaponObj) {
        PlayerWeaponsComponent =
            engine::Ref<PlayerWeapons>(weaponObj->GetComponentInChildren<PlayerWeapons>());
    }
    if (PlayerWeaponsComponent) {
        // Read once: nothing in this class refreshes it when the player changes weapon.
        WeaponBehaviorComponent = PlayerWeaponsComponent->activeWeapon;
    } else {
        engine::LogWarning("WeaponEffects: no weapon holder under weaponObj");
    }

    engine::GameObject* decalPool = engine::GameObject::Create("BulletDecalPool");
    currentDecal = 0;
    if (numberOfBulletDecals > 0 && dirtMarks.empty()) {
        engine::LogWarning("WeaponEffects: no bullet-mark templates; the mark pool stays empty");
    }
    // The count is a float, so a fraction rounds up: 2.5 lets i = 0, 1 and 2 through, which makes
    // three marks. The empty test keeps Range from being asked for an index into an empty list.
    for (int i = 0; i < numberOfBulletDecals && !dirtMarks.empty(); ++i) {
        // Each mark draws its own template, so one pool mixes the variants in dirtMarks.
        markObj = dirtMarks[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(dirtMarks.size())))];
        // An empty slot in the template list uses up its pass, so the pool can end up smaller than
        // numberOfBulletDecals.
        if (!markObj) {
            continue;
        }
        engine::GameObject* mark = engine::Instantiate(*markObj, decalPool->transform());
        bulletDecalList.emplace_back(mark);
        mark->SetActive(false);
    }

    engine::GameObject* shellPool = engine::GameObject::Create("ShellObjectsPool");
    currentShell = 0;
    if (numberOfShells > 0 && !shellPrefabRB) {
        engine::LogWarning("WeaponEffects: no shell template; the shell pool stays empty");
        return;
    }
    for (int i = 0; i < numberOfShells; ++i) {
        engine::GameObject* shell = engine::Instantiate(*shellPrefabRB, shellPool->transform());
        shellObjectList.emplace_back(shell);
        // Shells wait switched off. GetShellObject does not switch them on; that is left to its
        // caller.
        shell->SetActive(false);
    }
}

// Reads the cursor without moving it, so two calls in a row return the same shell unless the
// caller advances currentShell in between.
engine::Ref<engine::GameObject> WeaponEffects::GetShellObject() {
    if (shellObjectList.empty()) {
        engine::LogWarning("WeaponEffects: a shell was asked for, but the shell pool is empty");
        return {};
    }
    // A cursor one past the end is the normal close of a lap: with 3 shells, 3 becomes 0. The
    // list's real size is the limit, not numberOfShells.
    if (currentShell < 0 || currentShell >= static_cast<int>(shellObjectList.size())) {
        currentShell = 0;
    }
    const engine::Ref<engine::GameObject>& shell =
        shellObjectList[static_cast<std::size_t>(currentShell)];
    // The cursor stays on an empty slot, and shellRB still refers to the body of the shell handed
    // out before.
    if (!shell) {
        return {};
    }
    shell->transform()->SetRotation(engine::Quaternion::identity());
    shellRB = engine::Ref<engine::Rigidbody>(shell->GetComponent<engine::Rigidbody>());
    // A reused shell still carries the motion of its last flight, which would add to the new
    // ejection. The rotation is reset on the body as well as on the transform so that the two
    // agree.
    if (shellRB) {
        shellRB->SetVelocity(engine::Vector3::zero());
        shellRB->SetAngularVelocity(engine::Vector3::zero());
        shellRB->SetRotation(engine::Quaternion::identity());
    }
    return shell;
}

void WeaponEffects::ArrowTracers(engine::Vector3 direction, engine::Transform* MuzzleFlashTransform,
                                 bool submerged) {
    if (submerged || !arrowParticles || !MuzzleFlashTransform) {
        return;
    }
    // There is one shared particle system, so it is moved to the new muzzle pose before it plays.
    engine::Transform& tracer = *arrowParticles->transform();
    tracer.SetPosition(MuzzleFlashTransform->position() + MuzzleFlashTransform->forward() * 0.5f);
    tracer.SetRotation(engine::Quaternion::FromToRotation(engine::Vector3::forward(), direction));
    arrowParticles->Play();
}

// Impacts, marks and tracers are placed by nobody in this game; the entry points stay so that
// scenes and tools keep their bindings.
void WeaponEffects::ImpactEffects() {}
void WeaponEffects::BulletMarks() {}
engine::Ref<engine::GameObject> WeaponEffects::GetBulletDecal() {
    return {};
}
void WeaponEffects::BulletTracers() {}

void MuzzleFX::Update() {
    // At time scale 0 the flash keeps its last pose instead of flickering on a halted picture.
    if (engine::Time::timeScale() == 0) {
        return;
    }
    engine::Transform& flash = *transform();
    // One draw scales all three axes, so the flash keeps its proportions. With scaleParam 0.5 the
    // factor lies between 0.5 and 1.5.
    flash.SetLocalScale(scaleVector * engine::Random::Range(scaleParam, 3 * scaleParam));
    engine::Vector3 euler = flash.localEulerAngles();
    // Only the roll is replaced; x and y are written back as read, so the flash keeps its aim. A
    // rotationSpeed of 0.5 gives 0 to 45 degrees.
    euler.z = engine::Random::Range(0.0f, rotationSpeed * 90);
    flash.SetLocalEulerAngles(euler);
}

// Follows the chain from player to weapon holder to active weapon. Where a link is missing, the
// spin settings keep the values they already had.
void ShellEjection::Start() {
    myTransform = engine::Ref<engine::Transform>(transform());
    if (playerObj) {
        playerObjTransform = engine::Ref<engine::Transform>(playerObj->transform());
    }
    if (FPSPlayerComponent) {
        FPSWalkerComponent = FPSPlayerComponent->FPSWalkerComponent;
        PlayerWeaponsComponent = FPSPlayerComponent->weaponManager;
        WorldRecenterComponent = FPSPlayerComponent->WorldRecenterComponent;
    }
    if (PlayerWeaponsComponent) {
        WeaponBehaviorComponent = PlayerWeaponsComponent->activeWeapon;
    }
    if (!WeaponBehaviorComponent) {
        engine::LogWarning("ShellEjection: no active weapon to take the spin from");
    }
    // Scales the spin against the physics step, so that a shorter step gets a larger torque: a
    // setting of 10 becomes 5 at a step of 0.02 and stays 10 at 0.01. A step of 0 is kept out of
    // the division.
    const float stepScale = engine::Time::fixedDeltaTime() * 100;
    if (WeaponBehaviorComponent && stepScale > 0) {
        shellRotateUp = WeaponBehaviorComponent->shellRotateUp / stepScale;
        shellRotateSide = WeaponBehaviorComponent->shellRotateSide / stepScale;
        shellDuration = WeaponBehaviorComponent->shellDuration;
    }
    // About half of the shells tumble the other way; the side spin keeps its sign.
    if (engine::Random::value() < 0.5f) {
        shellRotateUp = -shellRotateUp;
    }
    startTime = engine::Time::time();
    shellRemovalTime = startTime + static_cast<float>(shellDuration);

    // The smoothed position starts at the body, so the follower does not sweep in from the origin
    // on the first frame.
    tempPos = transform()->position();
    if (lerpShell) {
        lerpShell->SetPosition(tempPos);
    }
    // Has to be set before the draws below, which use it as a bound: the first factor lies in 0.1
    // to 0.175, the second in 0.4 to 0.6.
    rotateAmt = 0.1f;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetMaxAngularVelocity(100);
        // The side setting turns the shell about its up axis, and the up setting, in the next
        // torque, about its right axis.
        body->AddRelativeTorque(engine::Vector3::up() * engine::Random::Range(rotateAmt, 0.175f) *
                                shellRotateSide);
        body->AddRelativeTorque(engine::Vector3::right() *
                                engine::Random::Range(0.4f, rotateAmt * 6) * shellRotateUp);
    }
}

void ShellEjection::Update() {
    if (!lerpShell) {
        return;
    }
    // At 128 frames per second the follower covers half the gap each frame; at 64 or fewer the cap
    // of 1 puts it right on the body.
    const float fraction = engine::Mathf::Min(64 * engine::Time::deltaTime(), 1.0f);
    tempPos = engine::Vector3::Lerp(tempPos, transform()->position(), fraction);
    lerpShell->SetPosition(tempPos);
    // Each angle is blended by LerpAngle, which takes the short way round: from 350 to 10 it
    // passes through 0 rather than back through 180.
    const engine::Vector3 target = transform()->eulerAngles();
    tempRot = engine::Vector3(engine::Mathf::LerpAngle(tempRot.x, target.x, fraction),
                              engine::Mathf::LerpAngle(tempRot.y, target.y, fraction),
                              engine::Mathf::LerpAngle(tempRot.z, target.z, fraction));
    lerpShell->SetEulerAngles(tempRot);
}

// Waits while parentState is set, then closes the hand-over for good, with or without adding
// velocity.
void ShellEjection::FixedUpdate() {
    if (!parentState) {
        return;
    }
    const engine::Transform* player = playerObj ? playerObj->transform() : nullptr;
    const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    if (!player) {
        parentState = false; // no player to take the velocity from: nothing to hand over
        return;
    }
    // The player sits in its usual place unless it rides a moving platform.
    bool usualPlace = false;
    // With removePrefabRoot set, the usual place is the scene root; otherwise it is under the
    // walker's mainObj. Lacking a walker or mainObj, the second test fails and the platform timing
    // applies.
    if (WorldRecenterComponent && WorldRecenterComponent->removePrefabRoot) {
        usualPlace = player->parent() == nullptr;
    } else {
        usualPlace = walker && walker->mainObj && player->parent() == walker->mainObj->transform();
    }
    const float elapsed = engine::Time::time() - startTime;
    bool handOver = false;
    bool addVelocity = true;
    if (usualPlace) {
        const bool switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
        const bool sprinting = walker && walker->sprintActive && !walker->cancelSprint;
        const bool crawling = walker && walker->prone && walker->moving && walker->grounded;
        // Switching, sprinting or crawling ends the wait early; otherwise it lasts 0.35 s, against
        // 0.5 s on a platform.
        handOver = elapsed > 0.35f || switching || sprinting || crawling;
        // A walker that sprints or may run gets the hand-over closed with no velocity added.
        // Without a walker the velocity is added.
        addVelocity = !(walker && (walker->sprintActive || walker->canRun));
    } else {
        handOver = elapsed > 0.5f;
    }
    if (!handOver) {
        return;
    }
    auto* body = GetComponent<engine::Rigidbody>();
    auto* playerBody = playerObj->GetComponent<engine::Rigidbody>();
    if (addVelocity && body && playerBody) {
        // VelocityChange ignores mass, so a light shell gains the player's velocity itself: 3
        // units per second stay 3.
        body->AddForce(playerBody->velocity(), engine::ForceMode::VelocityChange);
    }
    // Cleared even when a body was missing, so the hand-over is not tried again.
    parentState = false;
}

void ShellEjection::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (soundState && !shellSounds.empty()) {
        soundState = false;
    }
}

} // namespace game
