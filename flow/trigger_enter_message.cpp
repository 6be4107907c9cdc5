/*
 * Compares the entering collider's tag with `targetTag` and invokes `action` once per matching
 * entry, with no one-shot guard.
 */
#include "flow/trigger_enter_message.h"

#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(TriggerEnterMessage) {
    t.Field("targetTag", &TriggerEnterMessage::targetTag);
    t.Field("action", &TriggerEnterMessage::action);
}

void TriggerEnterMessage::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(targetTag)) {
        action.Invoke();
    }
}

} // namespace game
