/*
 * Copies the angles of cameraObj onto the weapon rig and turns the gap between them and a smoothed
 * copy into the side and raise values of Ironsights. Start gathers the collaborators and scales
 * the starting bob; Update then picks the weapon in hand, lets UpdateSwayRates set the gains and
 * limits, and calls FollowCamera, which uses them in the same frame. The smoothed angles and their
 * velocities carry over between frames, so the order of steps inside FollowCamera matters.
 */
#include "core/gun_sway.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/player_weapons.h"
#include "core/view_bob.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace game {

using engine::LogWarning;
using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

TESSERA_REFLECT(GunSway) {
    t.Field("cameraObj", &GunSway::cameraObj);
    t.Field("playerObj", &GunSway::playerObj);
    t.Field("weaponObj", &GunSway::weaponObj);
    t.Field("swayAmount", &GunSway::swayAmount);
    t.Field("rollSwayAmount", &GunSway::rollSwayAmount);
    t.Field("walkBobYawAmount", &GunSway::walkBobYawAmount);
    t.Field("walkBobRollAmount", &GunSway::walkBobRollAmount);
    t.Field("sprintBobYawAmount", &GunSway::sprintBobYawAmount);
    t.Field("sprintBobRollAmount", &GunSway::sprintBobRollAmount);
    t.Field("localSide", &GunSway::localSide);
}

void GunSway::Start() {
    walkBobYawAmount = Mathf::Clamp01(walkBobYawAmount);
    walkBobRollAmount = Mathf::Clamp01(walkBobRollAmount);
    sprintBobYawAmount = Mathf::Clamp01(sprintBobYawAmount);
    sprintBobRollAmount = Mathf::Clamp01(sprintBobRollAmount);
    // The factors are clamped first, so this scaling can shrink the bob but not enlarge it: a
    // factor of 0.5 takes gunBobYaw from 16 to 8.
    gunBobYaw *= walkBobYawAmount;
    gunBobRoll *= walkBobRollAmount;
    if (playerObj) {
        FPSWalkerComponent = playerObj->GetComponent<FPSRigidBodyWalker>();
        IronsightsComponent = playerObj->GetComponent<Ironsights>();
        HorizontalBobComponent = playerObj->GetComponent<HorizontalBob>();
        FPSPlayerComponent = playerObj->GetComponent<FPSPlayer>();
    }
    weapon = ActiveWeapon();
    // Only the roll of this transform is read; without one, FollowCamera starts from a roll of 0.
    if (engine::Camera* camera = engine::Camera::main()) {
        mainCamTransform = camera->transform();
    } else if (cameraObj) {
        if (engine::Camera* below = cameraObj->GetComponentInChildren<engine::Camera>()) {
            mainCamTransform = below->transform();
        }
    }
    if (!FPSWalkerComponent || !IronsightsComponent || !cameraObj) {
        LogWarning("GunSway: needs playerObj with a walker and Ironsights, and cameraObj; the "
                   "weapon will not sway",
                   name());
    }
}

Weapon* GunSway::ActiveWeapon() const {
    PlayerWeapons* holder = nullptr;
    if (FPSPlayerComponent && FPSPlayerComponent->weaponManager) {
        holder = FPSPlayerComponent->weaponManager.get();
    } else if (weaponObj) {
        holder = weaponObj->GetComponent<PlayerWeapons>();
    }
    return holder ? holder->activeWeapon.get() : nullptr;
}

void GunSway::Update() {
    // The weapon in hand changes with every switch; the one at start is usually not it yet.
    if (Weapon* active = ActiveWeapon()) {
        // With no active weapon the last one stays, so its sway amounts still apply.
        weapon = active;
    }
    const float dt = Time::deltaTime();
    // A stopped clock must leave here because FollowCamera divides by dt; the negated tests also
    // turn away NaN.
    if (!weapon || !(Time::timeScale() > 0) || !(dt > 0)) {
        return;
    }
    if (!FPSWalkerComponent || !IronsightsComponent || !cameraObj) {
        return;
    }
    UpdateSwayRates(dt);
    FollowCamera(dt);
}

