#pragma once
// The sight ray that the NPC helicopter's chase, search and gun share: the turret point swings
// toward the player a little each frame, and the ray follows that swing rather than snapping,
// so a player who ducks behind cover is lost for a frame or two before the turret catches up.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace engine {
class Transform;
}

namespace game {

// What one sight ray found.
enum class HelicopterSight {
    None,    // the ray hit nothing within its length
    Seen,    // it hit a collider tagged "Player"
    Blocked, // it hit something else first
};

// Turns turretPoint's forward toward target by at most 10 rad per second of frame time (its
// length changing by at most 0.5), then makes turretPoint face target, and casts the ray from
// turretPoint along the turned direction, `length` long, against layerMask. hit receives the
// hit when there is one.
HelicopterSight CastHelicopterSightRay(engine::Transform& turretPoint, engine::Vector3 target,
                                       float length, int layerMask, engine::RaycastHit& hit);

// Every descendant of root in hierarchy order (depth first, a parent before its children),
// with root itself first when includeRoot. For the designer presets, which find the helicopter's
// auxiliary points by name.
std::vector<engine::Transform*> HelicopterHierarchy(engine::Transform& root, bool includeRoot);

} // namespace game
