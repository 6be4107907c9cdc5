/*
 * Delivers damage by operation name, so neither sender needs to know the receiver's type. One is
 * set off by a trigger contact and spends itself, while the other casts a ray on request and can
 * be used repeatedly.
 */
#include "core/damage_senders.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"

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

void UFPSDamageSender::OnTriggerEnter(engine::Collider& other) {
    other.gameObject()->SendMessageUpwards(methodName, damage);
    engine::Destroy(gameObject());
}

void UFPS_DamageSender::SendDamage(float damage) {
    const engine::Transform* own = transform();
    engine::RaycastHit hit;
    // A miss within maxDistance, or a hit without a collider, ends the call with no message and no
    // sound.
    if (!engine::Physics::Raycast(own->position(), own->forward(), hit, maxDistance, mask) ||
        !hit.collider) {
        return;
    }
    hit.collider->gameObject()->SendMessageUpwards(methodName, damage);
    auto* source = GetComponent<engine::AudioSource>();
    // The sound confirms the ray's hit, whether or not anything answered the message.
    if (source && hitSound) {
        source->PlayOneShot(hitSound.get());
    }
}

} // namespace game
