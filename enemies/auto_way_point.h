#pragma once
// A patrol waypoint of the waypoint soldier. Waypoints of one group that can see each other
// through a thin capsule are connected; the soldier walks them in the order of their numbers.
// The scene's waypoint list is shared by every waypoint of the engine context.

#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace game {

class AutoWayPoint : public engine::Behaviour {
    TESSERA_TYPE(AutoWayPoint, engine::Behaviour)
public:
    // Radius of the passage test between two waypoints.
    static constexpr float kLineOfSightCapsuleRadius = 0.25f;

    // Waypoints of the same group with a clear passage, this one included; filled in reverse
    // order of the shared list.
    std::vector<engine::Ref<AutoWayPoint>> connected;
    int waypointGroup = 0;  // only waypoints of one group connect
    int waypointNumber = 0; // position in the patrol sequence, counted from 1; set on the object
    int capsuleMask = 10;   // layer bits that block a passage (layers 1 and 3)

    // Every waypoint of the scene, as the last rebuild found them (shared, per engine context).
    static std::vector<engine::Ref<AutoWayPoint>>& waypointsObj();

    // A new waypoint rebuilds the shared list and everyone's connections.
    void Awake() override;

    // waypointsObj = every waypoint of the scene; then each, last to first, reconnects.
    static void RebuildWaypointList();
    // The same as RebuildWaypointList.
    void UpdateWaypoints();
    void RecalculateConnectedWaypoints();
    // The connected waypoint of group waypointsToFollow closest to pos and nearer than 75
    // units; nullptr when there is none. No caller.
    AutoWayPoint* FindClosest(engine::Vector3 pos, int waypointsToFollow) const;

    engine::Vector3 position() const;
};

} // namespace game
