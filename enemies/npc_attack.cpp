/*
 * Fires a soldier's gun in bursts and hands out the damage. A call to Fire lets the first shot go
 * and clears doneShooting; Update then keeps calling Fire until the shot count reaches the burst
 * length. FireOneShot casts the ray, rolls damageAmt and passes the hit to a handler chosen by
 * layer, or launches an arrow. LateUpdate drives the muzzle flash from shootElapsedTime, which
 * Update refreshes, and mFlashState, which a shot sets. Start must run first, since it fills the
 * clip and finds the AI that supplies the aim.
 */
#include "enemies/npc_attack.h"

#include <algorithm>
#include <cmath>

#include "core/breakable_object.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/layers.h"
#include "core/lean_collider_damage.h"
#include "core/mine_explosion.h"
#include "core/stats.h"
#include "enemies/ai.h"
#include "enemies/arrow_projectile.h"
#include "enemies/character_damage.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace game {

namespace {

constexpr float kShotVolume = 0.9f;

// The integer part (toward zero), as the player's damage takes it; a value past the int range
// is held at its edge and NaN counts as no damage.
int IntegerPart(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2147483520 is the largest float below 2^31; the int maximum itself would round up to 2^31
    // and no longer fit an int. So 14.9 gives 14, -3.7 gives -3 and 1e12 gives 2147483520.
    return static_cast<int>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

} // namespace

TESSERA_REFLECT(NPCAttack) {
    t.Field("player", &NPCAttack::player);
    t.Field("leanColliderDamage", &NPCAttack::leanColliderDamage);
    t.Field("characterDamage", &NPCAttack::characterDamage);
    t.Field("appleFall", &NPCAttack::appleFall);
    t.Field("breakableObject", &NPCAttack::breakableObject);
    t.Field("explosiveObject", &NPCAttack::explosiveObject);
    t.Field("mineExplosion", &NPCAttack::mineExplosion);
    t.Field("AIComponent", &NPCAttack::AIComponent);
    t.Field("myTransform", &NPCAttack::myTransform);
    t.Field("range", &NPCAttack::range);
    t.Field("inaccuracy", &NPCAttack::inaccuracy);
    t.Field("fireRate", &NPCAttack::fireRate);
    t.Field("burstShots", &NPCAttack::burstShots);
    t.Field("randomShots", &NPCAttack::randomShots);
    t.Field("force", &NPCAttack::force);
    t.Field("damage", &NPCAttack::damage);
    t.Field("damageAmt", &NPCAttack::damageAmt);
    t.Field("bulletsPerClip", &NPCAttack::bulletsPerClip);
    t.Field("ammo", &NPCAttack::ammo);
    t.Field("reloadTime", &NPCAttack::reloadTime);
    t.Field("flashTime", &NPCAttack::flashTime);
    t.Field("doneShooting", &NPCAttack::doneShooting);
    t.Field("shotsFired", &NPCAttack::shotsFired);
    t.Field("randShotsAmt", &NPCAttack::randShotsAmt);
    t.Field("randBurstState", &NPCAttack::randBurstState);
    t.Field("shooting", &NPCAttack::shooting);
    t.Field("reloading", &NPCAttack::reloading);
    t.Field("mFlashState", &NPCAttack::mFlashState);
    t.Field("muzzleFlash", &NPCAttack::muzzleFlash);
    t.Field("ArrowObj", &NPCAttack::ArrowObj);
    t.Field("firesnd", &NPCAttack::firesnd);
    t.Field("fireSndRandPitch", &NPCAttack::fireSndRandPitch);
    t.Field("reloadsnd", &NPCAttack::reloadsnd);
    t.Field("noammosnd", &NPCAttack::noammosnd);
    t.Field("bulletsLeft", &NPCAttack::bulletsLeft);
    t.Field("shootStartTime", &NPCAttack::shootStartTime);
    t.Field("shootElapsedTime", &NPCAttack::shootElapsedTime);
    t.Operation("Fire", &NPCAttack::Fire);
    t.Operation("RecalculateDifficulty", &NPCAttack::RecalculateDifficulty);
}

void NPCAttack::Start() {
    myTransform = transform();
    AIComponent = GetComponent<AI>();
    bulletsLeft = bulletsPerClip;
    // Far enough in the past that the first shot is never held back.
    shootStartTime = -2 * fireRate;
    // Scales the field in place, so running this twice would scale the already scaled value again.
    damage *= npc_difficulty::StartFactor(*this);
}

// Carries a started burst on. The elapsed time is refreshed first because the interval test, Fire
// and LateUpdate all read it. With burstShots 3 and no random extra, the message gives shot one,
// later calls from here give shots two and three, and the next frame finds 3 >= 3 and ends the
// burst.
void NPCAttack::Update() {
    shootElapsedTime = engine::Time::time() - shootStartTime;
    if (shootElapsedTime >= fireRate) {
        shooting = false;
    }
    if (doneShooting || shotsFired >= burstShots + randShotsAmt) {
        shotsFired = 0;
        doneShooting = true;
        randBurstState = false;
        return;
    }
    Fire();
    // Drawn after the first continuation, so this frame's test still saw the previous value.
    if (!randBurstState) {
        // The upper bound is exclusive: randomShots 3 adds 0, 1 or 2 shots.
        randShotsAmt = randomShots > 0 ? engine::Random::Range(0, randomShots) : 0;
        randBurstState = true;
    }
}

void NPCAttack::LateUpdate() {
    engine::Renderer* flash = muzzleFlash.get();
    if (!flash) {
        return;
    }
    // The flag is used up as the flash goes on, so the renderer is enabled once per shot; with the
    // flag down, it is switched off after flashTime.
    if (shootElapsedTime < flashTime) {
        if (mFlashState) {
            flash->SetEnabled(true);
            mFlashState = false;
        }
    } else if (!mFlashState) {
        flash->SetEnabled(false);
    }
}

// Called both by the message and by Update, so the shooting flag sets the pace, not the caller:
// with fireRate 0.097, a call that finds 0.05 s elapsed since the shot returns without effect.
void NPCAttack::Fire() {
    if (bulletsLeft == 0) {
        return;
    }
    if (!reloading && !shooting) {
        FireOneShot();
        shootStartTime = engine::Time::time();
        shooting = true;
        doneShooting = false;
        return;
    }
    if (!reloading && shooting && shootElapsedTime < fireRate) {
        return;
    }
    shooting = false;
}

// Sound, count and flash follow whether or not the ray hits, so a miss still uses up a shot of the
// burst; damage, push and arrows need a hit.
void NPCAttack::FireOneShot() {
    const AI* soldier = AIComponent.get();
    const engine::Transform* self = myTransform ? myTransform.get() : transform();
    if (!soldier) {
        // Counted all the same, or the burst would wait for shots that never come.
        engine::LogWarning("NPCAttack: no AI on the soldier, so nowhere to aim; the shot is lost",
                           name());
        shotsFired += 1;
        return;
    }
    // Drawn in separate statements, because C++ does not fix the order in which the arguments of
    // one call are evaluated.
    const float rx = engine::Random::Range(-inaccuracy, inaccuracy);
    const float ry = engine::Random::Range(-inaccuracy, inaccuracy);
    const float rz = engine::Random::Range(-inaccuracy, inaccuracy);
    const engine::Vector3 aim = soldier->lastVisiblePlayerPosition +
                                engine::Vector3(rx, ry - soldier->eyeHeight * 0.5f, rz);

    const engine::Vector3 origin = self->position();
    const engine::Vector3 eye = origin + engine::Vector3::up() * soldier->eyeHeight;
    // The direction is taken from the object's origin, but the ray starts at the eye, so it runs
    // parallel to the line to the aim point, eyeHeight above it. With eyeHeight 1.6 and no
    // scatter, the aim lies 0.8 below the last seen position and the ray passes 0.8 above it.
    const engine::Vector3 direction = (aim - origin).normalized();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(eye, direction, hit, range,
                                 engine::Physics::DefaultRaycastLayers) &&
        hit.collider) {
        if (engine::Rigidbody* body = hit.collider->attachedRigidbody()) {
            const float step = engine::Time::fixedDeltaTime();
            // A zero step would divide by zero. The division keeps the push over one physics step
            // independent of the step's length: force 20 at 0.02 s gives 20 / 2 = 10, and 10 x
            // 0.02 = 0.2 = force / 100.
            if (step > 0) {
                body->AddForceAtPosition(direction * force / (step * 100), hit.point);
            }
        }
        // Rolled once, before the paths split, so an arrow and a direct hit draw on the same
        // figure; damage 10 gives 10 to 20.
        damageAmt = engine::Random::Range(damage, 2 * damage);
        if (ArrowObj) {
            LaunchArrow(aim);
        } else if (hit.collider) {
            engine::Collider& target = *hit.collider;
            switch (target.gameObject()->layer()) {
            case layers::kFallingTarget:
                HandleAppleDamage(target);
                break;
            case layers::kPlayer:
            case layers::kPlayerLean:
                HandlePlayerDamage(target);
                break;
            case layers::kEnemy:
                HandleEnemyDamage(target);
                break;
            case layers::kBreakable:
                HandleBreakableObject(target);
                break;
            default:
                break;
            }
        }
    }

