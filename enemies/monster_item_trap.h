#pragma once
// A usable item that wakes NPCs: they are switched off when the level starts and switched on
// when the player uses the item (the message "ActivateObject").

#include <vector>

#include "engine/core/core.h"

namespace game {

class MonsterItemTrap : public engine::Behaviour {
    TESSERA_TYPE(MonsterItemTrap, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> npcsToTrigger; // set on the object

    void Start() override;
    void ActivateObject();
};

} // namespace game
