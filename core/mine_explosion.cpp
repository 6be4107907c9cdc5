#include "core/mine_explosion.h"

#include "core/breakable_object.h"
#include "core/damage_receivers.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/world_recenter.h"

namespace game {

TESSERA_REFLECT(MineExplosion) {
    t.Field("player", &MineExplosion::player);
    t.Field("characterDamage", &MineExplosion::characterDamage);
    t.Field("appleFall", &MineExplosion::appleFall);
    t.Field("breakableObject", &MineExplosion::breakableObject);
    t.Field("explosiveObject", &MineExplosion::explosiveObject);
    t.Field("mineExplosion", &MineExplosion::mineExplosion);
    t.Field("explosionDamage", &MineExplosion::explosionDamage);
    t.Field("damageDelay", &MineExplosion::damageDelay);
    t.Field("blastForce", &MineExplosion::blastForce);
    t.Field("explosionEffect", &MineExplosion::explosionEffect);
    t.Field("explosionFX", &MineExplosion::explosionFX);
    t.Field("beepFx", &MineExplosion::beepFx);
    t.Field("radius", &MineExplosion::radius);
    t.Field("isRadiusCollider", &MineExplosion::isRadiusCollider);
    t.Field("blastMask", &MineExplosion::blastMask);
    t.Field("initPosMask", &MineExplosion::initPosMask);
    t.Field("myTransform", &MineExplosion::myTransform);
    t.Field("audioPlayed", &MineExplosion::audioPlayed);
    t.Field("triggered", &MineExplosion::triggered);
    t.Field("detonated", &MineExplosion::detonated);
    t.Field("inPosition", &MineExplosion::inPosition);
    t.Field("explodePos", &MineExplosion::explodePos);
    t.Field("WorldRecenterComponent", &MineExplosion::WorldRecenterComponent);
    t.Operation("ApplyDamage", &MineExplosion::ApplyDamage);
    t.Routine("Detonate", &MineExplosion::Detonate);
}

// --- stubs: the behaviour is written against these declarations ---

void MineExplosion::ApplyDamage(float /*damage*/) {}
void MineExplosion::Start() {}
void MineExplosion::FixedUpdate() {}
void MineExplosion::OnTriggerEnter(engine::Collider& /*other*/) {}
engine::Routine MineExplosion::Detonate() {
    co_return;
}

} // namespace game
