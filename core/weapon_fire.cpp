// The weapon's fire cycle: trigger latches, the fire gate, the shot with its spread and kick, and
// the dispatch of a hit to its receiver by the physics layer of the hit collider.

#include <cmath>
#include <string>

#include "core/ammo_pickup.h"
#include "core/breakable_object.h"
#include "core/damage_receivers.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/head_shot.h"
#include "core/health_pickup.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/layers.h"
#include "core/mine_explosion.h"
#include "core/player_weapons.h"
#include "core/stats.h"
#include "core/weapon.h"
#include "core/weapon_effects.h"
#include "core/weapon_pickup.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "flow/ui_game_play.h"

namespace game {

namespace {

// StartRoutine and StopRoutine take these names, so one constant per routine keeps a start and its
// stop on the same spelling.
constexpr const char* kFireOneShot = "FireOneShot";
constexpr const char* kReload = "Reload";
constexpr const char* kDisableIronSights = "DisableIronSights";
constexpr const char* kCrosshairChange = "crosshairChange";
constexpr const char* kHideProjectile = "HideProjectile";

// Fade lengths: the weapon mesh blends into a swing or throw faster than the camera does, and the
// ordinary fire animation uses the longer one.
constexpr float kCrossFade = 0.35f;
constexpr float kWeaponSwingFade = 0.1f;

// Rewinds the state, gives it a speed and fades to it. A missing animation or state is skipped:
// the shot itself does not depend on its presentation.
void PlayRewound(engine::Animation* animation, const char* state, float speed, float fade) {
    if (!animation) {
        return;
    }
    engine::AnimationState* s = animation->GetState(state);
    if (!s) {
        return;
    }
    // Without the rewind, a state still playing from the previous shot would go on from the
    // middle.
    animation->Rewind(state);
    s->SetSpeed(speed);
    animation->CrossFade(state, fade);
}

engine::Animation* AnimationOf(const engine::Ref<engine::GameObject>& obj) {
    return obj ? obj->GetComponent<engine::Animation>() : nullptr;
}

engine::Animation* AnimationOf(const engine::Ref<engine::Transform>& t) {
    return t ? t->GetComponent<engine::Animation>() : nullptr;
}

// A case-sensitive search for part of the scene's name: "SniperTown" would count, "sniper" would
// not.
bool ActiveSceneIsSniper() {
    return engine::Context::Current().activeScene().name().find("Sniper") != std::string::npos;
}

// The growth of spread or view climb in a long string of fire: 1.2 until the string passes
// `shotsBeforeRecoil` shots, then (shots past it + 1) to the power 1.2 / divisor. A divisor of 0
// or less would give an infinite exponent (and an infinite ray), so it keeps the flat 1.2.
float RecoilGrowth(int shotsFired, int shotsBefore, float divisor) {
    if (shotsFired <= shotsBefore) {
        return 1.2f;
    }
    if (divisor <= 0) {
        engine::LogWarning("Weapon: recoil increase divisor must be above 0; spread growth held");
        return 1.2f;
    }
    // With shotsBefore 4 and divisor 2, a count of 5 gives 2 to the power 0.6, about 1.52, and a
    // count of 8 gives 5 to the power 0.6, about 2.63. A larger divisor flattens the curve.
    return std::pow(static_cast<float>(shotsFired - shotsBefore + 1), 1.2f / divisor);
}

// The HUD's hit crosshair, on the first in-level HUD record.
void ShowHitCrosshair(bool shown) {
    const UIGamePlay* hud = UIGamePlay::Instance();
    if (hud && hud->crosshairsHit) {
        hud->crosshairsHit->SetActive(shown);
    }
}

} // namespace

// --- trigger handling ---

bool Weapon::TriggerHeld() const {
    if (InputComponent && InputComponent->fireHold) {
        return true;
    }
    if (engine::Input::GetKey(engine::KeyCode::F)) {
        return true;
    }
    // The AI trigger is ignored once Fire has refused a shot under water and set waterFireState;
    // the two player inputs above are not.
    return aiFire && !waterFireState;
}

// Turns the trigger into calls of Fire according to the fire mode. Semi-automatic is tested before
// burst, so it wins if both are set. While the game is stopped or the player is dead the latches
// stay as they were.
void Weapon::HandleFireInput() {
    if (engine::Time::timeScale() <= 0 || unarmed || !player || player->hitPoints <= 0) {
        return;
    }
    const float time = engine::Time::time();
    const bool held = TriggerHeld();

    // Letting go rearms both latches but does not touch burstState, so a burst already begun runs
    // on to its full count.
    if (!held) {
        semiState = false;
        burstHold = false;
    } else if (semiAuto) {
        // The latch is set after the call because Fire itself refuses a semi-automatic weapon
        // whose latch is set. It is set even when Fire refuses, so a pull during a reload is used
        // up.
        if (!semiState) {
            Fire();
            semiState = true;
        }
    } else if (!burstFire) {
        Fire(); // automatic: the gate keeps the interval
    } else if (!burstState && !burstHold) {
        // burstHold stays set until the trigger is let go, so holding it down does not start a
        // second burst.
        burstState = true;
        if (burstShotsFired < burstShots) {
            burstHold = true;
        }
    }

    if (burstState) {
        // Stays 0 when there is no animation or no such state, which then never aborts the burst.
        float sprintTime = 0;
        if (engine::Animation* ownAnimation = GetComponent<engine::Animation>()) {
            if (engine::AnimationState* sprint = ownAnimation->GetState("RifleSprinting")) {
                sprintTime = sprint->normalizedTime();
            }
        }
        const bool aborted = !canShoot || (IronsightsComponent && IronsightsComponent->reloading) ||
                             (playerWeapons && playerWeapons->switching) || sprintTime > 0.35f ||
                             time < startTime + readyTime;
        if (aborted) {
            burstState = false;
            burstShotsFired = 0;
        }
        // Fire is called on every pass and its gate spaces the shots. FireOneShot does the
        // counting, so refused calls cost nothing: with burstShots 3, the burst lasts until three
        // shots have really gone off.
        if (burstShotsFired < burstShots) {
            Fire();
        } else if (!(InputComponent && InputComponent->fireHold)) {
            // A finished burst is closed only after fireHold is released; until then the full
            // counter keeps further shots back.
            burstState = false;
            burstShotsFired = 0;
        }
    }

    // The flag outlasts the shot, so it stays up between the shots of steady fire as long as they
    // are at most 0.4 s apart.
    if (time - shootStartTime > 0.4f) {
        shooting = false;
    }
}

// --- the gate ---

void Weapon::Fire() {
    const float time = engine::Time::time();
    // These refusals change no state. After a shot at 5.0 with fireRate 0.1, calls before about
    // 5.1 are dropped. A melee weapon needs bulletsLeft above 0 too, although a plain swing uses
    // none up.
    if (bulletsLeft <= 0 || (semiAuto && semiState) || lastReload ||
        time < shootStartTime + _values.fireRate) {
        return;
    }

    if (FPSWalkerComponent && FPSWalkerComponent->holdingBreath &&
        (!fireableUnderwater || FPSWalkerComponent->lowerGunForSwim)) {
        // cantFireState lets the empty click sound once rather than on every refused call. Setting
        // waterFireState also silences the AI trigger in TriggerHeld.
        if (cantFireState) {
            if (otherfx && noammoSnd) {
                otherfx->SetVolume(1);
                otherfx->SetPitch(1);
                otherfx->PlayOneShot(noammoSnd.get(), 1.0f / otherfx->volume());
            }
            cantFireState = false;
            waterFireState = true;
        }
        return;
    }

    const bool reloading = IronsightsComponent && IronsightsComponent->reloading;
    if (reloading) {
        // A shell weapon may cut its reload short once two steps are in and the last step has
        // had its full time; a clip weapon never fires while reloading.
        const bool shellMayInterrupt = !IsClipWeapon() && bulletsLeft >= 2 * bulletsToReload &&
                                       time > reloadEndTime + reloadTime;
        // The rounds counted are those in the weapon, including any from before the reload: with
        // bulletsToReload 1, two are enough; with 2, four are needed.
        if (!shellMayInterrupt) {
            return;
        }
    }

    if (!canShoot || (playerWeapons && playerWeapons->switching)) {
        return;
    }

    // Pause demanded after recoveryTime by the test below; weapons with the pistol sprint
    // animation get the shorter one.
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
    if (!IsClipWeapon()) {
        bulletsReloaded = 0;
    }

    // Both waits must be over: a weapon with startTime 10 and readyTime 0.6 cannot fire until
    // after 10.6, however long ago recoveryTime was.
    if (time > recoveryTime + recoveryTimeAmt && time > startTime + readyTime) {
        // The shot takes the place of a reload it cut short: the reload routine is stopped and its
        // flag cleared together, or one would go on without the other.
        StartRoutine(kFireOneShot);
        StopRoutine(kReload);
        if (IronsightsComponent) {
            IronsightsComponent->reloading = false;
        }
        if (otherfx) {
            otherfx->SetClip(nullptr);
        }
        // Melee weapons show no flash and do not lengthen the string of fire that RecoilGrowth
        // works from.
        if (!IsMelee()) {
            MuzzFlash();
            ++bulletsJustFired;
        }
        // Set back by a twentieth of a frame, 0.001 s at a frame of 0.02 s, so that a frame
        // landing just short of the interval still passes the gate.
        shootStartTime = time - engine::Time::deltaTime() / 20;
        shooting = true;
    }
}

// --- the shot ---

engine::Routine Weapon::FireOneShot() {
    // The shot goes through sound, animation, kick and ammunition before any ray is cast.
    if (!canShoot) {
        co_return;
    }

    if (firefx) {
        firefx->SetClip(fireSnd.get());
    }
    if (heldProjectileMesh) {
        StartRoutine(kHideProjectile);
    }
    if (firefx) {
        const float scale = engine::Time::timeScale();
        // The pitch follows the time scale, so the shot sounds deeper in slow motion: at scale 0.5
        // it lies between 0.48 and 0.5.
        firefx->SetPitch(engine::Random::Range(0.96f * scale, scale));
        // Dividing by the source's volume cancels it out: at volume 0.5 the scale is 1.8 and the
        // product is still 0.9. A volume of 0 has to be kept out of the division.
        if (fireSnd && firefx->volume() > 0) {
            firefx->PlayOneShot(fireSnd.get(), 0.9f / firefx->volume());
        }
    }

    // Starts the count afresh for this shot; HitObject adds one for each hit on a collider tagged
    // Flesh.
    hitCount = 0;

    // A melee weapon with ThrowAnim takes the other branch: it kicks, uses up a round and casts a
    // thin ray without the swing delay.
    const bool meleeSwing = IsMelee() && !ThrowAnim;
    if (meleeSwing) {
        const char* cameraSwing = swingSide ? "CameraMeleeSwingRight" : "CameraMeleeSwingLeft";
        const float cameraSpeed = swingSide ? 1.7f : 1.6f;
        PlayRewound(AnimationOf(mainCamTransform), cameraSwing, cameraSpeed, kCrossFade);
        PlayRewound(AnimationOf(weaponMesh), swingSide ? "MeleeSwingRight" : "MeleeSwingLeft",
                    fireAnimSpeed, kWeaponSwingFade);
        // Flipped only after both animations are chosen, so camera and weapon swing to the same
        // side.
        if (!oneSided) {
            swingSide = !swingSide;
        }
        // The rays are cast after this wait, so the swing hits what is in front of the player
        // then, not at the press. The camera is therefore tested below, after the wait.
        co_await engine::WaitForSeconds{meleeSwingDelay};
    } else {
        if (ThrowAnim) {
            PlayRewound(AnimationOf(mainCamTransform), "CameraMeleeSwingRight", 1.7f, kCrossFade);
            PlayRewound(AnimationOf(weaponMesh), "MeleeSwingRight", fireAnimSpeed,
                        kWeaponSwingFade);
        } else {
            PlayRewound(AnimationOf(weaponMesh), "Fire", fireAnimSpeed, kCrossFade);
        }
        WeaponKick();
        // One round per shot, however many pellets follow.
        --bulletsLeft;
        // Counted here rather than in Fire, so HandleFireInput sees only shots that got this far.
        if (burstFire) {
            ++burstShotsFired;
        }
    }

    if (projectileCount <= 0) {
        co_return;
    }
    if (!mainCamTransform) {
        engine::LogWarning("Weapon: no main camera to cast the shot from", name());
        co_return;
    }

    const float range = _values.range;
    for (int pellet = 0; pellet < projectileCount; ++pellet) {
        const engine::Vector3 direction = SprayDirection();
        const engine::Vector3 origin = mainCamTransform->position();

        if (shootsArrows && WeaponEffectsComponent) {
            const bool submerged = FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
            WeaponEffectsComponent->ArrowTracers(direction, muzzleFlash.get(), submerged);
        }

        engine::RaycastHit hit;
        if (meleeSwing) {
            // The swing sweeps a sphere a third as wide as the capsule. The reach grows with
            // playerHeightMod: range 2 and a modifier of 0.5 give 2 + 2 * 0.5 * 0.5 = 2.5. If the
            // sphere meets nothing, a thin ray of plain range gets a second try.
            const float radius = capsule ? capsule->radius() / 3 : 0;
            const float heightMod = FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 0;
            const float reach = range + range * heightMod * 0.5f;
            if (engine::Physics::SphereCast(origin, radius, direction, hit, reach, bulletMask)) {
                HitObject(hit, direction);
            } else if (engine::Physics::Raycast(origin, direction, hit, range, bulletMask)) {
                HitObject(hit, direction);
            }
            continue;
        }

        bool hitSomething = engine::Physics::Raycast(origin, direction, hit, range, bulletMask);
        if (!hitSomething) {
            continue;
        }
        HitObject(hit, direction);
        // The transform is tested again because the receiver called by HitObject may have removed
        // the object.
        if (hit.transform && hit.transform->CompareTag("Water")) {
            // The shot goes on below the surface; what follows looks at what it hits there.
            const engine::Vector3 surface = hit.point;
            // Starts at the surface with the full range again and overwrites hit, so the code
            // below judges the target under the water, not the water itself.
            hitSomething = engine::Physics::Raycast(surface, direction, hit, range, liquidMask);
            if (!hitSomething) {
                continue;
            }
            HitObject(hit, direction);
        }

        // From here on only the special shot matters; the hit has already been dispatched. The
        // collider is tested because the target may be gone by now.
        if (!projectileObj || !hit.collider) {
            continue;
        }
        const int layer = hit.collider->gameObject()->layer();
        if (layer != layers::kEnemy && layer != layers::kHead) {
            continue;
        }
        if (!ActiveSceneIsSniper() || !HordeScript || !HordeScript->isSpecialShot) {
            continue;
        }
        engine::Log("Using a bullet");
        // Bullet time is latched before the flight starts: a flight that cannot move ends at once
        // and must be able to clear it again.
        bulletTimeActive = true;
        FireProjectile(hit.point, direction);
        // Spent at once, so a later pellet of the same shot does not launch a second bullet.
        HordeScript->isSpecialShot = false;
    }
}

// Builds the direction in the weapon's own space and turns it into world space, while the caller
// casts from the camera's position. Every pellet calls it for a new draw.
engine::Vector3 Weapon::SprayDirection() {
    const bool zoomed = player && player->zoomed;
    // With shotSpread 0.06 the base is 0.06 from the hip and 0.02 zoomed; a selectable weapon set
    // to semi-automatic gets 0.03 and 0.012. Zoom does not narrow a melee weapon's spread.
    const bool selectableSemi = fireModeSelectable && semiAuto;
    float base = 0;
    if (zoomed && !IsMelee()) {
        base = selectableSemi ? shotSpread / 5 : shotSpread / 3;
    } else {
        base = selectableSemi ? shotSpread * 0.5f : shotSpread;
    }
    const bool crouched = FPSWalkerComponent && FPSWalkerComponent->crouched;
    shotSpreadAmt = crouched ? base * 0.75f : base;

    // With useRecoilIncrease on, even the first shots are widened by RecoilGrowth's flat 1.2; with
    // it off the spread is taken as it is.
    const float growth =
        useRecoilIncrease ? RecoilGrowth(bulletsJustFired, shotsBeforeRecoil, aimDirRecoilIncrease)
                          : 1.0f;

    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const float spread = growth * shotSpreadAmt;
    // Each draw from 0 to 1 is mapped to minus spread up to plus spread, set against a depth of 1:
    // a spread of 0.1 strays up to about 5.7 degrees on each axis.
    const engine::Vector3 local(spread * (1 - 2 * r1), spread * (1 - 2 * r2), 1);
    const engine::Transform* own = myTransform ? myTransform.get() : transform();
    return own->TransformDirection(local);
}

// Gives two separate effects: a small tilt of the camera at once, and, with useViewClimb, a
// lasting push into the mouse look. Both use the same random side and up draws, so they pull the
// same way.
void Weapon::WeaponKick() {
    const bool zoomed = player && player->zoomed;
    const bool prone = FPSWalkerComponent && FPSWalkerComponent->prone;
    const bool crouched = FPSWalkerComponent && FPSWalkerComponent->crouched;
    if ((zoomed || prone) && !IsMelee()) {
        kickUpAmt = kickUp;
        kickSideAmt = kickSide;
    } else {
        // Moving while crouched kicks hardest, at 2.75 times the setting. Other stances get 1.75,
        // and zoomed or prone aim with a gun gets the plain value.
        const bool crouchedMoving = crouched && (horizontal != 0 || vertical != 0);
        const float factor = crouchedMoving ? 2.75f : 1.75f;
        kickUpAmt = kickUp * factor;
        kickSideAmt = kickSide * factor;
    }

    // The side kick goes either way, but the up kick has one sign: with kickUpAmt 1 it lies
    // between 1.5 and 2.
    const float side = engine::Random::Range(-2 * kickSideAmt, 2 * kickSideAmt);
    const float up = engine::Random::Range(1.5f * kickUpAmt, 2 * kickUpAmt);

    if (mainCamTransform) {
        const engine::Quaternion current = mainCamTransform->localRotation();
        const engine::Vector3 euler = current.eulerAngles();
        kickRotation = engine::Quaternion::Euler(euler.x - up, euler.y - side, euler.z);
        // Only a tenth of the way to the kicked rotation is taken, so an up kick of 2 degrees
        // tilts the view by about 0.2.
        mainCamTransform->SetLocalRotation(engine::Quaternion::Slerp(current, kickRotation, 0.1f));
    }

    if (!useViewClimb) {
        return;
    }
    const float u = up * 0.125f;
    float climbUp = u * viewClimbUp;
    // viewClimbRight is added outside the random part, so it is a steady drift to one side.
    float climbSide = side * 0.25f * viewClimbSide + viewClimbRight;
    if (useRecoilIncrease) {
        // Prone holds the factor at 0.5 however long the string. For the others, the flat 1.2
        // makes the upward climb 0.2 of the plain one, and it equals the plain one when the growth
        // reaches 6.
        const float c =
            prone ? 0.5f : RecoilGrowth(bulletsJustFired, shotsBeforeRecoil, viewKickIncrease);
        climbUp = (c / 6) * u * viewClimbUp;
        climbSide = c * 0.5f * (side * 0.25f * viewClimbSide + viewClimbRight);
    }
    // Both look components receive the same climb; a missing one is passed over.
    for (const engine::Ref<SmoothMouseLook>& look : {MouseLookComponent, aimingSmoothmouseLook}) {
        if (!look) {
            continue;
        }
        if (viewClimbUp > 0) {
            look->recoilY += climbUp;
        }
        // Either side setting alone lets the sideways climb through, since climbSide contains them
        // both.
        if (viewClimbSide > 0 || viewClimbRight > 0) {
            look->recoilX += climbSide;
        }
    }
}

// --- the hit dispatch ---

void Weapon::HitObject(const engine::RaycastHit& hit, engine::Vector3 direction) {
    // Only bodies under gravity are pushed. Dividing by the step evens out its length: a force of
    // 100 is applied as 50 at a step of 0.02 and as 100 at 0.01, an impulse of about 1 either way.
    // The push comes before the receiver runs, which may remove the object.
    if (engine::Rigidbody* body = hit.rigidbody.get(); body && body->useGravity()) {
        const float step = engine::Time::fixedDeltaTime();
        if (step > 0) {
            body->AddForceAtPosition(direction * (static_cast<float>(force) / (step * 100)),
                                     hit.point, engine::ForceMode::Force);
        }
    }
    if (!hit.collider) {
        return;
    }
    engine::GameObject& target = *hit.collider->gameObject();
    const float damage = static_cast<float>(_values.damage);
    const engine::Vector3 attackerPos =
        mainCamTransform ? mainCamTransform->position() : engine::Vector3::zero();

    // The layer picks the kind of receiver, and a missing component simply takes no damage. Other
    // layers get only the push above and the Flesh count below.
    switch (target.layer()) {
    case layers::kFallingTarget:
        if (AppleFall* apple = target.GetComponent<AppleFall>()) {
            apple->ApplyDamage(damage);
        }
        break;
    case layers::kEnemy:
        StartRoutine(kCrosshairChange);
        // The two receivers are tested independently, so an object with both takes both hits. The
        // helicopter loses a fixed 5, whatever the weapon's damage.
        if (game::Stats* health = target.GetComponent<game::Stats>()) {
            health->Damage(damage, direction, attackerPos);
        }
        if (HelicopterHitReceiver* heli = target.GetComponent<HelicopterHitReceiver>()) {
            heli->TakeDamage(5);
            engine::Log("Helicopter taking damage");
        }
        break;
    case layers::kHead:
        // With headshots enabled the head calls Hit and then passes headshotDamage to its owner,
        // and the crosshair appears only if a HeadShot was found. Without them the hit does the
        // weapon's ordinary damage.
        if (canDoHeadShot) {
            if (HeadShot* head = target.GetComponent<HeadShot>()) {
                engine::Log("Damage");
                StartRoutine(kCrosshairChange);
                head->Hit();
                if (head->curEnemyDmg) {
                    head->curEnemyDmg->Damage(static_cast<float>(headshotDamage), direction,
                                              attackerPos);
                }
            }
            break;
        }
        StartRoutine(kCrosshairChange);
        // Vehicles on this layer are told apart by "Tank" in the object's name; the helicopter
        // receiver is tried only for such a name, when no tank receiver is there.
        if (target.name().find("Tank") != std::string::npos) {
            if (TankDamageReceiver* tank = target.GetComponent<TankDamageReceiver>()) {
                tank->ApplyDamage(_values.damage);
            } else if (HelicopterDamageReceiver* heli =
                           target.GetComponent<HelicopterDamageReceiver>()) {
                heli->ApplyDamage(_values.damage);
            }
        } else {
            if (HeadShot* head = target.GetComponent<HeadShot>(); head && head->curEnemyDmg) {
                head->curEnemyDmg->Damage(damage, direction, attackerPos);
            }
            engine::Log("headHit");
        }
        break;
    case layers::kWeaponBreakable:
        // Only the first receiver found takes the hit: a breakable barrel breaks, it does not
        // also explode.
        if (BreakableObject* breakable = target.GetComponent<BreakableObject>()) {
            breakable->ApplyDamage(damage);
        } else if (BreakableObjectNew* breakableNew = target.GetComponent<BreakableObjectNew>()) {
            breakableNew->ApplyDamage(damage);
        } else if (ExplosiveObject* barrel = target.GetComponent<ExplosiveObject>()) {
            barrel->Damage(damage);
        } else if (MineExplosion* mine = target.GetComponent<MineExplosion>()) {
            mine->ApplyDamage(damage);
        }
        break;
    case layers::kSniperPickup: {
        engine::Log("Hit with sniper pickup");
        // Taken before the pickup runs: collecting it may remove the object.
        const engine::Vector3 effectPos = target.transform()->position();
        bool found = true;
        if (HealthPickup* health = target.GetComponent<HealthPickup>()) {
            engine::Log("Hit with sniper health pickup");
            health->PickUpItem();
            engine::Log(std::string("SniperEffectObject: ") +
                        (pickupSniperEffect ? pickupSniperEffect->name() : std::string("null")));
        } else if (WeaponPickupC17* weapon = target.GetComponent<WeaponPickupC17>()) {
            engine::Log("Hit with sniper weapon pickup");
            weapon->PickUpItem();
        } else if (AmmoPickupC17* ammoPickup = target.GetComponent<AmmoPickupC17>()) {
            engine::Log("Hit with sniper ammo pickup");
            ammoPickup->PickUpItem();
        } else {
            found = false;
        }
        // The effect belongs to a collected pickup; another object on this layer shows none. It is
        // removed after 2 seconds.
        if (found && pickupSniperEffect) {
            engine::GameObject* effect =
                engine::Instantiate(*pickupSniperEffect, effectPos, engine::Quaternion::identity());
            if (effect) {
                engine::Destroy(effect, 2);
            }
        }
        break;
    }
    default:
        break;
    }

    // The receiver may have removed the object; its handle says so.
    if (hit.collider && hit.collider->gameObject()->CompareTag("Flesh")) {
        ++hitCount;
    }
}

// --- the sniper special shot and bullet time ---

void Weapon::FireProjectile(engine::Vector3 target, engine::Vector3 direction) {
    if (projectileObj) {
        StartRoutine(ProjectileFlight(target, direction));
    }
}

// Flies a visible bullet from the camera to the hit point with a camera trailing it, while
// BulletTime slows the game. It applies no damage itself.
engine::Routine Weapon::ProjectileFlight(engine::Vector3 target, engine::Vector3 direction) {
    if (!projectileObj) {
        co_return;
    }
    const engine::Transform* pose = projectileObj->transform();
    engine::GameObject* bullet =
        engine::Instantiate(*projectileObj, pose->position(), pose->rotation());
    if (!bullet) {
        engine::LogWarning("Weapon: the special-shot bullet could not be created", name());
        // The caller latched this before the flight began. Left set, it would make BulletTime keep
        // the game slowed with no bullet in the air.
        bulletTimeActive = false;
        co_return;
    }
    // Held in a member handle so that the loop notices when the bullet is destroyed in flight.
    flyingBullet_ = bullet;
    if (mainCamTransform) {
        bullet->transform()->SetPosition(mainCamTransform->position());
    }
    const engine::Vector3 start = bullet->transform()->position();

    // The camera is created for the first flight and then kept; each flight switches it on and, at
    // its end, off again.
    if (!bulletCamera && bulletCameraPrefab) {
        bulletCamera = engine::Instantiate(*bulletCameraPrefab, bullet->transform()->position(),
                                           bullet->transform()->rotation());
    }
    engine::Transform* cameraChild = nullptr;
    if (bulletCamera) {
        engine::Transform* cam = bulletCamera->transform();
        bulletCamera->SetActive(true);
        cam->SetForward(bullet->transform()->forward());
        cameraChild = cam->childCount() > 0 ? cam->GetChild(0) : nullptr;
        if (cameraChild) {
            cameraChild->LookAt(*bullet->transform());
        }
        // The offset is in world axes apart from the forward part: a bullet at the origin facing
        // (0, 0, 1) puts the camera at (-2, 1, -2).
        cam->SetPosition(bullet->transform()->position() -
                         (bullet->transform()->forward() + engine::Vector3(2, -1, 1)));
    }

    // A distance per frame, not scaled by frame time, so slow motion does not hold the bullet
    // back. At speed 2 a target 50 away takes about 25 frames.
    const engine::Vector3 step = direction * projectileSpeed;
    if (projectileSpeed <= 0 || step.sqrMagnitude() <= 0) {
        // The bullet would never arrive, and bullet time would hold the game forever.
        engine::LogWarning("Weapon: projectileSpeed must be above 0; the special shot ends at once",
                           name());
    } else {
        // Squared distances from the start are compared, which spares the roots. The flight ends
        // once the bullet is as far out as the target, so it can overshoot by up to a step but
        // cannot circle a point it missed.
        const float targetDistance = (target - start).sqrMagnitude();
        while (flyingBullet_ &&
               (flyingBullet_->transform()->position() - start).sqrMagnitude() < targetDistance) {
            flyingBullet_->transform()->Translate(step);
            if (bulletCamera) {
                engine::Transform* cam = bulletCamera->transform();
                cameraChild = cam->childCount() > 0 ? cam->GetChild(0) : nullptr;
                if (cameraChild) {
                    cameraChild->LookAt(*flyingBullet_->transform());
                }
                cam->Translate(step);
            }
            co_await engine::NextFrame{};
        }
    }

    if (bulletCamera) {
        bulletCamera->SetActive(false);
    }
    bulletTimeActive = false;
    if (flyingBullet_) {
        engine::Destroy(flyingBullet_.get());
    }
    flyingBullet_.Reset();
}

void Weapon::BulletTime() {
    const float scale = engine::Time::timeScale();
    // A stopped game is left alone; otherwise the easing below would start it again.
    if (scale <= 0) {
        return;
    }
    if (bulletTimeActive) {
        // A limit of 10 per call is larger than any usual gap, so slow motion sets in at once
        // rather than gradually.
        engine::Time::SetTimeScale(engine::Mathf::MoveTowards(scale, bulletTimeSpeed, 10));
    } else if (1 - std::fabs(scale) > 0.05f) {
        // The way back is eased: from 0.4, a frame time of 0.02 moves the scale to 0.46.
        engine::Time::SetTimeScale(
            engine::Mathf::MoveTowards(scale, 1, 3 * engine::Time::deltaTime()));
    } else {
        // Within 0.05 of normal speed the scale snaps to exactly 1, and so does a scale above 1.
        engine::Time::SetTimeScale(1);
    }
}

// --- small routines and helpers ---

void Weapon::ZoomAimSniperFix() {
    const bool zoomed = player && player->zoomed;
    if (!zoomed) {
        // Leaving the zoom rearms the latch and brings the ironsights back, so each new zoom in a
        // sniper scene starts the disabling routine once.
        disableOnce = true;
        if (IronsightsComponent) {
            IronsightsComponent->SetEnabled(true);
        }
    } else if (ActiveSceneIsSniper() && disableOnce) {
        disableOnce = false;
        // Stopped first so that a run left over from the previous zoom does not overlap the new
        // one.
        StopRoutine(kDisableIronSights);
        StartRoutine(kDisableIronSights);
    }
}

void Weapon::ShowImpact(engine::Vector3 position) {
    if (!impactObj) {
        engine::LogWarning("Weapon: ShowImpact without impactObj", name());
        return;
    }
    engine::GameObject* impact = engine::Instantiate(*impactObj);
    if (!impact) {
        return;
    }
    impact->transform()->SetPosition(position);
    // Each impact gets its own routine, so several can be on show and each ends after its own
    // impactDuration.
    StartRoutine(SelfDestruct(impact, impactDuration));
}

engine::Routine Weapon::crosshairChange() {
    ShowHitCrosshair(true);
    co_await engine::WaitForSeconds{0.3f};
    ShowHitCrosshair(false);
}

engine::Routine Weapon::HideProjectile() {
    if (!heldProjectileMesh) {
        co_return;
    }
    heldProjectileMesh->SetActive(false);
    // The projectile returns to the hand shortly before the reload ends, after 1.8 s of a 2 s
    // reload. With no ammo left it stays hidden.
    co_await engine::WaitForSeconds{reloadTime * 0.9f};
    if (heldProjectileMesh && ammo > 0) {
        heldProjectileMesh->SetActive(true);
    }
}

engine::Routine Weapon::SelfDestruct(engine::Ref<engine::GameObject> go, float duration) {
    co_await engine::WaitForSeconds{duration};
    // The object may have been removed by something else during the wait.
    if (go) {
        engine::Destroy(go.get());
    }
}

} // namespace game
