#pragma once
// The tank's patrol between waypoints, its turret at rest, and the search of the player's last
// known position.

#include <vector>

#include "engine/core/core.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class AttackController;
class TankAIController;
class TankStateController;

class TankIdle : public engine::Behaviour {
    TESSERA_TYPE(TankIdle, engine::Behaviour)
public:
    engine::Ref<engine::NavMeshAgent> _agent;              // the state controller's agent
    engine::Ref<TankAIController> _tankAIController;       // own, at start
    engine::Ref<AttackController> _attackController;       // own, at start
    engine::Ref<TankStateController> _tankStateController; // own, at start
    engine::Ref<engine::Transform> _tankHead;              // the turret's head, at start
    std::vector<engine::Ref<engine::Transform>> wayPoints; // set on the object
    int lastIndex = 0;                                     // current waypoint
    bool waitingToFoundTarget = false;                     // the search time-out runs

    void Start() override;
    // A deactivation stops the time-out routine; without this the flag would stay set and no
    // later search could time out again.
    void OnDisable() override;

    // Picks a new random waypoint once the current one is reached and drives toward it.
    void ChooseWayPoint();
    // Swings the turret back toward rest.
    void IsNotAiming();
    // One frame of the search.
    void IsAISearching();
    // No caller: ChooseWayPoint then IsNotAiming.
    void IsAIIdle();
    // Started by name: ends the search after kSearchTimeOut seconds.
    engine::Routine ReturnToIdle();

    static constexpr float kWayPointReached = 5; // units
    static constexpr float kGhostReached = 4;    // units
    static constexpr float kSearchTimeOut = 10;  // s
    static constexpr float kRestTurnRate = 8;    // radians per second

private:
    void EndSearch();
    bool warnedNoWayPoints_ = false;
};

} // namespace game
