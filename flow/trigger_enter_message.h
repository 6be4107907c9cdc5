#pragma once
// A trigger that runs the calls written in the scene (`action`) whenever a collider with the tag
// `targetTag` enters it; any other collider is ignored.

#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Collider;
}

namespace game {

class TriggerEnterMessage : public engine::Behaviour {
    TESSERA_TYPE(TriggerEnterMessage, engine::Behaviour)
public:
    std::string targetTag;    // tag of the colliders that fire the calls
    engine::UIEvent<> action; // the calls, in the scene's order

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
