#include "core/damage_senders.h"

#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(UFPSDamageSender) {
    t.Field("damage", &UFPSDamageSender::damage);
    t.Field("methodName", &UFPSDamageSender::methodName);
}

TESSERA_REFLECT(UFPS_DamageSender) {
    t.Field("mask", &UFPS_DamageSender::mask);
    t.Field("maxDistance", &UFPS_DamageSender::maxDistance);
    t.Field("methodName", &UFPS_DamageSender::methodName);
    t.Field("hitSound", &UFPS_DamageSender::hitSound);
    t.Operation("SendDamage", &UFPS_DamageSender::SendDamage);
}

// --- stubs: the behaviour is written against these declarations ---

void UFPSDamageSender::OnTriggerEnter(engine::Collider& /*other*/) {}

void UFPS_DamageSender::SendDamage(float /*damage*/) {}

} // namespace game
