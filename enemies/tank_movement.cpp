/*
 * Moves the tank toward a target by either driving or turning on the spot. IsMoving stores the
 * target and measures the angle to it, and checkAngle then resumes the NavMeshAgent or stops it
 * and lets Update turn the hull. The choice is made only inside IsMoving, so callers must repeat
 * the call while the tank is under way.
 */
#include "enemies/tank_movement.h"

#include <cmath>

#include "enemies/level_turn.h"
#include "enemies/tank_ai_controller.h"
#include "enemies/tank_attack_controller.h"
#include "enemies/tank_state_controller.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

TESSERA_REFLECT(TankMovement) {
    t.Field("navMAgent", &TankMovement::navMAgent);
    t.Field("tankMovementSpeed", &TankMovement::tankMovementSpeed);
    t.Field("tankRotationSpeed", &TankMovement::tankRotationSpeed);
    t.Field("tankRotationSpeed2", &TankMovement::tankRotationSpeed2);
    t.Field("player", &TankMovement::player);
    t.Field("destiny", &TankMovement::destiny);
    t.Field("isRotating", &TankMovement::isRotating);
    t.Field("isChasing", &TankMovement::isChasing);
    t.Field("_tankAIController", &TankMovement::_tankAIController);
    t.Field("_tankStateController", &TankMovement::_tankStateController);
    t.Operation("setChasing", &TankMovement::setChasing);
    t.Operation("GoToLastKnownPosition", &TankMovement::GoToLastKnownPosition);
}

void TankMovement::Start() {
    navMAgent = GetComponent<engine::NavMeshAgent>();
    _tankAIController = GetComponent<TankAIController>();
    _tankStateController = GetComponent<TankStateController>();
    if (navMAgent) {
        // The speeds set on this component replace those of the agent.
        navMAgent->speed = tankMovementSpeed;
        navMAgent->angularSpeed = tankRotationSpeed;
    }
    if (_tankStateController) {
        player = _tankStateController->player;
    }
}

void TankMovement::Update() {
    if (!isRotating || !destiny) {
        return;
    }
    // Reads the target's position anew each frame, so the turn follows a moving target between
    // calls of IsMoving.
    TurnLevelToward(*transform(), destiny->position() - transform()->position(),
                    tankRotationSpeed2 * engine::Time::deltaTime());
}

void TankMovement::IsMoving(engine::Transform& target) {
    destiny = &target;
    // Measured against the direction from the target back to the tank, so a target straight ahead
    // gives 180 degrees and one straight behind gives 0.
    const float angle =
        engine::Vector3::Angle(transform()->forward(), transform()->position() - target.position());
    checkAngle(angle, target);
    if (_tankAIController) {
        _tankAIController->SetEngineSound(TankAIController::kDrivingSound);
    }
}

void TankMovement::IsRotatingForwardToPlayer(engine::GameObject& target) {
    IsMoving(*target.transform());
}

void TankMovement::checkAngle(float angle, engine::Transform& target) {
    // A large angle therefore means the tank faces its target and may drive. Clearing isRotating
    // leaves the steering to the agent, so that Update does not turn the hull as well.
    if (std::abs(angle) > kAheadAngle) {
        isRotating = false;
        if (navMAgent) {
            navMAgent->SetDestination(target.position());
            navMAgent->Resume();
        }
    } else {
        // The path stays: the tank drives on along it once it faces the destination.
        if (navMAgent) {
            navMAgent->Stop();
        }
        isRotating = true;
    }
}

void TankMovement::setChasing(bool isChasingTo) {
    isChasing = isChasingTo;
}

void TankMovement::GoToLastKnownPosition() {
    AttackController* turret =
        _tankAIController ? _tankAIController->_attackController.get() : nullptr;
    // GhostObject2 is placed by AttackController::IsLostCount; without a turret or marker the
    // current movement is left unchanged.
    if (turret && turret->GhostObject2) {
        IsMoving(*turret->GhostObject2);
    }
}

} // namespace game
