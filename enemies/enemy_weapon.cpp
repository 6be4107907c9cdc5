/*
 * Runs a soldier's gun as a small burst machine driven by the frame callbacks. Fire lets one shot
 * through and opens a burst, then Update keeps calling Fire until enough shots have counted, and
 * LateUpdate switches the muzzle flash. A shot goes from FireOneShot to FireArrow or RaycastShot,
 * and the line test hands its hit to a handler chosen by layer. The steps share fireTimer,
 * shooting, shotsFired and damageResult. Start has to run first, because with bullets still 0 Fire
 * returns at once.
 */
#include "enemies/enemy_weapon.h"

#include <algorithm>
#include <cmath>

#include "core/breakable_object.h"
#include "core/damage_receivers.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/lean_collider_damage.h"
#include "core/mine_explosion.h"
#include "core/stats.h"
#include "enemies/arrow_projectile.h"
#include "enemies/enemy.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace game {

void BaseEnemyWeapon::Properties::Reflect(engine::TypeBuilder<Properties>& t) {
    t.Field("burstShots", &Properties::burstShots);
    t.Field("randomShots", &Properties::randomShots);
    t.Field("maxBullets", &Properties::maxBullets);
    t.Field("range", &Properties::range);
    t.Field("fireRate", &Properties::fireRate);
    t.Field("force", &Properties::force);
    t.Field("damage", &Properties::damage);
    t.Field("flashTime", &Properties::flashTime);
    t.Field("inaccuracy", &Properties::inaccuracy);
}

bool BaseEnemyWeapon::Audio::enabled() const {
    return source ? source->enabled() : false;
}

void BaseEnemyWeapon::Audio::SetEnabled(bool value) {
    if (source) {
        source->SetEnabled(value);
    }
}

float BaseEnemyWeapon::Audio::pitch() const {
    return source ? source->pitch() : 1.0f;
}

void BaseEnemyWeapon::Audio::SetPitch(float value) {
    if (source) {
        source->SetPitch(value);
    }
}

float BaseEnemyWeapon::Audio::volume() const {
    return source ? source->volume() : 1.0f;
}

void BaseEnemyWeapon::Audio::SetVolume(float value) {
    if (source) {
        source->SetVolume(value);
    }
}

engine::AudioClip* BaseEnemyWeapon::Audio::clip() const {
    return source ? source->clip() : nullptr;
}

void BaseEnemyWeapon::Audio::SetClip(engine::AudioClip* value) {
    if (source) {
        source->SetClip(value);
    }
}

void BaseEnemyWeapon::Audio::PlayFire() {
    if (!fireClip || !source) {
        return;
    }
    SetClip(fireClip.get());
    SetPitch(engine::Random::Range(fireMinPitch, 1.0f));
    // The scale lifts every gun to the same loudness whatever its source's volume. A muted
    // source (volume 0) would need an infinite scale: it stays silent instead.
    const float sourceVolume = volume();
    // Written as a negated comparison so that a NaN volume is turned away as well as zero.
    if (!(sourceVolume > 0)) {
        return;
    }
    // At a source volume of 0.5 the scale is 1.8, and 0.5 x 1.8 gives 0.9 again.
    source->PlayOneShot(fireClip.get(), 0.9f / sourceVolume);
}

bool operator==(const BaseEnemyWeapon::Audio& a, const BaseEnemyWeapon::Audio& b) {
    return a.fireMinPitch == b.fireMinPitch && a.source == b.source && a.fireClip == b.fireClip;
}

void BaseEnemyWeapon::Audio::Reflect(engine::TypeBuilder<Audio>& t) {
    t.Field("fireMinPitch", &Audio::fireMinPitch);
    t.Field("source", &Audio::source);
    t.Field("fireClip", &Audio::fireClip);
}

bool operator==(const BaseEnemyWeapon::Dependencies& a, const BaseEnemyWeapon::Dependencies& b) {
    return a.arrow == b.arrow && a.enemy == b.enemy && a.muzzleFlash == b.muzzleFlash &&
           a.particleEmitter == b.particleEmitter;
}