    PlayShotSound();
    shotsFired += 1;
    mFlashState = true;
    SetEnabled(true);
}

void NPCAttack::LaunchArrow(engine::Vector3 aimPoint) {
    engine::GameObject* shot = engine::Instantiate(*ArrowObj);
    if (!shot) {
        engine::LogWarning("NPCAttack: the arrow template could not be instantiated", name());
        return;
    }
    auto* projectile = shot->GetComponent<ArrowProjectile>();
    if (!projectile) {
        // An arrow without its behaviour would lie in the scene for good.
        engine::LogWarning("NPCAttack: the arrow template has no ArrowProjectile; no arrow",
                           name());
        engine::Destroy(shot);
        return;
    }
    // The figure is handed over at launch because the gun's next hit rolls damageAmt anew.
    projectile->Fire(*this, IntegerPart(damageAmt), aimPoint);
}

void NPCAttack::PlayShotSound() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source || !source->enabled() || !firesnd) {
        return;
    }
    source->SetClip(firesnd.get());
    source->SetPitch(engine::Random::Range(fireSndRandPitch, 1.0f));
    // The scale lifts every gun to the same loudness whatever its source's volume; a muted
    // source would need an infinite scale and stays silent instead.
    const float volume = source->volume();
    if (volume > 0) {
        // A source at volume 0.5 gets the scale 1.8, and 0.5 x 1.8 = 0.9.
        source->PlayOneShot(firesnd.get(), kShotVolume / volume);
    }
}

