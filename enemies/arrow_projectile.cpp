/*
 * Carries an arrow from launch to removal. Either Fire overload works out an aim point and hands
 * it to Launch, which stores the damage, places the arrow and gives the body its single push; from
 * then on physics moves it. Update ages the arrow and keeps it pointing along its velocity until
 * OnCollisionEnter sets Hit, which ends both the turning and the handling of further collisions.
 */
#include "enemies/arrow_projectile.h"

#include "core/fps_player.h"
#include "enemies/enemy_weapon.h"
#include "enemies/npc_attack.h"
#include "engine/base/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"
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

void ArrowProjectile::Fire(NPCAttack& shooter, int damage, engine::Vector3 target) {
    // The NPC aim point sits low on the player, lowered for the instant ray; an arrow flies
    // at a point higher up.
    constexpr float kNpcAimLift = 1.5f; // units along the shooter's up
    const engine::Transform& from = *shooter.transform();
    Launch(from, damage, target + from.up() * kNpcAimLift);
}

void ArrowProjectile::Fire(EnemyWeapon& shooter, int damage, engine::Vector3 target) {
    Launch(*shooter.transform(), damage, target);
}

void ArrowProjectile::Update() {
    T += engine::Time::deltaTime();
    // Age alone ends the arrow, stuck or flying: one that never touches anything must not stay.
    if (T >= LifeSpan) {
        // A player hit or the end of the stick time may already have requested destruction, so the
        // request is not repeated. With the defaults, an arrow that sticks at age 4.5 goes here at
        // 5, before its stick time would end at 5.25.
        if (!gameObject()->destroyPending()) {
            engine::Destroy(gameObject());
        }
        return;
    }
    if (Hit || !Body) {
        return;
    }
    const engine::Vector3 velocity = Body->velocity();
    // A zero velocity gives no direction to look along, so the last rotation is kept.
    if (velocity != engine::Vector3::zero()) {
        transform()->SetRotation(engine::Quaternion::LookRotation(velocity));
    }
}

void ArrowProjectile::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (Hit || !other) {
        return;
    }
    // Arrows pass through the soldiers that shoot them.
    const int npcLayer = engine::LayerMask::NameToLayer("NPCs");
    // A negative index means no layer has that name, and then nothing is filtered out. Hit stays
    // false on this path, so the arrow can still strike something later.
    if (npcLayer >= 0 && other->layer() == npcLayer) {
        return;
    }
    // Set before the damage or the sticking, so that a second contact cannot hurt the player twice
    // or start another routine.
    Hit = true;
    if (!other->CompareTag("Player")) {
        if (Body) {
            // A kinematic body ignores forces and gravity, which holds the arrow where it struck.
            Body->SetIsKinematic(true);
        }
        StartRoutine(StickAndDestroy());
        return;
    }
    if (!player) {
        if (FPSPlayer* found = other->GetComponent<FPSPlayer>()) {
            player = found;
        }
    }
    if (player) {
        player->ApplyDamage(Damage);
    }
    engine::Destroy(gameObject());
}

void ArrowProjectile::Launch(const engine::Transform& shooter, int damage,
                             engine::Vector3 aimPoint) {
    Damage = damage;
    const engine::Vector3 start = shooter.position() + shooter.up() * offsety + shooter.forward();
    transform()->SetPosition(start);
    // The offset is not normalized, so the push grows with distance: at ShotForce 1, an aim point
    // 10 units away gives an impulse of 10 and one 20 away gives 20.
    const engine::Vector3 impulse = (aimPoint - start) * ShotForce;
    if (!Body) {
        Body = GetComponent<engine::Rigidbody>();
    }
    if (Body) {
        Body->AddForce(impulse, engine::ForceMode::Impulse);
    } else {
        engine::LogWarning("ArrowProjectile: no rigid body; the arrow stays where it starts",
                           name());
    }
    // An aim point on the start position, or a ShotForce of zero, leaves no direction to face.
    // Otherwise the arrow points along its path before the first Update.
    if (impulse.magnitude() > 1e-5f) {
        transform()->SetRotation(engine::Quaternion::LookRotation(impulse));
    }
}

engine::Routine ArrowProjectile::StickAndDestroy() {
    co_await engine::WaitForSeconds{StickTime};
    engine::Destroy(gameObject());
}

} // namespace game
