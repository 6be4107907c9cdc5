/*
 * Moves a ground enemy from waiting through roaming and chasing to attacking and dying. Each frame
 * the driver samples the state once and runs that state's steps; a step requests a change by
 * writing the enemy's state, which the driver notices at the end of the frame, running the exit
 * step and marking the next entry as due. Flags on the enemy, such as isFollowing and
 * onAttackRange, carry decisions between steps and from its routines. One general timer is shared
 * by the states, so each state that relies on it arms it first.
 */
#include "enemies/enemy_state_machine.h"

#include <string>

#include "core/explosive_object.h"
#include "core/scene_management.h"
#include "core/stats.h"
#include "enemies/enemy.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/ui/offscreen_indicator.h"

namespace game {

namespace {

constexpr float kAnimationFade = 0.2f;     // s, cross-fade of the moving and standing clips
constexpr float kRoamRecheck = 1;          // s between re-checks of the roam line
// Compared with a squared length, so the enemy has arrived within about 0.71 units.
constexpr float kRoamArrived = 0.5f;       // squared units: close enough to the roam point
constexpr float kFirstAttackDelay = 0.25f; // s before the first shot of a fresh attacker
constexpr float kAimHeld = 0.5f;           // degrees: aim counts as on target below this
constexpr float kAimHold = 1.5f;           // s the aim is held before it is corrected again
constexpr float kCloseInHold = 3;          // s an attacker that came too close stands still

// Drops the height so that a target above or below the enemy changes neither the turning angle nor
// the measured range.
engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return v;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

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
    return enemy ? enemy->state() : EnemyState::Init;
}

void BaseEnemyStateMachine::SetState(EnemyState value) {
    if (enemy) {
        enemy->SetState(value);
    }
}

EnemyBehaviourType BaseEnemyStateMachine::behaviourType() const {
    return enemy ? enemy->behaviour().type : EnemyBehaviourType::Idle;
}

bool BaseEnemyStateMachine::Alive() const {
    // An enemy without health cannot die; its missing Stats was reported when it was enabled.
    const engine::Ref<Stats>& stats = enemy->stats();
    return !stats || stats->Alive();
}

bool BaseEnemyStateMachine::Standing() const {
    return enemy->velocity() == engine::Vector3::zero();
}

void BaseEnemyStateMachine::SetAgentSpeed(float speed) {
    if (const engine::Ref<engine::NavMeshAgent>& agent = enemy->navigation()) {
        agent->speed = speed;
    }
}

void BaseEnemyStateMachine::SetAgentDestination(const engine::Vector3& destination) {
    if (const engine::Ref<engine::NavMeshAgent>& agent = enemy->navigation()) {
        agent->SetDestination(destination);
    }
}

void BaseEnemyStateMachine::HaltAgent() {
    // A warp to where the agent stands clears its path.
    if (const engine::Ref<engine::NavMeshAgent>& agent = enemy->navigation()) {
        agent->Warp(enemy->position());
    }
}

void BaseEnemyStateMachine::PlayChaseAnimation() {
    enemy->PlayAnimationByType(Standing() ? EnemyAnimationName::Idle : EnemyAnimationName::Run,
                               kAnimationFade);
}

// Needs enemy->target; Follow_Update and Attack_Update return before calling it when there is
// none.
void BaseEnemyStateMachine::AimAtTarget() {
    enemy->targetPosition = enemy->target->position();
    PlayChaseAnimation();
    targetDelta = Flat(enemy->targetPosition - enemy->position());
}

// For a soldier the pause starts when the attack ends, not when it begins. Until then attackTimer
// is not re-armed here, and further calls do no harm because Enemy::Attack starts no second
// routine while one runs.
void BaseEnemyStateMachine::StrikeTarget() {
    if (enemy->type() == EnemyType::Spider) {
        if (const engine::Ref<ExplosiveObject>& explosive = enemy->explosion()) {
            explosive->Explode();
        } else {
            // Content error; the pause keeps the warning from repeating every frame.
            engine::LogWarning("Enemy: a spider without an ExplosiveObject cannot blow up",
                               enemy->name());
            attackTimer.Set(enemy->properties().attackRange.Get());
        }
        return;
    }
    // The callback runs later, when the machine or its enemy may be gone, so it tests both
    // references before touching them.
    const engine::Ref<BaseEnemyStateMachine> self(this);
    enemy->Attack([self] {
        if (self) {
            self->attackTimer.Set(self->enemy ? self->enemy->properties().attackRange.Get() : 0);
        }
    });
}

void BaseEnemyStateMachine::Init_Enter() {
    if (!enemy) {
        return;
    }
    SetState(EnemyState::Idle);
}

void BaseEnemyStateMachine::Idle_Enter() {
    if (!enemy) {
        return;
    }
    enemy->StartRoutine("SetFollowByDistance");
    enemy->PlayAnimationByType(EnemyAnimationName::Idle, kAnimationFade);
    if (behaviourType() == EnemyBehaviourType::Roam) {
        timer.Set(enemy->properties().moveRange.Get());
    }
}

// Only raises the flag; Idle_Transition turns it into a state change in the same frame, and
// Roam_Enter follows in the next.
void BaseEnemyStateMachine::Idle_Update() {
    if (!enemy) {
        return;
    }
    if (timer.Over() && behaviourType() == EnemyBehaviourType::Roam) {
        validDestination = enemy->RandomPoint(roamTarget);
        enemy->isRoaming = true;
    }
}

// The tests are not exclusive and the last write counts: death outranks following, and following
// outranks roaming.
void BaseEnemyStateMachine::Idle_Transition() {
    if (!enemy) {
        return;
    }
    if (enemy->isRoaming) {
        SetState(EnemyState::Roam);
    }
    if (enemy->isFollowing) {
        SetState(EnemyState::Follow);
    }
    if (!Alive()) {
        SetState(EnemyState::Dead);
    }
}

void BaseEnemyStateMachine::Roam_Enter() {
    if (!enemy) {
        return;
    }
    // Must precede Roam_Update, which runs in the same frame and walks only when validDestination
    // is true.
    RoamValidateDestination();
    SetAgentSpeed(enemy->walk());
    timer.Set(kRoamRecheck);
}

void BaseEnemyStateMachine::Roam_Update() {
    if (!enemy) {
        return;
    }
    if (Standing()) {
        enemy->PlayAnimationByType(EnemyAnimationName::Idle, kAnimationFade);
    } else {
        enemy->PlayAnimationByType(EnemyAnimationName::Walk, 0);
    }
    if (timer.Over()) {
        RoamValidateDestination();
        timer.Set(kRoamRecheck);
    }
    targetDelta = Flat(roamTarget - enemy->position());
    angle = enemy->Rotate(targetDelta);
    // Rotate reports the angle before its turn, so the enemy turns on the spot until a frame
    // begins within minRotation, 10 degrees by default, and only then gets a destination.
    if (angle < minRotation && validDestination) {
        SetAgentDestination(roamTarget);
        // Height counts here, unlike in targetDelta: 0.6 units away and 0.5 higher gives 0.36 +
        // 0.25 = 0.61, still above 0.5 and so not arrived.
        enemy->isRoaming = (roamTarget - enemy->position()).sqrMagnitude() > kRoamArrived;
    }
}

void BaseEnemyStateMachine::Roam_Transition() {
    if (!enemy) {
        return;
    }
    if (!validDestination) {
        // Left raised, the flag would make Idle_Transition return to Roam at once instead of
        // waiting for the Idle timer.
        enemy->isRoaming = false;
        SetState(EnemyState::Idle);
    }
    if (enemy->isFollowing) {
        enemy->isRoaming = false;
        SetState(EnemyState::Follow);
    }
    if (!Alive()) {
        SetState(EnemyState::Dead);
    }
}

void BaseEnemyStateMachine::Roam_Exit() {
    if (!enemy) {
        return;
    }
    // The agent would otherwise go on walking to the roam point after the state has changed.
    HaltAgent();
}

// Casts a line from the eyes to a point above the roam target; anything hit on any layer makes the
// target invalid. The end is raised by half the collider's height, so a body 2 units tall is
// tested 1 unit above the point and the line does not end in the ground there. Without a collider
// it ends at the point itself.
void BaseEnemyStateMachine::RoamValidateDestination() {
    if (!enemy) {
        return;
    }
    const engine::Ref<engine::Collider>& body = enemy->collider();
    const float halfHeight = body ? body->bounds().extents.y : 0.0f;
    const engine::Vector3 end = roamTarget + engine::Vector3::up() * halfHeight;
    validDestination =
        !engine::Physics::Linecast(enemy->eyePointPosition(), end, engine::Physics::AllLayers);
}

void BaseEnemyStateMachine::Follow_Enter() {
    if (!enemy) {
        return;
    }
    // Idle_Enter started this routine to notice the target; the chase no longer needs it, and the
    // next Idle entry starts it again.
    enemy->StopRoutine("SetFollowByDistance");
    onSight = false;
    SetAgentSpeed(enemy->run());
    timer.Set(interestTimer);
    // A pause already set is kept, so switching between Attack and Follow does not restart it.
    if (!attackTimer.set) {
        attackTimer.Set(enemy->properties().attackRange.Get());
    }
}

// Works in two phases: while onSight is false the enemy turns in place, then it runs after the
// target and measures onAttackRange. The frame that raises onSight sends no destination yet; the
// next one does.
void BaseEnemyStateMachine::Follow_Update() {
    if (!enemy || !enemy->target) {
        return;
    }
    AimAtTarget();
    const float pow2Attack = enemy->distance().pow2Attack();
    if (onSight) {
        SetAgentDestination(enemy->targetPosition);
        targetMagnitud = targetDelta.sqrMagnitude();
        // Both sides are squared, which saves a root: with pow2Attack() at 100, a target 9 units
        // away gives 81 and is in range.
        enemy->onAttackRange = targetMagnitud < pow2Attack;
    } else {
        // Turn on the spot first, then run.
        angle = enemy->Rotate(targetDelta);
        if (angle < minRotation) {
            onSight = true;
        }
    }
    targetMagnitud = targetDelta.sqrMagnitude();
    // Not tied to onSight, so an enemy that is still turning can strike as well.
    if (attackTimer.Over() && targetMagnitud < pow2Attack) {
        StrikeTarget();
    }
}

// Later tests overrule earlier ones: being in attack range beats a chase that ran out of time in
// the same frame, and death beats both. isFollowing is cleared on the way out, since
// Idle_Transition would otherwise resume the chase immediately.
void BaseEnemyStateMachine::Follow_Transition() {
    if (!enemy) {
        return;
    }
    if (!enemy->target || timer.Over()) {
        enemy->isFollowing = false;
        SetState(EnemyState::Idle);
    }
    if (enemy->onAttackRange) {
        enemy->isFollowing = false;
        SetState(EnemyState::Attack);
    }
    if (!Alive()) {
        SetState(EnemyState::Dead);
    }
}

void BaseEnemyStateMachine::Follow_Exit() {
    if (!enemy) {
        return;
    }
    HaltAgent();
}

// The first wait delays turning, not shooting. The short attack delay applies only when no pause
// is set, as when Attack was reached without passing through Follow_Enter.
void BaseEnemyStateMachine::Attack_Enter() {
    if (!enemy) {
        return;
    }
    timer.Set(enemy->properties().lookRange.Get());
    if (!attackTimer.set) {
        attackTimer.Set(kFirstAttackDelay);
    }
}

void BaseEnemyStateMachine::Attack_Update() {
    if (!enemy || !enemy->target) {
        return;
    }
    AimAtTarget();
    // Measured before turning: movement, aim hold and the shot all judge this frame's aim.
    angle = engine::Vector3::Angle(enemy->transform()->forward(), targetDelta);
    AttackMovement();
    AttackRotation();
    // During a burst the range is not judged, so a target running off does not break it. The
    // factor 2 applies to squares: with an attack distance of 10 the enemy attacks below 100 but
    // resumes following only above 200, about 14.1 units, which keeps it from flickering between
    // the two states.
    if (!enemy->isAttacking) {
        targetMagnitud = targetDelta.sqrMagnitude();
        enemy->onFollowRange = targetMagnitud > 2 * enemy->distance().pow2Attack();
    }
    if (attackTimer.Over()) {
        // Aim too far off: the shot is skipped and a whole new pause begins, instead of trying
        // again next frame.
        if (angle > minRotation) {
            attackTimer.Set(enemy->properties().attackRange.Get());
            return;
        }
        StrikeTarget();
    }
}

// Moves only while roughly facing the target. Inside the stop distance the hold is re-armed each
// frame, so the 3 seconds count from the last such frame, and only after them does the enemy close
// in again.
void BaseEnemyStateMachine::AttackMovement() {
    if (!enemy || angle > minRotation) {
        return;
    }
    targetMagnitud = targetDelta.sqrMagnitude();
    if (targetMagnitud <= enemy->distance().pow2Stop()) {
        HaltAgent();
        attakMoveTimer.Set(kCloseInHold);
    } else if (attakMoveTimer.Over()) {
        SetAgentDestination(enemy->targetPosition);
    }
}

// Once timer is over, turns a little each frame until a frame starts less than 0.5 degrees off,
// then leaves the aim alone for 1.5 seconds. In that time a moving target can slip out of the aim.
void BaseEnemyStateMachine::AttackRotation() {
    if (!enemy || !timer.Over()) {
        return;
    }
    enemy->Rotate(targetDelta);
    if (angle < kAimHeld) {
        timer.Set(kAimHold);
    }
}

void BaseEnemyStateMachine::Attack_Transition() {
    if (!enemy) {
        return;
    }
    if (!enemy->target) {
        SetState(EnemyState::Idle);
        enemy->onAttackRange = false;
    }
    if (enemy->onFollowRange) {
        SetState(EnemyState::Follow);
        // Follow does not measure this flag until it has finished turning, so a stale true would
        // throw the enemy straight back into Attack.
        enemy->onAttackRange = false;
    }
    if (!Alive()) {
        SetState(EnemyState::Dead);
    }
}

void BaseEnemyStateMachine::Attack_Exit() {
    if (!enemy) {
        return;
    }
    // An attack cut short could leave the flag raised, and Attack_Update would then not judge the
    // follow range on the next visit.
    enemy->isAttacking = false;
}

void BaseEnemyStateMachine::Dead_Enter() {
    if (!enemy || !enemy->gameObject()) {
        return;
    }
    const std::string& scene = SceneManagement::Name();
    // Case-sensitive match on the scene name: "Sniper2" takes the first path, while
    // "SniperVehicle2" and "Desert" destroy the object directly.
    if (Contains(scene, "Sniper") && !Contains(scene, "Vehicle")) {
        enemy->RemoveArrowAndLeave();
        return;
    }
    engine::Destroy(enemy->gameObject());
}

void BaseEnemyStateMachine::Dead_Update() {}
void BaseEnemyStateMachine::Dead_Exit() {}

void EnemyStateMachine::Update() {
    Run();
}

void EnemyStateMachine::Run() {
    if (!enemy) {
        return;
    }
    // Sampled once, so a state written by a step affects neither the rest of this frame's steps
    // nor which exit runs. A change made from outside between frames is not seen as one: no exit
    // step runs and _enter is not raised for it.
    const EnemyState handled = enemy->state();
    // Patrol has no steps: the forced follow parks an enemy there for half a second.
    if (handled == EnemyState::Patrol) {
        // _enter stays untouched, so an entry still due runs when the enemy leaves Patrol.
        return;
    }
    const auto enterOnce = [this](void (BaseEnemyStateMachine::*entry)()) {
        if (_enter) {
            (this->*entry)();
            _enter = false;
        }
    };
    switch (handled) {
    case EnemyState::Init:
        enterOnce(&BaseEnemyStateMachine::Init_Enter);
        break;
    case EnemyState::Idle:
        enterOnce(&BaseEnemyStateMachine::Idle_Enter);
        Idle_Update();
        Idle_Transition();
        break;
    case EnemyState::Roam:
        enterOnce(&BaseEnemyStateMachine::Roam_Enter);
        Roam_Update();
        Roam_Transition();
        break;
    case EnemyState::Follow:
        enterOnce(&BaseEnemyStateMachine::Follow_Enter);
        Follow_Update();
        Follow_Transition();
        break;
    case EnemyState::Attack:
        enterOnce(&BaseEnemyStateMachine::Attack_Enter);
        Attack_Update();
        Attack_Transition();
        break;
    case EnemyState::Dead:
        enterOnce(&BaseEnemyStateMachine::Dead_Enter);
        Dead_Update();
        break;
    case EnemyState::Patrol:
        break;
    }
    // The steps may have removed the enemy, so the reference is tested again before its state is
    // read.
    if (!enemy || enemy->state() == handled) {
        return;
    }
    switch (handled) {
    case EnemyState::Roam:
        Roam_Exit();
        break;
    case EnemyState::Follow:
        Follow_Exit();
        break;
    case EnemyState::Attack:
        Attack_Exit();
        break;
    case EnemyState::Dead:
        Dead_Exit();
        break;
    default:
        break;
    }
    // Must follow the steps: when Init_Enter switches to Idle, enterOnce clears the flag
    // afterwards, and only this line makes Idle_Enter due for the next frame.
    _enter = true;
}

} // namespace game
