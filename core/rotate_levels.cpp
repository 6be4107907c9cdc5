/*
 * Turns its object each frame by rotationSpeed times the frame's seconds, keeping the rate
 * independent of frame rate: 90 over 0.02 s gives 1.8 degrees.
 */
#include "core/rotate_levels.h"

#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(RotateLevels) {
    t.Field("rotationSpeed", &RotateLevels::rotationSpeed);
    t.Field("space", &RotateLevels::space);
}

void RotateLevels::Update() {
    const engine::Space axes =
        space == RotateLevelsSpace::Self ? engine::Space::Self : engine::Space::World;
    transform()->Rotate(rotationSpeed * engine::Time::deltaTime(), axes);
}

} // namespace game
