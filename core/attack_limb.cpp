/*
 * Switches a limb's collider on or off on request, and logs a warning instead when the object has
 * no collider to switch.
 */
#include "core/attack_limb.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(AttackLimb) {
    t.Field("type", &AttackLimb::type);
    t.Operation("Enable", &AttackLimb::Enable);
}

void AttackLimb::Enable(bool on) {
    auto* collider = GetComponent<engine::Collider>();
    if (collider == nullptr) {
        engine::LogWarning("AttackLimb on \"" + name() + "\" has no collider");
        return;
    }
    collider->SetEnabled(on);
}

} // namespace game
