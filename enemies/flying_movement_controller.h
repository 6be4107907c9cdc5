#pragma once
// The flying helicopter's flight. It needs no navigation mesh: every motion is a translation of
// its own transform along its own axes. It takes off straight up, patrols its waypoints by turning
// in place and then flying straight at each, climbs over obstacles found by rays, chases the
// player at constant height, flies a search circuit, and in an attack either faces the player or
// rides a figure-eight around him. The state controller picks which through the flags below.

#include <vector>

#include "engine/core/core.h"
#include "engine/core/reflect.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace game {

class FlyingObjectAnimations;
class FlyingObjectStatesController;

// Phase of the climb over an obstacle.
TESSERA_ENUM(FlyingAvoidingState, int, startChecking = 0, foundObstacle = 1, passingObstacle = 2,
             aboveObject = 3)
// Kept for the scenes that name it; no behaviour uses it.
TESSERA_ENUM(FlyingAttackState, int, down = 0, straight = 1, up = 2)

class FlyingMovementController : public engine::Behaviour {
    TESSERA_TYPE(FlyingMovementController, engine::Behaviour)
public:
    using AvoidingState = FlyingAvoidingState;
    using AttackState = FlyingAttackState;

    float takeOffSpeed = 0;         // units/s; take-off and obstacle climbs
    float takeOffDistanceLimit = 0; // units above the start where take-off ends
    float landingSpeed = 0;         // units/s; landing and the descent after an obstacle
    float movementSpeed = 0;        // units/s; patrol, chase, search and the figure-eight run-in
    float rotationSpeed = 0;        // slerp factor per second toward a target rotation
    // Patrol waypoints, flown in list order and then from the first again; at least one.
    std::vector<engine::Ref<engine::GameObject>> waypointsList;
    // Search points: children of the helicopter outside a search; at least one.
    std::vector<engine::Ref<engine::GameObject>> searchingWaypointsList;
    engine::Ref<engine::Transform> searchingWaypointsParent; // their parent during a search
    float distanceToWaypoint = 10;                           // arrival radius, units
    // The search points' local positions under the helicopter, recorded at start.
    std::vector<engine::Vector3> searchingWaypointsPositionsArray;
    engine::Ref<engine::Transform> pointToStartDetection; // origin and axes of the obstacle rays
    float rangeToDetect = 0;                              // obstacle ray length
    int obstaclesLayerMask = 0;
    engine::Ref<engine::Transform> playerTransform;
    float size = 10;              // width of the figure-eight (its depth is twice this)
    float eightMovementSpeed = 1; // rad/s of the figure-eight parameter
    engine::Ref<engine::Transform> followObject; // marker ahead on the figure-eight; faced
    engine::Vector3 _trfollowObj;                // last marker position
    float offsetFollow = 1;                      // rad the marker runs ahead
    // Bounds of the shot window on sin t * cos t.
    float minorXValueForShoot = 0;
    float maximumXValueForShoot = 0;
    engine::Vector3 _tr; // last own point on the figure-eight
    float t = 0;         // figure-eight parameter, rad; never reset, so an attack resumes
    float heigth = 20;   // figure-eight height: the helicopter's own, refreshed every step
    engine::Ref<FlyingObjectAnimations> flyingObjectAnimations; // sibling, fetched at start
    engine::Vector3 originalPosition;                           // take-off base
    engine::Vector3 flyingPosition; // cruising height: the floor of the descent after an obstacle
    int waypointCounter = 0;
    int searchingWaypointCounter = 0;
    AvoidingState avoidingState = AvoidingState::startChecking;
    engine::RaycastHit hit; // last obstacle hit; run-time only
    engine::Ref<FlyingObjectStatesController> flyingObjectStatesController; // fetched at start
    engine::Vector3 firstPositionToEight; // entry point of the figure-eight
    int attackType = 0;                   // 0 = face the player, 1 = figure-eight
    float xValue = 0;                     // last sin t * cos t
    bool canShoot = true;                 // the figure-eight may open the next shot window

    // Flags, each acted on every frame while set.
    bool startTakingOff = true; // starts "TakeOff" once
    bool startLanding = false;  // starts "Landing" once (editor only)
    bool startMoving = false;   // patrol step
    bool startRotatingToPoint = false;
    bool startCheckingObstacles = false;
    bool startChasingPlayer = false;
    bool startSearching = false;
    bool startRotatingToSearchPoint = false;
    bool setParent = false;          // detaches the search points once (editor only)
    bool startEightMovement = false; // figure-eight step (editor only)
    bool startAttacking = false;
    bool firstMovementToEight = true;    // run-in to the figure-eight pending
    bool getFirstPositionTiEight = true; // entry point still to compute
    // No behaviour reads these.
    bool rotateTowardsPlayer = true;
    float originalDistanceTowardsPlayer = 0;
    engine::Ref<engine::Transform> _transform;

    void Start() override;
    void Update() override;

    // State entries, called by the state controller.
    void StartFlightState();
    void StartChaseState();
    void StartAttackState(int attackType);
    void StartSearchState();
    void StopEverything();

    // Moves every search point under searchingWaypointsParent, keeping its place in the world.
    void SetParentToSearchingWaypoints();
    // Every search point back under the helicopter at its local position recorded at start.
    void SetSearchingWaypointsToOriginalParent();
    const engine::Ref<engine::Transform>& GetPlayer() const { return playerTransform; }
    void SetCanShoot(bool value) { canShoot = value; }

    // Turns toward pointPosition (level when chasing); on completion starts the straight run.
    void RotateToPoint(const engine::Vector3& pointPosition, bool chasing, bool searching);
    void GetFirstPositionToEight();
    void EightMovement();

    engine::Routine TakeOff();
    engine::Routine Landing();
    engine::Routine FlyUp();
    engine::Routine FlyDown();

private:
    void MoveForward();
    void PatrolStep();
    void ChaseStep();
    void SearchStep();
    void AttackStep();
    void CheckObstacles();
    engine::Vector3 EightPoint(float parameter) const;
    void LevelBody();
    void StartNoseTilt();
    engine::GameObject* CurrentWaypoint() const;
    engine::GameObject* CurrentSearchPoint() const;
};

} // namespace game