void BaseEnemyWeapon::Dependencies::Reflect(engine::TypeBuilder<Dependencies>& t) {
    t.Field("arrow", &Dependencies::arrow);
    t.Field("enemy", &Dependencies::enemy);
    t.Field("muzzleFlash", &Dependencies::muzzleFlash);
    t.Field("particleEmitter", &Dependencies::particleEmitter);
}

// The receivers remembered from hits (player, leanColliderDamage, appleFall and the rest) are not
// registered; the burst state, the timers and the settings are.
TESSERA_REFLECT(BaseEnemyWeapon) {
    t.Field("bullets", &BaseEnemyWeapon::bullets);
    t.Field("shotsFired", &BaseEnemyWeapon::shotsFired);
    t.Field("randShotsAmt", &BaseEnemyWeapon::randShotsAmt);
    t.Field("shooting", &BaseEnemyWeapon::shooting);
    t.Field("reloading", &BaseEnemyWeapon::reloading);
    t.Field("mFlashState", &BaseEnemyWeapon::mFlashState);
    t.Field("finishShooting", &BaseEnemyWeapon::finishShooting);
    t.Field("randBurstState", &BaseEnemyWeapon::randBurstState);
    t.Field("fireTimer", &BaseEnemyWeapon::fireTimer);
    t.Field("fireCoolDown", &BaseEnemyWeapon::fireCoolDown);
    t.Field("currentDamage", &BaseEnemyWeapon::currentDamage);
    t.Field("damageResult", &BaseEnemyWeapon::damageResult);
    t.Field("properties", &BaseEnemyWeapon::properties);
    t.Field("audio", &BaseEnemyWeapon::audio);
    t.Field("dependencies", &BaseEnemyWeapon::dependencies);
}

TESSERA_REFLECT(EnemyWeapon) {
    t.Field("offsety", &EnemyWeapon::offsety);
    t.Operation("Fire", &EnemyWeapon::Fire);
}

engine::Vector3 BaseEnemyWeapon::position() const {
    return transform()->position();
}

