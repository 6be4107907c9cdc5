#pragma once
// The NPC helicopter's search: after the gun lost the player it flies a circuit of search
// points laid out around where the search began, watches for the player, and gives up after
// secondsToStopSearching. Outside a search the points ride along under the helicopter.

#include <vector>

#include "enemies/helicopter_sight.h"
#include "engine/core/core.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class HelicopterStatesController;

class HelicopterSearch : public engine::Behaviour {
    TESSERA_TYPE(HelicopterSearch, engine::Behaviour)
public:
    // Search points, flown in order and then from the first again.
    std::vector<engine::Ref<engine::Transform>> searchingWaypointsList;
    // Home parent of the points while a search runs (preset: "SearchingWaypointsParent").
    engine::Ref<engine::Transform> searchingWaypointsParentTransform;
    int layerMask = 0;                // layer bits the sight ray can hit
    float secondsToStopSearching = 0; // preset 15; search time limit
    engine::Ref<HelicopterStatesController> helicopterStates;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<engine::Transform> playerTransform;      // from HelicopterChase at start
    engine::Ref<engine::Transform> turretPointTransform; // from HelicopterAttack at start
    engine::RaycastHit hit;                              // last sight-ray hit; run-time only
    float chaseDistance = 0;  // the controller's, copied at start: the sight-ray length
    int waypointsCounter = 0; // current search point; kept between searches
    bool startFlying = false; // search under way

    void Start() override;
    void Update() override;

    void StartSearching();
    void StopSearching();
    // Advances to the next point within 10 units of the current one.
    void MoveThroughWaypoints();
    // Sight ray; logs every hit's tag and switches to CHASING on the player.
    HelicopterSight PlayerIsInSight();
    // Heads for the point at waypointsCounter, logging "Destination: (x, y, z)".
    void SetNextWaypoint();
    // Hangs the points under the helicopter, keeping their world places.
    void SetWaypointsAsChildren();
    // Hangs the points under searchingWaypointsParentTransform, keeping their world places.
    void RemoveWaypoints();
    void StartedToFly() { SetWaypointsAsChildren(); }
    // Designer preset: the points and their home parent from "HelicopterAuxObjects".
    void SetUpHelicopterSearch();

    // After secondsToStopSearching: the controller's FromSearchToFly.
    engine::Routine StopSearchingByTime();

private:
    bool HasWaypoint() const;
};

} // namespace game
