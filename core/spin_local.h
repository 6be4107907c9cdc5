#pragma once
// Spins the object about its own up axis.

#include "engine/core/core.h"

namespace game {

class SpinLocal : public engine::Behaviour {
    TESSERA_TYPE(SpinLocal, engine::Behaviour)
public:
    float speed = 10; // degrees per second

    void Update() override;
};

} // namespace game