namespace {

// Layers the gun's line shot tells apart.
constexpr int kFallingTargetLayer = 9;
constexpr int kPlayerLayer = 11;
constexpr int kCharacterLayer = 13;
constexpr int kPropLayer = 19;
constexpr int kLeanLayer = 20;

// The integer part (toward zero), as the player's damage takes it; a value past the int range
// is held at its edge and NaN counts as no damage.
int IntegerPart(float value) {
    // NaN has to be caught before the clamp, which would pass it through to a conversion that is
    // undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is the largest float below 2^31. The exact int maximum would round up to 2^31 as a
    // float and overflow the cast. Within the bounds the cast drops the fraction: 12.9 becomes 12.
    return static_cast<int>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

} // namespace

void EnemyWeapon::Start() {
    bullets = properties.maxBullets;
    // Far enough in the past that the first shot is never held back.
    fireCoolDown = -2 * properties.fireRate;
    // Fixed here: the gun has no difficulty-change handler, later changes do not reach it.
    currentDamage = properties.damage * Stats::DifficultyFactor();
}

void EnemyWeapon::Update() {
    // Refreshed before anything else, so the tests here and in Fire work with this frame's value.
    // At time 0 with the default rate of 0.097 the starting cool-down gives 0.194, which already
    // exceeds the interval.
    fireTimer = engine::Time::time() - fireCoolDown;
    if (fireTimer >= properties.fireRate) {
        shooting = false;
    }
    // The extra shots are drawn after the first continuation, so this frame's test still sees
    // the previous value.
    if (!finishShooting && shotsFired < properties.burstShots + randShotsAmt) {
        // Called on every frame of the burst. While the interval is still running, Fire returns
        // without shooting, so the fire rate and not the frame rate sets the pace.
        Fire();
        // Drawn once per burst. With randomShots at 3 the extra is 0, 1 or 2, so a burstShots of 3
        // becomes 3 to 5 shots.
        if (!randBurstState) {
            randShotsAmt =
                properties.randomShots > 0 ? engine::Random::Range(0, properties.randomShots) : 0;
            randBurstState = true;
        }
        return;
    }
    // Reached on every frame without a burst to continue, so the count is back at zero before the
    // next burst opens.
    finishShooting = true;
    randBurstState = false;
    shotsFired = 0;
}

void EnemyWeapon::LateUpdate() {
    engine::Renderer* flash = dependencies.muzzleFlash.get();
    if (!flash) {
        return;
    }
    // After a shot fired from Update, fireTimer still holds the time since the shot before it. The
    // flash request therefore waits in mFlashState until a later Update has measured from the new
    // shot.
    if (fireTimer > properties.flashTime) {
        flash->SetEnabled(false);
    } else if (mFlashState) {
        flash->SetEnabled(true);
        // The request is used up once, but the renderer stays on until the timer passes flashTime.
        mFlashState = false;
    }
}

void EnemyWeapon::Fire() {
    if (bullets == 0) {
        return;
    }
    if (reloading) {
        shooting = false;
        return;
    }
    if (shooting) {
        // This call only lifts the block; the shot itself needs another call. In a burst, Update
        // has already cleared the flag, so no frame is lost there.
        if (fireTimer >= properties.fireRate) {
            shooting = false;
        }
        return;
    }
    FireOneShot();
    // Stamped whatever FireOneShot achieved: a miss or a missing target also uses up a full fire
    // interval and still opens the burst.
    fireCoolDown = engine::Time::time();
    shooting = true;
    finishShooting = false;
}

void EnemyWeapon::FireOneShot() {
    // One roll serves the whole shot, and the hit handlers and the arrow read it from
    // damageResult. A currentDamage of 10 gives 10 to 20.
    damageResult = engine::Random::Range(currentDamage, 2 * currentDamage);
    Enemy* owner = dependencies.enemy.get();
    if (!owner || !owner->target) {
        engine::LogWarning("EnemyWeapon: no owning enemy or no target to aim at; no shot", name());
        return;
    }
    engine::Vector3 aim = owner->target->position();
    aim.x += properties.inaccuracy.Get();
    aim.y += properties.inaccuracy.Get();
    aim.z += properties.inaccuracy.Get();

    const bool shot = dependencies.arrow ? FireArrow(aim) : RaycastShot(aim);
    // A line shot that meets nothing makes no sound or flash and is not counted, so a burst of 3
    // goes on until three shots have hit. An arrow counts as soon as it is launched.
    if (!shot) {
        return;
    }
    PlayAudio();
    mFlashState = true;
    shotsFired += 1;
    SetEnabled(true);
}

bool EnemyWeapon::RaycastShot(engine::Vector3 to) {
    Enemy* owner = dependencies.enemy.get();
    if (!owner) {
        engine::LogWarning("EnemyWeapon: no owning enemy, so no eye point to shoot from", name());
        return false;
    }
    const engine::Vector3 from = owner->eyePointPosition();
    engine::RaycastHit hit;
    // The line stops at the scattered aim point, so nothing beyond it can be hit. All layers take
    // part, which lets an obstacle in between stop the shot.
    if (!engine::Physics::Linecast(from, to, hit, engine::Physics::AllLayers) || !hit.collider) {
        return false;
    }
    if (engine::Rigidbody* body = hit.collider->attachedRigidbody()) {
        const float step = engine::Time::fixedDeltaTime();
        // Guards the division below. With a fixed step of 0.02 the divisor is 2, so an aim point
        // 10 units away pushes with 5: the push grows with the distance to the aim point.
        if (step > 0) {
            body->AddForceAtPosition((to - from) / (step * 100), hit.point);
        }
    }
    // A receiver above may have destroyed the collider; the hit still counts.
    if (!hit.collider) {
        return true;
    }
    engine::Collider& target = *hit.collider;
    switch (target.gameObject()->layer()) {
    case kFallingTargetLayer:
        HandleAppleDamage(target);
        break;
    case kPlayerLayer:
    case kLeanLayer:
        HandlePlayerDamage(target);
        break;
    case kCharacterLayer:
        HandleEnemyDamage(target);
        break;
    case kPropLayer:
        HandleBreakableObject(target);
        break;
    // A hit on another layer deals no damage but still returns true, so it is heard, flashes and
    // counts towards the burst.
    default:
        break;
    }
    return true;
}

bool EnemyWeapon::FireArrow(engine::Vector3 to) {
    // The arrow template must be set, as it is dereferenced unchecked. FireOneShot tests it before
    // choosing this path, and a new caller has to do the same.
    engine::GameObject* shot = engine::Instantiate(*dependencies.arrow);
    if (!shot) {
        engine::LogWarning("EnemyWeapon: the arrow template could not be instantiated", name());
        return false;
    }
    auto* projectile = shot->GetComponent<ArrowProjectile>();
    if (!projectile) {
        // An arrow without its behaviour would lie in the scene for good.
        engine::LogWarning("EnemyWeapon: the arrow template has no ArrowProjectile; no shot",
                           name());
        engine::Destroy(shot);
        return false;
    }
    // Set before Fire so that the launch already finds this gun's start height.
    projectile->offsety = offsety;
    projectile->Fire(*this, IntegerPart(damageResult), to);
    return true;
}

void EnemyWeapon::PlayAudio() {
    if (audio.source && audio.enabled()) {
        audio.PlayFire();
    }
}

// The body and the lean collider are both kept once found, so every later player hit reaches
// both, whichever of the two colliders it struck.
void EnemyWeapon::HandlePlayerDamage(engine::Collider& hit) {
    if (!player) {
        if (FPSPlayer* found = hit.GetComponent<FPSPlayer>()) {
            player = found;
        }
    }
    if (player) {
        // The body takes whole points and the lean collider the unrounded roll: 14.7 arrives as 14
        // here and as 14.7 below.
        player->ApplyDamage(IntegerPart(damageResult));
    }
    if (!leanColliderDamage) {
        if (LeanColliderDamage* found = hit.GetComponent<LeanColliderDamage>()) {
            leanColliderDamage = found;
        }
    }
    if (leanColliderDamage) {
        leanColliderDamage->ApplyDamage(damageResult);
    }
}

void EnemyWeapon::HandleEnemyDamage(engine::Collider& hit) {
    // CharacterDamage lives in a later part of this folder; core's receiver interface reaches it.
    auto* receiver = hit.GetComponent<CharacterDamageReceiver>();
    // The cast crosses from the receiver interface to the component base. It yields null when no
    // receiver was found, which clears the previous hit's entry. Damage goes through the interface
    // pointer, so it does not depend on this cast.
    characterDamage = dynamic_cast<engine::Component*>(receiver);
    if (receiver) {
        receiver->ApplyDamage(damageResult, engine::Vector3::zero(), position());
    }
}

void EnemyWeapon::HandleAppleDamage(engine::Collider& hit) {
    // Looked up afresh on each hit, unlike the player's receivers, so a collider without the
    // component resets the field to null.
    appleFall = hit.GetComponent<AppleFall>();
    if (appleFall) {
        appleFall->ApplyDamage(damageResult);
    }
}

void EnemyWeapon::HandleBreakableObject(engine::Collider& hit) {
    // All three lookups come before any damage is dealt, so one receiver's reaction can't affect
    // finding the others. An object carrying several of these components takes the full damage
    // through each.
    breakableObject = hit.GetComponent<BreakableObject>();
    explosiveObject = hit.GetComponent<ExplosiveObject>();
    mineExplosion = hit.GetComponent<MineExplosion>();
    if (breakableObject) {
        breakableObject->ApplyDamage(damageResult);
    }
    if (explosiveObject) {
        explosiveObject->Damage(damageResult);
    }
    if (mineExplosion) {
        mineExplosion->ApplyDamage(damageResult);
    }
}

// Does only the bookkeeping of a successful shot; bullets stays unchanged.
void EnemyWeapon::RemoveAmmo() {
    shotsFired += 1;
    mFlashState = true;
}

void EnemyWeapon::EmmitParticles(engine::Vector3 at, engine::Vector3 normal, int layer) {
    if (layer == kPlayerLayer || layer == kCharacterLayer || layer == kLeanLayer) {
        return;
    }
    engine::ParticleSystem* emitter = dependencies.particleEmitter.get();
    if (!emitter) {
        return;
    }
    // One emitter serves every impact, so it must be placed before Play. An upward normal leaves
    // it unrotated, while a wall's horizontal normal tips it by 90 degrees.
    emitter->transform()->SetPositionAndRotation(
        at, engine::Quaternion::FromToRotation(engine::Vector3::up(), normal));
    emitter->Play();
}

} // namespace game