// The two receivers are looked up independently, so an object that carries both passes the full
// damage to each.
void NPCAttack::HandleEnemyDamage(engine::Collider& hit) {
    characterDamage = hit.GetComponent<CharacterDamage>();
    const engine::Vector3 own = transform()->position();
    if (characterDamage) {
        characterDamage->ApplyDamage(damageAmt, engine::Vector3::zero(), own);
    }
    if (Stats* stats = hit.GetComponent<Stats>()) {
        stats->Damage(damageAmt, engine::Vector3::zero(), own);
    }
}

void NPCAttack::HandleAppleDamage(engine::Collider& hit) {
    appleFall = hit.GetComponent<AppleFall>();
    if (appleFall) {
        appleFall->ApplyDamage(damageAmt);
    }
}

// The lookups replace the earlier references, null included, so a receiver from a previous hit is
// not struck again; each one present gets the full amount.
void NPCAttack::HandleBreakableObject(engine::Collider& hit) {
    breakableObject = hit.GetComponent<BreakableObject>();
    explosiveObject = hit.GetComponent<ExplosiveObject>();
    mineExplosion = hit.GetComponent<MineExplosion>();
    if (breakableObject) {
        breakableObject->ApplyDamage(damageAmt);
    }
    if (explosiveObject) {
        explosiveObject->Damage(damageAmt);
    }
    if (mineExplosion) {
        mineExplosion->ApplyDamage(damageAmt);
    }
}

// The body and the lean collider are both kept once found, so every later player hit reaches
// both, whichever of the two colliders it struck.
void NPCAttack::HandlePlayerDamage(engine::Collider& hit) {
    if (!player) {
        if (FPSPlayer* found = hit.GetComponent<FPSPlayer>()) {
            player = found;
        }
    }
    if (player) {
        // The player takes whole points, the lean collider the unrounded value: 14.7 gives 14 here
        // and 14.7 below.
        player->ApplyDamage(IntegerPart(damageAmt));
    }
    if (!leanColliderDamage) {
        if (LeanColliderDamage* found = hit.GetComponent<LeanColliderDamage>()) {
            leanColliderDamage = found;
        }
    }
    if (leanColliderDamage) {
        leanColliderDamage->ApplyDamage(damageAmt);
    }
}

// Works on the damage that Start has already scaled, so it belongs after Start.
void NPCAttack::RecalculateDifficulty() {
    damage = npc_difficulty::Rescaled(damage, *this);
}

} // namespace game
