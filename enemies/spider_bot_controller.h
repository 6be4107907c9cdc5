#pragma once
// The spider bot: a small suicide robot run by its animator instead of the ground enemy's state
// machine. It waits until the player is within listening distance, runs at him, jumps once it is
// close and blows itself up through the ExplosiveObject on its object, unless the level has
// already ended. AgentSpawner lives in agent_spawner.h.
//
// The spider template carries, beside this component, a NavMeshAgent, an Animator whose
// controller has the states "Idle", "Walk" and "Jump" reached by triggers of the same names, an
// ExplosiveObject and a Stats; its first child is the visible body.

#include "engine/core/core.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace game {

class ExplosiveObject;
class Stats;

// SpiderbotController.SpiderState, stored as a 32-bit integer. Dead is never entered.
TESSERA_ENUM(SpiderState, int, Idle = 0, Chase = 1, Attack = 2, Dead = 3)

class SpiderbotController : public engine::Behaviour {
    TESSERA_TYPE(SpiderbotController, engine::Behaviour)
public:
    using SpiderState = game::SpiderState;

    // Animator trigger and state names; the triggers lead to the states of the same name.
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kWalk = "Walk";
    static constexpr const char* kJump = "Jump";

    engine::Ref<engine::NavMeshAgent> agent;      // own, taken at start
    engine::Ref<engine::Animator> animator;       // own, taken at start
    engine::Ref<ExplosiveObject> explosiveObject; // own, taken at start
    engine::Ref<Stats> stats;                     // own, taken at start
    bool minimalCalls = true;                     // think only every timeBetweenCalls seconds
    float timeBetweenCalls = 0.5f;                // s between two thinks
    float time = 0;                               // s since the last think
    // Set on the object, else the object tagged "Player" at start.
    engine::Ref<engine::Transform> target;
    SpiderState spiderState = SpiderState::Idle;
    float listenRange = 4;      // distance at which the spider starts to run
    float attackRange = 2;      // distance at which it jumps and explodes
    bool isAttacking = false;   // the spider runs toward the target
    float distanceToTarget = 0; // last squared distance to the target
    bool doItOnce = true;       // the explosion routine has not been started yet

    // Own components, and the target when none is set.
    void Start() override;
    // Thinks (spiderMotion) every frame, or every timeBetweenCalls with minimalCalls.
    void Update() override;

    // One think: stateMachine, the chase destination, and the body off once health is gone.
    void spiderMotion();
    // Picks the state by the squared distance to the target and drives the animator; within
    // attack range it jumps and starts "Explode" once.
    void stateMachine();
    // Started by name: 0.5 s after the jump the ExplosiveObject detonates, unless the level end
    // has been triggered; 0.5 s later the body goes off.
    engine::Routine Explode();

private:
    // The name of the animator's current state on layer 0 is `state`; false without animator.
    bool InAnimatorState(const char* state) const;
    void FireTrigger(const char* trigger);
    void HideBody();
};

} // namespace game
