#include "enemies/enemy_state_machine.h"

#include "enemies/enemy.h"

namespace game {

TESSERA_REFLECT(BaseEnemyStateMachine) {
    t.Field("onSight", &BaseEnemyStateMachine::onSight);
    t.Field("validDestination", &BaseEnemyStateMachine::validDestination);
    t.Field("angle", &BaseEnemyStateMachine::angle);
    t.Field("targetMagnitud", &BaseEnemyStateMachine::targetMagnitud);
    t.Field("minRotation", &BaseEnemyStateMachine::minRotation);
    t.Field("minRotationTolerance", &BaseEnemyStateMachine::minRotationTolerance);
    t.Field("roamTarget", &BaseEnemyStateMachine::roamTarget);
    t.Field("targetDelta", &BaseEnemyStateMachine::targetDelta);
    t.Field("timer", &BaseEnemyStateMachine::timer);
    t.Field("attackTimer", &BaseEnemyStateMachine::attackTimer);
    t.Field("attakMoveTimer", &BaseEnemyStateMachine::attakMoveTimer);
    t.Field("_enter", &BaseEnemyStateMachine::_enter);
    t.Field("enemy", &BaseEnemyStateMachine::enemy);
    t.Field("interestTimer", &BaseEnemyStateMachine::interestTimer);
}

TESSERA_REFLECT(EnemyStateMachine) {}

EnemyState BaseEnemyStateMachine::state() const {
    return EnemyState::Init;
}

void BaseEnemyStateMachine::SetState(EnemyState /*value*/) {}

EnemyBehaviourType BaseEnemyStateMachine::behaviourType() const {
    return EnemyBehaviourType::Idle;
}

void BaseEnemyStateMachine::Init_Enter() {}

void BaseEnemyStateMachine::Idle_Enter() {}
void BaseEnemyStateMachine::Idle_Update() {}
void BaseEnemyStateMachine::Idle_Transition() {}

void BaseEnemyStateMachine::Roam_Enter() {}
void BaseEnemyStateMachine::Roam_Update() {}
void BaseEnemyStateMachine::Roam_Transition() {}
void BaseEnemyStateMachine::Roam_Exit() {}
void BaseEnemyStateMachine::RoamValidateDestination() {}

void BaseEnemyStateMachine::Follow_Enter() {}
void BaseEnemyStateMachine::Follow_Update() {}
void BaseEnemyStateMachine::Follow_Transition() {}
void BaseEnemyStateMachine::Follow_Exit() {}

void BaseEnemyStateMachine::Attack_Enter() {}
void BaseEnemyStateMachine::Attack_Update() {}
void BaseEnemyStateMachine::AttackMovement() {}
void BaseEnemyStateMachine::AttackRotation() {}
void BaseEnemyStateMachine::Attack_Transition() {}
void BaseEnemyStateMachine::Attack_Exit() {}

void BaseEnemyStateMachine::Dead_Enter() {}
void BaseEnemyStateMachine::Dead_Update() {}
void BaseEnemyStateMachine::Dead_Exit() {}

void EnemyStateMachine::Update() {
    Run();
}

void EnemyStateMachine::Run() {}

} // namespace game
