#include "enemies/monster_trigger.h"

#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(MonsterTrigger) {
    t.Field("npcsToTrigger", &MonsterTrigger::npcsToTrigger);
}

void SetNpcsActive(const std::vector<engine::Ref<engine::GameObject>>& npcs, bool active) {
    for (const engine::Ref<engine::GameObject>& npc : npcs) {
        if (npc) {
            npc->SetActive(active);
        }
    }
}

void MonsterTrigger::Start() {
    SetNpcsActive(npcsToTrigger, false);
}

void MonsterTrigger::OnTriggerEnter(engine::Collider& other) {
    // Two enters in one frame would otherwise wake the NPCs twice before the trigger is gone.
    if (gameObject()->destroyPending() || !other.CompareTag("Player")) {
        return;
    }
    SetNpcsActive(npcsToTrigger, true);
    engine::Destroy(gameObject());
}

} // namespace game
