#include "core/damage_zone.h"

#include "core/damage_receivers.h"
#include "core/locator.h"
#include "core/stats.h"
#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(DamageZone) {
    t.Field("damage", &DamageZone::damage);
}

void DamageZone::Start() {}
void DamageZone::OnTriggerEnter(engine::Collider& /*other*/) {}

TESSERA_REFLECT(InstantDeathCollider) {}

void InstantDeathCollider::OnTriggerEnter(engine::Collider& /*other*/) {}
void InstantDeathCollider::Reset() {}

} // namespace game
