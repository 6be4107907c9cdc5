#include "enemies/enemy_weapon.h"

#include "core/breakable_object.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/lean_collider_damage.h"
#include "core/mine_explosion.h"
#include "core/stats.h"
#include "enemies/arrow_projectile.h"
#include "enemies/enemy.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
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
    return false;
}

void BaseEnemyWeapon::Audio::SetEnabled(bool /*value*/) {}

float BaseEnemyWeapon::Audio::pitch() const {
    return 1;
}

void BaseEnemyWeapon::Audio::SetPitch(float /*value*/) {}

float BaseEnemyWeapon::Audio::volume() const {
    return 1;
}

void BaseEnemyWeapon::Audio::SetVolume(float /*value*/) {}

engine::AudioClip* BaseEnemyWeapon::Audio::clip() const {
    return nullptr;
}

void BaseEnemyWeapon::Audio::SetClip(engine::AudioClip* /*value*/) {}

void BaseEnemyWeapon::Audio::PlayFire() {}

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
    return {};
}

void EnemyWeapon::Start() {}

void EnemyWeapon::Update() {}

void EnemyWeapon::LateUpdate() {}

void EnemyWeapon::Fire() {}

void EnemyWeapon::FireOneShot() {}

bool EnemyWeapon::RaycastShot(engine::Vector3 /*to*/) {
    return false;
}

bool EnemyWeapon::FireArrow(engine::Vector3 /*to*/) {
    return false;
}

void EnemyWeapon::PlayAudio() {}

void EnemyWeapon::HandlePlayerDamage(engine::Collider& /*hit*/) {}

void EnemyWeapon::HandleEnemyDamage(engine::Collider& /*hit*/) {}

void EnemyWeapon::HandleAppleDamage(engine::Collider& /*hit*/) {}

void EnemyWeapon::HandleBreakableObject(engine::Collider& /*hit*/) {}

void EnemyWeapon::RemoveAmmo() {}

void EnemyWeapon::EmmitParticles(engine::Vector3 /*at*/, engine::Vector3 /*normal*/,
                                 int /*layer*/) {}

} // namespace game
