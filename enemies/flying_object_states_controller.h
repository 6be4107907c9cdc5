#pragma once
// The flying helicopter's brain. Once take-off ends it picks one of four states every frame from
// the player's distance, the turret's sight and a set of timers, drives the flight flags and
// starts the shooting bursts. It also receives "DestroyVehicle" and bursts the helicopter into
// cubes.

#include "engine/core/core.h"
#include "engine/core/reflect.h"

namespace game {

class CubePickupManager;
class FlyingMovementController;
class FlyingObjectAttack;
class FlyingObjectDamaged;

// EXPLODE is declared for the scenes that name it; no choice enters it.
TESSERA_ENUM(FlyingControllerStates, int, FLIGHT = 0, CHASE = 1, ATTACK = 2, SEARCH = 3,
             EXPLODE = 4)

class FlyingObjectStatesController : public engine::Behaviour {
    TESSERA_TYPE(FlyingObjectStatesController, engine::Behaviour)
public:
    using ControllerStates = FlyingControllerStates;

    // The CubePickupManager (economy), which makes the cubes of its death. None: no cubes.
    engine::Ref<CubePickupManager> cubeManager;
    int numberOfCubes = 0;               // cube bursts at destruction
    float secondsToWaitForChase = 0;     // after an attack, before the chase band chases again
    float secondsToWaitForSearching = 0; // from losing the aim to the search
    float secondsToStopSearching = 0;    // length of a search
    float secondsToChangeAttack = 0;     // period of the gun / figure-eight switch
    // Copied from the turret at start: outer radius, attack radius, horizontal radius counted as
    // overhead.
    float listenerRange = 0;
    float attackRange = 0;
    float rangeToSearch = 0;
    int attackType = 0;             // 0 = gun, 1 = figure-eight
    bool startStates = false;       // machine running; set when take-off ends
    bool fromAttackToChase = false; // set by each attack; cleared by "WaitToChase"
    bool waitToChaseAgain = false;
    bool waitToSearch = true;      // a search may still be scheduled
    bool isSearching = false;      // a search is under way
    bool startFlightState = true;  // entry actions armed
    bool startSearchState = false; // (armed by the first FLIGHT frame)
    bool startAttackState = false;
    bool startChaseState = false;
    bool attackChanged = false;
    bool isShooting = false;               // cleared in places; nothing reads it
    bool canShoot = true;                  // the next burst may start
    engine::Ref<engine::Transform> player; // the movement's playerTransform, at start
    ControllerStates controllerStates = ControllerStates::FLIGHT;
    engine::Ref<FlyingObjectAttack> flyingObjectAttack;
    engine::Ref<FlyingMovementController> flyingMovementController;
    engine::Ref<FlyingObjectDamaged> flyingObjectDamaged;

    void Start() override;
    void Update() override;

    // Reached by the message "DestroyVehicle": stops the machine, drops the cubes, removes the
    // helicopter.
    void DestroyVehicle();
    void SetStartState(bool state) { startStates = state; }
    void ReturnWaypointsToParent();
    // Starts "WaitToChangeAttack".
    void AttackController();

    engine::Routine WaitToChase();
    engine::Routine WaitToSearch();
    engine::Routine WaitToChangeAttack();
    engine::Routine StopSearching();
    engine::Routine StartShooting();

private:
    void ChooseState();
    void RunState();
    void ArmAllBut(ControllerStates state);
    bool destroyed_ = false; // the cubes have been dropped; the removal is pending
};

} // namespace game
