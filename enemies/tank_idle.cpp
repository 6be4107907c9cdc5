/*
 * Drives the tank on patrol and during a search, and returns its turret to rest. ChooseWayPoint
 * and IsAISearching both pass a target to TankMovement::IsMoving, reached through
 * TankAIController. A search heads for the turret's GhostObject2 and ends in EndSearch, either
 * near that point or when ReturnToIdle times out. Start looks up the components, and steps whose
 * component is absent are skipped.
 */
#include "enemies/tank_idle.h"

#include "enemies/level_turn.h"
#include "enemies/tank_ai_controller.h"
#include "enemies/tank_attack_controller.h"
#include "enemies/tank_movement.h"
#include "enemies/tank_state_controller.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

TESSERA_REFLECT(TankIdle) {
    t.Field("_agent", &TankIdle::_agent);
    t.Field("_tankAIController", &TankIdle::_tankAIController);
    t.Field("_attackController", &TankIdle::_attackController);
    t.Field("_tankStateController", &TankIdle::_tankStateController);
    t.Field("_tankHead", &TankIdle::_tankHead);
    t.Field("wayPoints", &TankIdle::wayPoints);
    t.Field("lastIndex", &TankIdle::lastIndex);
    t.Field("waitingToFoundTarget", &TankIdle::waitingToFoundTarget);
    t.Operation("ChooseWayPoint", &TankIdle::ChooseWayPoint);
    t.Operation("IsNotAiming", &TankIdle::IsNotAiming);
    t.Operation("IsAISearching", &TankIdle::IsAISearching);
    t.Operation("IsAIIdle", &TankIdle::IsAIIdle);
    t.Routine("ReturnToIdle", &TankIdle::ReturnToIdle);
}

void TankIdle::Start() {
    _tankAIController = GetComponent<TankAIController>();
    _attackController = GetComponent<AttackController>();
    _tankStateController = GetComponent<TankStateController>();
    if (_tankStateController) {
        _agent = _tankStateController->_agent;
        // Uses the tank's own agent when the state controller holds none at this moment.
        if (!_agent) {
            _agent = GetComponent<engine::NavMeshAgent>();
        }
    }
    lastIndex = 0;
    if (_attackController && _attackController->head) {
        _tankHead = _attackController->head->transform();
    }
}

void TankIdle::OnDisable() {
    waitingToFoundTarget = false;
}

void TankIdle::ChooseWayPoint() {
    const int count = static_cast<int>(wayPoints.size());
    // lastIndex is reflected and the list can change, so the index and its entry are checked
    // before use on each call.
    if (count == 0 || lastIndex < 0 || lastIndex >= count ||
        !wayPoints[static_cast<std::size_t>(lastIndex)]) {
        if (!warnedNoWayPoints_) {
            warnedNoWayPoints_ = true;
            engine::LogWarning("TankIdle: no waypoint to patrol to; the tank holds its patrol",
                               name());
        }
        // A waypoint removed from the list or destroyed: pick again among the rest.
        if (count > 0) {
            lastIndex = engine::Random::Range(0, count);
        }
        return;
    }
    const float distance = engine::Vector3::Distance(
        transform()->position(), wayPoints[static_cast<std::size_t>(lastIndex)]->position());
    if (distance < kWayPointReached) {
        // Range leaves out its upper bound, so 3 waypoints give 0, 1 or 2. The waypoint just
        // reached can be drawn again; a later call then draws anew.
        lastIndex = engine::Random::Range(0, count);
    }
    // The newly drawn entry may be empty. Nothing moves then, and the guard above draws again on
    // the next call.
    engine::Transform* next = wayPoints[static_cast<std::size_t>(lastIndex)].get();
    TankMovement* movement = _tankAIController ? _tankAIController->_tankMovement.get() : nullptr;
    if (next && movement) {
        movement->IsMoving(*next);
    }
}

// Rest is the direction from the head to the tank's origin. AttackController::IsAiming also calls
// this when something stands beside the muzzle.
void TankIdle::IsNotAiming() {
    engine::Transform* head = _tankHead.get();
    if (!head) {
        return;
    }
    // A turret right above the tank's origin has no flat direction to rest toward.
    TurnLevelToward(*head, transform()->position() - head->position(),
                    kRestTurnRate * engine::Time::deltaTime());
}

void TankIdle::IsAISearching() {
    AttackController* turret = _attackController.get();
    engine::Transform* ghost = turret ? turret->GhostObject2.get() : nullptr;
    if (ghost) {
        if (TankMovement* movement =
                _tankAIController ? _tankAIController->_tankMovement.get() : nullptr) {
            movement->IsMoving(*ghost);
        }
        if (engine::Vector3::Distance(transform()->position(), ghost->position()) < kGhostReached) {
            EndSearch();
        }
    }
    // The search runs frame by frame, so the flag keeps each frame from starting another time-out.
    // Without a GhostObject2 this time-out is what ends the search here.
    if (!waitingToFoundTarget) {
        waitingToFoundTarget = true;
        StartRoutine("ReturnToIdle");
    }
}

void TankIdle::IsAIIdle() {
    ChooseWayPoint();
    IsNotAiming();
}

void TankIdle::EndSearch() {
    if (_tankStateController) {
        _tankStateController->isSearching = false;
        _tankStateController->myAIState = TankAIStates::_Idle;
    }
    if (_attackController) {
        // Lets FireProjectile start a new lost-player timer; otherwise a ray still ending on an
        // obstacle would start none until the player was seen.
        _attackController->isPlayerLost = false;
    }
}

engine::Routine TankIdle::ReturnToIdle() {
    // Counted from the first search frame. With the default isLostTime of 10 s, the search times
    // out about 20 s after the player was lost.
    co_await engine::WaitForSeconds{kSearchTimeOut};
    EndSearch();
    waitingToFoundTarget = false;
}

} // namespace game
