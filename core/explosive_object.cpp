#include "core/explosive_object.h"

#include "core/breakable_object.h"
#include "core/fps_player.h"
#include "core/mine_explosion.h"
#include "core/stats.h"

namespace game {

TESSERA_REFLECT(ExplosiveObject) {
    t.Field("player", &ExplosiveObject::player);
    t.Field("characterDamage", &ExplosiveObject::characterDamage);
    t.Field("appleFall", &ExplosiveObject::appleFall);
    t.Field("breakableObject", &ExplosiveObject::breakableObject);
    t.Field("explosiveObject", &ExplosiveObject::explosiveObject);
    t.Field("mineExplosion", &ExplosiveObject::mineExplosion);
    t.Field("collider", &ExplosiveObject::collider);
    t.Field("stats", &ExplosiveObject::stats);
    t.Field("explosionDamage", &ExplosiveObject::explosionDamage);
    t.Field("damageDelay", &ExplosiveObject::damageDelay);
    t.Field("explosionDamageAmt", &ExplosiveObject::explosionDamageAmt);
    t.Field("blastForce", &ExplosiveObject::blastForce);
    t.Field("explosionEffect", &ExplosiveObject::explosionEffect);
    t.Field("explosionHeight", &ExplosiveObject::explosionHeight);
    t.Field("shockwaveHeight", &ExplosiveObject::shockwaveHeight);
    t.Field("radius", &ExplosiveObject::radius);
    t.Field("blastMask", &ExplosiveObject::blastMask);
    t.Field("myTransform", &ExplosiveObject::myTransform);
    t.Field("detonated", &ExplosiveObject::detonated);
    t.Field("audioPlayed", &ExplosiveObject::audioPlayed);
    t.Operation("Damage", &ExplosiveObject::Damage);
    t.Operation("Explode", &ExplosiveObject::Explode);
    t.Operation("Dead", &ExplosiveObject::Dead);
}

TESSERA_REFLECT(ExplosiveObjectNew) {
    t.Field("player", &ExplosiveObjectNew::player);
    t.Field("characterDamage", &ExplosiveObjectNew::characterDamage);
    t.Field("appleFall", &ExplosiveObjectNew::appleFall);
    t.Field("breakableObject", &ExplosiveObjectNew::breakableObject);
    t.Field("explosiveObject", &ExplosiveObjectNew::explosiveObject);
    t.Field("mineExplosion", &ExplosiveObjectNew::mineExplosion);
    t.Field("collider", &ExplosiveObjectNew::collider);
    t.Field("stats", &ExplosiveObjectNew::stats);
    t.Field("explosionDamage", &ExplosiveObjectNew::explosionDamage);
    t.Field("damageDelay", &ExplosiveObjectNew::damageDelay);
    t.Field("explosionDamageAmt", &ExplosiveObjectNew::explosionDamageAmt);
    t.Field("blastForce", &ExplosiveObjectNew::blastForce);
    t.Field("explosionEffect", &ExplosiveObjectNew::explosionEffect);
    t.Field("explosionHeight", &ExplosiveObjectNew::explosionHeight);
    t.Field("shockwaveHeight", &ExplosiveObjectNew::shockwaveHeight);
    t.Field("radius", &ExplosiveObjectNew::radius);
    t.Field("blastMask", &ExplosiveObjectNew::blastMask);
    t.Field("myTransform", &ExplosiveObjectNew::myTransform);
    t.Field("detonated", &ExplosiveObjectNew::detonated);
    t.Field("audioPlayed", &ExplosiveObjectNew::audioPlayed);
    t.Operation("Damage", &ExplosiveObjectNew::Damage);
    t.Operation("Explode", &ExplosiveObjectNew::Explode);
    t.Operation("Dead", &ExplosiveObjectNew::Dead);
}

// --- stubs: the behaviour is written against these declarations ---

void ExplosiveObject::Damage(float /*damage*/) {}
void ExplosiveObject::Explode() {}
void ExplosiveObject::Dead() {}
void ExplosiveObject::Start() {}
void ExplosiveObject::Update() {}
void ExplosiveObject::OnDestroy() {}
engine::Routine ExplosiveObject::Blast() {
    co_return;
}

void ExplosiveObjectNew::Damage(float /*damage*/) {}
void ExplosiveObjectNew::Explode() {}
void ExplosiveObjectNew::Dead() {}
void ExplosiveObjectNew::Start() {}
void ExplosiveObjectNew::Update() {}
void ExplosiveObjectNew::OnDestroy() {}
engine::Routine ExplosiveObjectNew::Blast() {
    co_return;
}

} // namespace game
