#pragma once
// Switches its light on and off every `interval` seconds for as long as the object lives.

#include "engine/core/core.h"

namespace engine {
class Light;
}

namespace game {

class LightFlicker : public engine::Behaviour {
    TESSERA_TYPE(LightFlicker, engine::Behaviour)
public:
    float interval = 1;               // s between two toggles; at most one toggle a frame
    engine::Ref<engine::Light> light; // its own light, taken at start

    void Start() override;

private:
    engine::Routine Flicker();
};

} // namespace game
