#pragma once
// Turning on the spot for things that stand on the ground (the tank's hull and turret).

#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace game {

// Turns t about the world vertical toward the level part of direction, by at most maxRadians,
// and leaves it level: a point straight behind makes it turn round, never rear up over the top.
// A direction straight up or down gives nothing to turn to and leaves t as it is.
void TurnLevelToward(engine::Transform& t, engine::Vector3 direction, float maxRadians);

} // namespace game
