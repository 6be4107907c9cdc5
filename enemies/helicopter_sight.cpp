/*
 * Casts the sight ray and sorts its result into nothing, player or obstacle, and separately
 * flattens a transform hierarchy into a list for lookups by name.
 */
#include "enemies/helicopter_sight.h"

#include "engine/core/core.h"
#include "engine/physics/collider.h"

namespace game {

HelicopterSight CastHelicopterSightRay(engine::Transform& turretPoint, engine::Vector3 target,
                                       float length, int layerMask, engine::RaycastHit& hit) {
    const engine::Vector3 origin = turretPoint.position();
    const engine::Vector3 toTarget = target - origin;
    // Must be worked out before LookAt, which overwrites the forward it starts from. At 60 frames
    // per second the turn is limited to 10 / 60, about 0.17 rad or 9.5 degrees.
    const engine::Vector3 direction = engine::Vector3::RotateTowards(
        turretPoint.forward(), toTarget, 10.0f * engine::Time::deltaTime(), 0.5f);
    turretPoint.LookAt(target);
    if (!engine::Physics::Raycast(origin, direction, hit, length, layerMask)) {
        return HelicopterSight::None;
    }
    const engine::Collider* collider = hit.collider.get();
    return collider && collider->CompareTag("Player") ? HelicopterSight::Seen
                                                      : HelicopterSight::Blocked;
}

namespace {

// Appends to out without clearing it and leaves out parent itself. For children A and C, where A
// has a child B, the order is A, B, C.
void AppendDescendants(engine::Transform& parent, std::vector<engine::Transform*>& out) {
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform* child = parent.GetChild(i);
        out.push_back(child);
        AppendDescendants(*child, out);
    }
}

} // namespace

std::vector<engine::Transform*> HelicopterHierarchy(engine::Transform& root, bool includeRoot) {
    std::vector<engine::Transform*> out;
    if (includeRoot) {
        out.push_back(&root);
    }
    AppendDescendants(root, out);
    return out;
}

} // namespace game
