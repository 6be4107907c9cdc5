/*
 * Keeps one list of waypoints per engine context and, for each waypoint, links to those of its
 * group that a clear capsule can reach. Rebuilding fills the whole list first and then
 * recalculates the links, because the links are drawn from that list. FindClosest searches only
 * these stored links, so its answers are as current as the last recalculation.
 */
#include "enemies/auto_way_point.h"

#include "engine/physics/physics.h"

namespace game {

namespace {

constexpr float kClosestReach = 75; // units: FindClosest ignores waypoints farther away

struct WaypointState {
    std::vector<engine::Ref<AutoWayPoint>> waypoints;
};

} // namespace

TESSERA_REFLECT(AutoWayPoint) {
    t.Field("connected", &AutoWayPoint::connected);
    t.Field("waypointGroup", &AutoWayPoint::waypointGroup);
    t.Field("waypointNumber", &AutoWayPoint::waypointNumber);
    t.Field("capsuleMask", &AutoWayPoint::capsuleMask);
    t.Operation("UpdateWaypoints", &AutoWayPoint::UpdateWaypoints);
    t.Operation("RecalculateConnectedWaypoints", &AutoWayPoint::RecalculateConnectedWaypoints);
}

std::vector<engine::Ref<AutoWayPoint>>& AutoWayPoint::waypointsObj() {
    return engine::Context::Current().State<WaypointState>().waypoints;
}

void AutoWayPoint::Awake() {
    // Every waypoint that wakes rebuilds the links of all of them, so those that woke earlier also
    // gain links to later ones.
    RebuildWaypointList();
}

void AutoWayPoint::RebuildWaypointList() {
    std::vector<engine::Ref<AutoWayPoint>>& list = waypointsObj();
    list.clear();
    for (AutoWayPoint* waypoint : engine::FindObjectsOfType<AutoWayPoint>()) {
        list.emplace_back(waypoint);
    }
    // A copy: the loop must not depend on the shared list staying as it is.
    const std::vector<engine::Ref<AutoWayPoint>> waypoints = list;
    for (auto it = waypoints.rbegin(); it != waypoints.rend(); ++it) {
        if (*it) {
            (*it)->RecalculateConnectedWaypoints();
        }
    }
}

void AutoWayPoint::UpdateWaypoints() {
    RebuildWaypointList();
}

void AutoWayPoint::RecalculateConnectedWaypoints() {
    // Uses the shared list as it stands; a waypoint created since the last rebuild is not
    // considered until UpdateWaypoints runs.
    connected.clear();
    const engine::Vector3 here = position();
    const std::vector<engine::Ref<AutoWayPoint>>& list = waypointsObj();
    // The list holds this waypoint too, so it can appear among its own links. Walking backwards
    // stores them reversed: a list of A, B, C gives C, B, A.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        AutoWayPoint* other = it->get();
        if (!other || other->waypointGroup != waypointGroup) {
            continue;
        }
        // CheckCapsule is true when something in capsuleMask overlaps the capsule, so a link needs
        // a false result.
        if (!engine::Physics::CheckCapsule(here, other->position(), kLineOfSightCapsuleRadius,
                                           capsuleMask)) {
            connected.emplace_back(other);
        }
    }
}

// Returns null when no link of the requested group is near enough.
AutoWayPoint* AutoWayPoint::FindClosest(engine::Vector3 pos, int waypointsToFollow) const {
    AutoWayPoint* best = nullptr;
    float bestDistance = kClosestReach;
    for (auto it = connected.rbegin(); it != connected.rend(); ++it) {
        AutoWayPoint* candidate = it->get();
        if (!candidate || candidate->waypointGroup != waypointsToFollow) {
            continue;
        }
        const float distance = engine::Vector3::Distance(candidate->position(), pos);
        // The strict comparison excludes a waypoint at exactly 75 units and lets the first one
        // visited win a tie; the backward walk visits C, B, A as A, B, C.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

engine::Vector3 AutoWayPoint::position() const {
    return transform()->position();
}

} // namespace game
