#include "enemies/arrow_projectile.h"

#include "core/fps_player.h"
#include "enemies/enemy_weapon.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

TESSERA_REFLECT(ArrowProjectile) {
    t.Field("ShotForce", &ArrowProjectile::ShotForce);
    t.Field("LifeSpan", &ArrowProjectile::LifeSpan);
    t.Field("StickTime", &ArrowProjectile::StickTime);
    t.Field("Body", &ArrowProjectile::Body);
    t.Field("offsety", &ArrowProjectile::offsety);
    t.Field("Damage", &ArrowProjectile::Damage);
    t.Field("T", &ArrowProjectile::T);
    t.Field("Hit", &ArrowProjectile::Hit);
}

// The NPC attacker comes with a later part of this folder; its body then launches from the
// shooter's transform through Launch.
void ArrowProjectile::Fire(NPCAttack& /*shooter*/, int /*damage*/, engine::Vector3 /*target*/) {}

void ArrowProjectile::Fire(EnemyWeapon& /*shooter*/, int /*damage*/, engine::Vector3 /*target*/) {}

void ArrowProjectile::Update() {}

void ArrowProjectile::OnCollisionEnter(const engine::Collision& /*collision*/) {}

void ArrowProjectile::Launch(const engine::Transform& /*shooter*/, int /*damage*/,
                             engine::Vector3 /*aimPoint*/) {}

engine::Routine ArrowProjectile::StickAndDestroy() {
    co_return;
}

} // namespace game
