#pragma once
// The tank's brain: every frame it picks the state from the distance to the player, the search
// flag and the health. TankAIController carries the state out.

#include "engine/core/core.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class AttackController;
class TankDamaged;

// TankStateController.AIStates. _Damaged is never entered.
TESSERA_ENUM(TankAIStates, int, _Initialized = 0, _Idle = 1, _Attacking = 2, _Firing = 3,
             _Searching = 4, _Damaged = 5, _Death = 6)

class TankStateController : public engine::Behaviour {
    TESSERA_TYPE(TankStateController, engine::Behaviour)
public:
    using AIStates = TankAIStates;

    AIStates myAIState = AIStates::_Initialized;     // current state
    engine::Ref<engine::GameObject> player;          // set on the object or by GetTankReferences
    engine::Ref<AttackController> _attackController; // own, at start
    engine::Ref<TankDamaged> _tankDamaged;           // own, at start
    engine::Ref<engine::NavMeshAgent> _agent;        // own, at start
    float fireRange = 0;      // copied from the turret at start and every frame
    float attackRange = 0;    // copied from the turret at start and every frame
    float health = 0;         // TankDamaged.health at start; written by TankDamaged at 0
    bool isSearching = false; // the tank is on its way to the player's last known position

    void Start() override;
    void Update() override;

    // The state choice of one frame.
    void AIInputs();
    // No caller: sets health.
    void CheckHealth(float hp);

    // The agent's stopping distance while the tank approaches or fires.
    static constexpr float kEngageStoppingDistance = 45;

private:
    void CopyRanges();
    bool warnedNoPlayer_ = false;
};

} // namespace game
