#pragma once
// Turns the object at a constant rate about world or local axes.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace game {

// The axes RotateLevels turns about (the engine's Space, in a form scene files can name).
TESSERA_ENUM(RotateLevelsSpace, int, World = 0, Self = 1)

class RotateLevels : public engine::Behaviour {
    TESSERA_TYPE(RotateLevels, engine::Behaviour)
public:
    engine::Vector3 rotationSpeed;                      // degrees per second about x, y, z
    RotateLevelsSpace space = RotateLevelsSpace::World; // world or local axes

    void Update() override;
};

} // namespace game