void GunSway::UpdateSwayRates(float dt) {
    const Weapon& w = *weapon;
    const float unzoomed = w.swayAmountUnzoomed;
    const float zoomedSway = w.swayAmountZoomed;
    if (FPSWalkerComponent->canRun) {
        swingAmt = swayAmount * 0.02f * unzoomed;
        swingSpeed = swayAmount * 0.000025f * unzoomed;
        rollSpeed = 0;
        // Grows by 60 per second and stops at the first step on or past the limit: with a factor
        // of 1 and dt 0.05, a yaw of 10 becomes 13 and stays there.
        if (gunBobYaw < 12 * sprintBobYawAmount) {
            gunBobYaw += 60 * dt;
        }
        if (gunBobRoll < 15 * sprintBobRollAmount) {
            gunBobRoll += 60 * dt;
        }
        return;
    }
    // The limit is negative here, so the sideways bob ends up turning the gun the opposite way
    // from sprinting. With factors of 1, going from 12 to -16 takes about 0.47 s.
    if (gunBobYaw > -16 * walkBobYawAmount) {
        gunBobYaw -= 60 * dt;
    }
    if (gunBobRoll > 15 * walkBobRollAmount) {
        gunBobRoll -= 60 * dt;
    }
    const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
    // The zoomed rates need all three conditions, so a zoomed player who reloads gets the unzoomed
    // ones.
    if (zoomed && !IronsightsComponent->reloading && w.meleeSwingDelay == 0) {
        swingAmt = swayAmount * 0.025f * zoomedSway;
        swingSpeed = swayAmount * 0.0001f * zoomedSway;
        rollSpeed = zoomedSway * rollSwayAmount * 0.075f;
    } else {
        swingAmt = swayAmount * 0.035f * unzoomed;
        swingSpeed = swayAmount * 0.00015f * unzoomed;
        rollSpeed = unzoomed * rollSwayAmount * 0.025f;
    }
}

void GunSway::FollowCamera(float dt) {
    const engine::Transform& look = *cameraObj->transform();
    const Vector3 lookAngles = look.localEulerAngles();
    zAxis1 = mainCamTransform ? mainCamTransform->localEulerAngles().z : 0.0f;
    zAxis2 = lookAngles.z;
    // The step starts afresh from the main camera's roll and covers at most dt / 16 degrees (0.001
    // at dt 0.016), so the rig's roll stays very close to that camera's.
    targetRotation = {lookAngles.x, lookAngles.y, Mathf::MoveTowardsAngle(zAxis1, zAxis2, dt / 16)};

    // The lag between the camera and its smoothed copy pushes the gun against the turn.
    Ironsights& sights = *IronsightsComponent;
    // With all sway factors at 1, unzoomed, not running and dt 0.02, swingSpeed / dt is 0.0075: a
    // lag of 2 degrees gives 0.015, and the limit of 0.035 is met at about 4.7 degrees.
    localSide = -(swingSpeed / dt) * Mathf::DeltaAngle(targetRotation2.y, targetRotation.y);
    sights.side = Mathf::Clamp(localSide, -swingAmt, swingAmt);
    localRaise = (swingSpeed / dt) * Mathf::DeltaAngle(targetRotation2.x, targetRotation.x);
    sights.raise = Mathf::Clamp(localRaise, -swingAmt, swingAmt);

    // Covers a tenth of the way at dt 0.02; the clamp keeps frames longer than 0.2 s from
    // overshooting.
    localRoll = Mathf::LerpAngle(
        localRoll, -3 * rollSpeed * Mathf::DeltaAngle(targetRotationRoll, targetRotation.y),
        Mathf::Clamp01(5 * dt));

    const float inf = Mathf::Infinity;
    // The copies advance only after the lag has been read. With a smoothing time as short as
    // dampSpeed, moving them earlier would leave almost no gap and so almost no sway.
    targetRotation2.x =
        Mathf::SmoothDampAngle(targetRotation2.x, targetRotation.x, dampVelX, dampSpeed, inf, dt);
    targetRotation2.y =
        Mathf::SmoothDampAngle(targetRotation2.y, targetRotation.y, dampVelY, dampSpeed, inf, dt);
    targetRotationRoll =
        Mathf::SmoothDampAngle(targetRotationRoll, targetRotation.y, dampVelRoll, 0.075f, inf, dt);

    const float sideBob = HorizontalBobComponent ? HorizontalBobComponent->dampOrg : 0.0f;
    // Bob and lean are added to the output only, not to targetRotation, so they do not feed the
    // lag. A leanPos of 1 rolls the rig by -10 degrees.
    transform()->SetLocalEulerAngles(
        {targetRotation.x, targetRotation.y + sideBob * gunBobYaw,
         targetRotation.z + localRoll - sideBob * gunBobRoll - 10 * FPSWalkerComponent->leanPos});
}

} // namespace game
