/*
 * Flattens both the current forward and the wanted direction before rotating one toward the other,
 * which keeps the result level.
 */
#include "enemies/level_turn.h"

#include "engine/math/quaternion.h"

namespace game {

void TurnLevelToward(engine::Transform& t, engine::Vector3 direction, float maxRadians) {
    direction.y = 0;
    if (direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    engine::Vector3 forward = t.forward();
    forward.y = 0;
    const engine::Vector3 facing =
        engine::Vector3::RotateTowards(forward, direction, maxRadians, 0.5f);
    // A near-zero vector has no heading for LookRotation, so the old rotation stays.
    if (facing.sqrMagnitude() > 1e-12f) {
        t.SetRotation(engine::Quaternion::LookRotation(facing));
    }
}

} // namespace game
