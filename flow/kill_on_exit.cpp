/*
 * Turns the exit of a collider tagged Player from the trigger into a fall offer, unless no
 * UIManager can be found.
 */
#include "flow/kill_on_exit.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "flow/death.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(KillOnExit) {
    t.Field("UI", &KillOnExit::UI);
}

void KillOnExit::Start() {
    if (!UI) {
        UI = UIManager::instance();
    }
}

void KillOnExit::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player")) {
        return;
    }
    // Start may have run before a UIManager existed, so look again.
    if (!UI) {
        UI = UIManager::instance();
    }
    if (!UI) {
        return;
    }
    OfferContinueAfterFall(*UI);
    engine::Log("挂了");
}

} // namespace game
