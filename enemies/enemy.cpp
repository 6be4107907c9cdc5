#include "enemies/enemy.h"

#include "core/ammo_pickup.h"
#include "core/explosive_object.h"
#include "core/stats.h"
#include "enemies/enemy_manager.h"
#include "enemies/enemy_state_machine.h"
#include "enemies/enemy_weapon.h"
#include "engine/anim/animation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

EnemyHooks& EnemyHooks::Hooks() {
    return engine::Context::Current().State<EnemyHooks>();
}

TESSERA_REFLECT(Enemy) {
    t.Field("OffScreenScript", &Enemy::OffScreenScript);
    t.Field("randomPoint", &Enemy::randomPoint);
    t.Operation("SetFollow", &Enemy::SetFollow);
    t.Routine("SetFollowByDistance", &Enemy::SetFollowByDistance);
    t.Routine("ForceEnemiesToFollowPlayers", &Enemy::ForceEnemiesToFollowPlayers);
}

void Enemy::Awake() {}

void Enemy::Start() {}

void Enemy::OnEnable() {}

void Enemy::OnDisable() {}

void Enemy::Attack(std::function<void()> /*call*/) {}

void Enemy::Damage() {}

void Enemy::OnDamage(float /*amount*/, engine::Vector3 /*direction*/,
                     engine::Vector3 /*position*/) {}

void Enemy::SetFollow() {}

void Enemy::Dead() {}

engine::Routine Enemy::SetFollowByDistance() {
    co_return;
}

engine::Routine Enemy::ForceEnemiesToFollowPlayers() {
    co_return;
}

float Enemy::Rotate(engine::Vector3 /*targetDelta*/) {
    return 0;
}

void Enemy::Slerp(const engine::Quaternion& /*target*/, float /*time*/) {}

bool Enemy::RandomPoint(engine::Vector3& result) {
    result = engine::Vector3{};
    return false;
}

void Enemy::PlayAnimationByType(const std::string& /*name*/, float /*fade*/) {}

engine::Routine Enemy::AttackRoutine() {
    co_return;
}

engine::Routine Enemy::HitFlash() {
    co_return;
}

} // namespace game
