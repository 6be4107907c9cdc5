#pragma once
// Drives the tank with its navigation agent. A destination that is not roughly ahead makes the
// tank stop and turn on the spot first, as a tracked vehicle does.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class TankAIController;
class TankStateController;

class TankMovement : public engine::Behaviour {
    TESSERA_TYPE(TankMovement, engine::Behaviour)
public:
    engine::Ref<engine::NavMeshAgent> navMAgent;     // own, at start
    float tankMovementSpeed = 10;                    // agent speed
    float tankRotationSpeed = 50;                    // agent angular speed, degrees per second
    float tankRotationSpeed2 = 1;                    // radians per second, turning on the spot
    engine::Ref<engine::GameObject> player;          // the state controller's at start
    engine::Ref<engine::Transform> destiny;          // current destination
    bool isRotating = false;                         // turning on the spot toward destiny
    bool isChasing = false;                          // set by setChasing; nothing reads it
    engine::Ref<TankAIController> _tankAIController; // own, at start
    engine::Ref<TankStateController> _tankStateController; // own, at start

    void Start() override;
    // Turns on the spot while isRotating.
    void Update() override;

    // Drives toward the destination, or stops to turn when it is not within 30 degrees of ahead.
    void IsMoving(engine::Transform& target);
    // No caller: IsMoving toward the player (nothing without one).
    void IsRotatingForwardToPlayer(engine::GameObject& target);
    // Drive when angle (between forward and the destination-to-tank vector) is above 150.
    void checkAngle(float angle, engine::Transform& target);
    void setChasing(bool isChasingTo);
    // No caller: drives toward the turret's GhostObject2.
    void GoToLastKnownPosition();

    static constexpr float kAheadAngle = 150; // degrees; see checkAngle
};

} // namespace game
