#pragma once
// The NPC helicopter's flight: it takes off from where it stands, patrols its waypoints at
// cruising height, and drops to attack height for the gun and climbs back. The navigation agent
// steers it horizontally; its height is the agent's base offset, changed 0.2 per frame.

#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class HelicopterAnimations;
class HelicopterSearch;
class HelicopterSecondaryAttack;

class HelicopterMovement : public engine::Behaviour {
    TESSERA_TYPE(HelicopterMovement, engine::Behaviour)
public:
    engine::Ref<engine::NavMeshAgent> navMeshAgent; // own, fetched at start
    float takeOffSpeed = 0;                         // not used by any behaviour
    float takeOffDistanceLimit = 0;                 // preset 24; cruising base offset
    float movementSpeed = 0;                        // preset 10; agent speed, units/s
    float rotationSpeed = 0;                        // preset 100; agent turn rate, degrees/s
    // Patrol waypoints, flown in order and then from the first again.
    std::vector<engine::Ref<engine::Transform>> waypointsList;
    float distanceToGoDown = 0;       // preset 18; base offset during the gun attack
    bool stopMoving = false;          // found set: cleared next frame and the patrol stops
    bool startMoving = false;         // patrol under way
    int waypointsCounter = 0;         // index of the current patrol waypoint
    engine::Vector3 originalPosition; // position at start; kept only
    engine::Vector3 flyingPosition;   // position when take-off ended; kept only
    engine::Ref<HelicopterAnimations> helicopterAnimations;
    engine::Ref<HelicopterSearch> helicopterSearch;
    engine::Ref<HelicopterSecondaryAttack> helicopterSecondaryAttack;

    // Fetches siblings and agent, applies the speeds, starts "TakeOff".
    void Start() override;
    // Patrol step and the stopMoving request.
    void Update() override;

    void StartTakingOff();
    // Advances to the next waypoint once the agent has arrived (remaining distance exactly 0).
    void MoveThroughWaypoints();
    // Heads for the waypoint at waypointsCounter.
    void SetNextWaypoint();
    // Stops the agent and the patrol.
    void StopFlying();
    // Heads for the current waypoint again (not advancing) and resumes the patrol.
    void ContinueFlying();
    // Starts "GoDown" (to distanceToGoDown), stopping a climb that still runs.
    void GoDownToAttack();
    // Starts "GoUp" (to takeOffDistanceLimit), stopping a descent that still runs.
    void GoUpAgain();
    // Designer preset: waypoints from "HelicopterAuxObjects" and the flight tuning.
    void SetupHelicopterMovement();

    engine::Routine TakeOff();
    engine::Routine GoDown();
    engine::Routine GoUp();

private:
    bool HasWaypoint() const;
};

} // namespace game
