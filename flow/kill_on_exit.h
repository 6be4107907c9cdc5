#pragma once
// The playable volume of a level: a player who leaves it is offered the continue popup as a fall.

#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace game {

class UIManager;

class KillOnExit : public engine::Behaviour {
    TESSERA_TYPE(KillOnExit, engine::Behaviour)
public:
    engine::Ref<UIManager> UI;

    void Start() override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
