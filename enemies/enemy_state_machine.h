#pragma once
// The ground enemy's state machine: Init, Idle, Roam, Patrol, Follow, Attack and Dead, each with
// entry, update, transition and exit steps. EnemyStateMachine drives it once per frame; the
// enemy's routines and the wave mode may also write the state directly, bypassing the steps.

#include "core/timer.h"
#include "enemies/enemy_types.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace game {

class Enemy;

class BaseEnemyStateMachine : public engine::Behaviour {
    TESSERA_TYPE(BaseEnemyStateMachine, engine::Behaviour)
public:
    bool onSight = false;           // in Follow: turned to within minRotation of the player
    bool validDestination = false;  // the roam point can be walked to in a straight line
    float angle = 0;                // degrees, last angle between forward and the target direction
    float targetMagnitud = 0;       // last squared flat distance to the target
    float minRotation = 10;         // degrees, facing tolerance
    float minRotationTolerance = 5; // carried; no behaviour uses it
    engine::Vector3 roamTarget;     // current roam point
    engine::Vector3 targetDelta;    // flat vector to the target (y always 0)
    Timer timer;                    // Idle wait, Roam re-check, Follow interest, Attack turning
    Timer attackTimer;              // pause between attacks
    Timer attakMoveTimer;           // hold after closing in during Attack
    engine::Ref<Enemy> enemy;       // the enemy this machine drives; set on the object
    float interestTimer = 10;       // s, how long Follow may last

    // enemy.state; reads Init and writes nothing without an enemy.
    EnemyState state() const;
    void SetState(EnemyState value);
    // enemy.behaviour.type; Idle without an enemy.
    EnemyBehaviourType behaviourType() const;
    // The current state's entry step is still due.
    bool enter() const { return _enter; }
    void SetEnter(bool value) { _enter = value; }

    // ---- state steps
    void Init_Enter();

    void Idle_Enter();
    void Idle_Update();
    void Idle_Transition();

    void Roam_Enter();
    void Roam_Update();
    void Roam_Transition();
    void Roam_Exit();
    void RoamValidateDestination();

    void Follow_Enter();
    void Follow_Update();
    void Follow_Transition();
    void Follow_Exit();

    void Attack_Enter();
    void Attack_Update();
    void AttackMovement();
    void AttackRotation();
    void Attack_Transition();
    void Attack_Exit();

    void Dead_Enter();
    void Dead_Update(); // does nothing
    void Dead_Exit();   // does nothing

protected:
    bool _enter = false;

private:
    // The helpers below expect `enemy` to be set; the driver checks it once per frame.
    bool Alive() const; // Stats.Alive; true for an enemy without Stats
    bool Standing() const;
    void SetAgentSpeed(float speed);
    void SetAgentDestination(const engine::Vector3& destination);
    void HaltAgent();
    void PlayChaseAnimation();
    // targetPosition, the chase animation and targetDelta: the common start of Follow and Attack.
    void AimAtTarget();
    // A spider blows up; a soldier starts its attack, which re-arms attackTimer when it ends.
    void StrikeTarget();
};

class EnemyStateMachine : public BaseEnemyStateMachine {
    TESSERA_TYPE(EnemyStateMachine, BaseEnemyStateMachine)
public:
    void Update() override;

    // One frame of the machine: entry (when due), update, transition, and the exit step when
    // the state changed. Does nothing without an enemy; Patrol has no steps at all.
    void Run();
};

} // namespace game
