#pragma once
// A trigger that wakes NPCs: they are switched off when the level starts and switched on when
// the player first walks in; the trigger then removes itself.

#include <vector>

#include "engine/core/core.h"

namespace game {

class MonsterTrigger : public engine::Behaviour {
    TESSERA_TYPE(MonsterTrigger, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> npcsToTrigger; // set on the object

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Activates every existing object of the list; shared with MonsterItemTrap.
void SetNpcsActive(const std::vector<engine::Ref<engine::GameObject>>& npcs, bool active);

} // namespace game
