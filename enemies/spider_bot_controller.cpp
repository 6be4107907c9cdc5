/*
 * Runs a robot that chases a target and blows itself up beside it. Update paces the thinking; each
 * think lets stateMachine choose a state from the distance and fire the matching animator trigger,
 * then sends the agent to the target's current place while isAttacking is set. Reaching attack
 * range starts the Explode routine, which goes on by its own timing, apart from the thinks. The
 * animator's current state decides whether a trigger is fired again, so trigger and state names
 * have to agree with its controller.
 */
#include "enemies/spider_bot_controller.h"

#include "core/explosive_object.h"
#include "core/locator.h"
#include "core/stats.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "flow/point_system_manager.h"

namespace game {

namespace {

constexpr float kJumpToBlast = 0.5f; // s from the jump to the detonation
constexpr float kBlastToHide = 0.5f; // s from the detonation to hiding the body
constexpr const char* kPlayerTag = "Player";
constexpr const char* kExplodeRoutine = "Explode";

} // namespace

TESSERA_REFLECT(SpiderbotController) {
    t.Field("agent", &SpiderbotController::agent);
    t.Field("animator", &SpiderbotController::animator);
    t.Field("explosiveObject", &SpiderbotController::explosiveObject);
    t.Field("stats", &SpiderbotController::stats);
    t.Field("minimalCalls", &SpiderbotController::minimalCalls);
    t.Field("timeBetweenCalls", &SpiderbotController::timeBetweenCalls);
    t.Field("time", &SpiderbotController::time);
    t.Field("target", &SpiderbotController::target);
    t.Field("spiderState", &SpiderbotController::spiderState);
    t.Field("listenRange", &SpiderbotController::listenRange);
    t.Field("attackRange", &SpiderbotController::attackRange);
    t.Field("isAttacking", &SpiderbotController::isAttacking);
    t.Field("distanceToTarget", &SpiderbotController::distanceToTarget);
    t.Field("doItOnce", &SpiderbotController::doItOnce);
    t.Operation("spiderMotion", &SpiderbotController::spiderMotion);
    t.Operation("stateMachine", &SpiderbotController::stateMachine);
    t.Routine(kExplodeRoutine, &SpiderbotController::Explode);
}

void SpiderbotController::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    animator = GetComponent<engine::Animator>();
    explosiveObject = GetComponent<ExplosiveObject>();
    stats = GetComponent<Stats>();
    if (!target) {
        if (engine::GameObject* player = engine::GameObject::FindWithTag(kPlayerTag)) {
            target = player->transform();
        }
    }
    if (!target) {
        engine::LogWarning("SpiderbotController: no target set and no object tagged \"Player\"; "
                           "the spider stays idle",
                           name());
    }
    if (!explosiveObject) {
        engine::LogWarning("SpiderbotController: no ExplosiveObject; the spider cannot explode",
                           name());
    }
}

void SpiderbotController::Update() {
    if (minimalCalls) {
        time += engine::Time::deltaTime();
        if (time < timeBetweenCalls) {
            return;
        }
        // The excess is dropped, not carried over: with 0.2 s frames and a 0.5 s interval, a think
        // comes at 0.6 s and the count restarts from 0.
        time = 0;
    }
    spiderMotion();
}

void SpiderbotController::spiderMotion() {
    stateMachine();
    if (isAttacking && agent && target) {
        // Set anew on each think, since the target moves.
        agent->SetDestination(target->position());
    }
    if (stats && stats->health <= 0) {
        HideBody();
    }
}

void SpiderbotController::stateMachine() {
    // The target may be gone (content error at start, or destroyed since): nothing to react to.
    if (!target) {
        return;
    }
    // Squared lengths are compared to save the square root. With the default ranges the limits are
    // 16 and 4, so a target 3 units away gives 9 and is chased.
    const float d2 = (target->position() - transform()->position()).sqrMagnitude();
    distanceToTarget = d2;
    const float listen = listenRange * listenRange;
    const float attack = attackRange * attackRange;

    const char* wanted = nullptr;
    bool running = false;
    if (d2 > listen) {
        spiderState = SpiderState::Idle;
        wanted = kIdle;
    } else if (d2 < listen && d2 > attack) {
        spiderState = SpiderState::Chase;
        wanted = kWalk;
        running = true;
    } else if (d2 <= attack || spiderState == SpiderState::Attack) {
        // Exactly on the listening edge an attacking spider goes on attacking.
        spiderState = SpiderState::Attack;
        // While the jump plays there is nothing left to decide, as the trigger and the routine
        // were dealt with when it began.
        if (InAnimatorState(kJump)) {
            return;
        }
        FireTrigger(kJump);
        // Ends the updates of the agent's destination for the jump.
        isAttacking = false;
        if (doItOnce) {
            // Lowered before the start and not raised again in this class, so later thinks in
            // attack range start no second countdown.
            doItOnce = false;
            StartRoutine(kExplodeRoutine);
        }
        return;
    } else if (spiderState == SpiderState::Chase) {
        // Exactly on the listening edge: keep the state.
        wanted = kWalk;
        running = true;
    } else if (spiderState == SpiderState::Idle) {
        wanted = kIdle;
    } else {
        return;
    }

    // Re-firing the trigger of the state it is in would queue a second transition.
    if (InAnimatorState(wanted)) {
        return;
    }
    FireTrigger(wanted);
    // Reached only when a trigger is fired, so the flag changes together with the animation and
    // keeps its value while the wanted state is already playing.
    isAttacking = running;
}

engine::Routine SpiderbotController::Explode() {
    const engine::Ref<PointSystemManager> pointSystem(Locator::Get<PointSystemManager>());
    // The level end is tested after the wait, so one triggered during the jump still cancels both
    // the blast and the hiding.
    co_await engine::WaitForSeconds{kJumpToBlast};
    if (pointSystem) {
        if (pointSystem->levelEndTriggered) {
            co_return;
        }
    } else {
        // Without a score service nothing can have ended the level.
        engine::LogWarning("SpiderbotController: no PointSystemManager; exploding all the same",
                           name());
    }
    if (explosiveObject) {
        explosiveObject->Explode();
    }
    // Waited out even without an ExplosiveObject; the body then goes off 1 s after the routine
    // began.
    co_await engine::WaitForSeconds{kBlastToHide};
    HideBody();
}

bool SpiderbotController::InAnimatorState(const char* state) const {
    // Without an animator the answer is false, so the state logic still runs through and the chase
    // and the countdown work without animation.
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(state);
}

void SpiderbotController::FireTrigger(const char* trigger) {
    if (animator) {
        animator->SetTrigger(trigger);
    }
}

void SpiderbotController::HideBody() {
    engine::Transform* self = transform();
    if (self->childCount() > 0) {
        // Switches off the first child alone; the object itself stays active, so its components
        // and a running routine are not stopped by this.
        self->GetChild(0)->gameObject()->SetActive(false);
    }
}

} // namespace game
