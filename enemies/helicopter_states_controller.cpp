/*
 * Runs the helicopter as a state machine in two steps per frame: ChooseState sets currentState
 * from the player's distance, then RunEntryAction calls the matching Enter method if its flag is
 * armed. Each Enter method disarms its own flag, arms the others, stops the competing components
 * and starts its own. Two timed routines work through the same shared fields: AttackingManager
 * re-arms the attack with the other attack type, and StopCheckingForPlayer shrinks the radii that
 * ChooseState reads.
 */
#include "enemies/helicopter_states_controller.h"

#include "enemies/helicopter_animations.h"
#include "enemies/helicopter_attack.h"
#include "enemies/helicopter_chase.h"
#include "enemies/helicopter_damage.h"
#include "enemies/helicopter_movement.h"
#include "enemies/helicopter_search.h"
#include "enemies/helicopter_secondary_attack.h"

namespace game {

TESSERA_REFLECT(HelicopterStatesController) {
    using C = HelicopterStatesController;
    t.Field("currentState", &C::currentState);
    t.Field("chaseDistance", &C::chaseDistance);
    t.Field("attackDistance", &C::attackDistance);
    t.Field("secondsToStopLooking", &C::secondsToStopLooking);
    t.Field("secondsToChangeAttackType", &C::secondsToChangeAttackType);
    t.Field("helicopterMovement", &C::helicopterMovement);
    t.Field("helicopterChase", &C::helicopterChase);
    t.Field("helicopterAttack", &C::helicopterAttack);
    t.Field("helicopterSecondaryAttack", &C::helicopterSecondaryAttack);
    t.Field("helicopterSearch", &C::helicopterSearch);
    t.Field("helicopterAnimations", &C::helicopterAnimations);
    t.Field("helicopterDamage", &C::helicopterDamage);
    t.Field("toFly", &C::toFly);
    t.Field("toChase", &C::toChase);
    t.Field("toAttack", &C::toAttack);
    t.Field("toSearch", &C::toSearch);
    t.Field("secondaryAttackActivated", &C::secondaryAttackActivated);
    t.Field("playerTransform", &C::playerTransform);
    t.Field("attackType", &C::attackType);
    t.Operation("InitializeObjects", &C::InitializeObjects);
    t.Operation("SetupHelicopter", &C::SetupHelicopter);
    t.Operation("StopSecondaryAttack", &C::StopSecondaryAttack);
    t.Operation("FromSearchToFly", &C::FromSearchToFly);
    t.Operation("FromAttackToSearch", &C::FromAttackToSearch);
    t.Operation("FromChaseToFly", &C::FromChaseToFly);
    t.Operation("FromSearchToChase", &C::FromSearchToChase);
    // The Enter methods and FromSearchToFly start and stop these routines by name, so the strings
    // must stay the same in both places.
    t.Routine("AttackingManager", &C::AttackingManager);
    t.Routine("StopCheckingForPlayer", &C::StopCheckingForPlayer);
}

void HelicopterStatesController::InitializeObjects() {
    helicopterMovement = GetComponent<HelicopterMovement>();
    helicopterChase = GetComponent<HelicopterChase>();
    helicopterAttack = GetComponent<HelicopterAttack>();
    helicopterSecondaryAttack = GetComponent<HelicopterSecondaryAttack>();
    helicopterSearch = GetComponent<HelicopterSearch>();
    helicopterAnimations = GetComponent<HelicopterAnimations>();
    helicopterDamage = GetComponent<HelicopterDamage>();
}

void HelicopterStatesController::SetupHelicopter() {
    // Has to come first, because the presets below are reached through the references it fills. A
    // sibling that is absent is skipped.
    InitializeObjects();
    chaseDistance = 60;
    attackDistance = 40;
    secondsToStopLooking = 12;
    secondsToChangeAttackType = 10;
    if (helicopterMovement) {
        helicopterMovement->SetupHelicopterMovement();
    }
    if (helicopterChase) {
        helicopterChase->SetUpHelicopterchase();
    }
    if (helicopterAttack) {
        helicopterAttack->SetUpHelicopterAttack();
    }
    if (helicopterSecondaryAttack) {
        helicopterSecondaryAttack->SetUpHelicopterSecondaryAttack();
    }
    if (helicopterSearch) {
        helicopterSearch->SetUpHelicopterSearch();
    }
    if (helicopterAnimations) {
        helicopterAnimations->SetUpHelicopterAnimations();
    }
    if (helicopterDamage) {
        helicopterDamage->SetUpHelicopterDamage();
    }
}

void HelicopterStatesController::Start() {
    // The editor collects the siblings; a helicopter put together without it still works.
    if (!helicopterMovement || !helicopterChase || !helicopterAttack ||
        !helicopterSecondaryAttack || !helicopterSearch || !helicopterAnimations ||
        !helicopterDamage) {
        InitializeObjects();
    }
    if (helicopterChase) {
        // Without a player here ChooseState never picks a state, and the helicopter stays in its
        // current one unless a From method changes it.
        playerTransform = helicopterChase->playerTransform;
    }
}

void HelicopterStatesController::Update() {
    // Choosing before running lets a new state take effect in the same frame. It also lets the
    // distance overrule a state set from outside, except SEARCHING, before its entry action runs.
    ChooseState();
    RunEntryAction();
}

void HelicopterStatesController::ChooseState() {
    // Three cases leave the state alone: a search ends only through the From methods, a bombing
    // run must not be cut short because the circuit carries the helicopter out of range, and
    // without a player there is no distance to judge.
    if (currentState == States::SEARCHING || secondaryAttackActivated || !playerTransform) {
        return;
    }
    // Compares squares, which spares the square root. With the preset radii 60 and 40, a distance
    // of 50 gives 2500, between 1600 and 3600, so CHASING; exactly 40 gives ATTACKING, exactly 60
    // still CHASING, and 61 gives FLYING.
    const float d2 = (playerTransform->position() - transform()->position()).sqrMagnitude();
    if (d2 <= chaseDistance * chaseDistance && d2 > attackDistance * attackDistance) {
        currentState = States::CHASING;
    } else if (d2 <= attackDistance * attackDistance) {
        currentState = States::ATTACKING;
    } else {
        currentState = States::FLYING;
    }
}

// The flag, not a change of currentState, triggers the action. That is why AttackingManager can
// run ATTACKING's entry again without leaving the state.
void HelicopterStatesController::RunEntryAction() {
    switch (currentState) {
    case States::FLYING:
        if (toFly) {
            EnterFlying();
        }
        break;
    case States::CHASING:
        if (toChase) {
            EnterChasing();
        }
        break;
    case States::ATTACKING:
        if (toAttack) {
            EnterAttacking();
        }
        break;
    case States::SEARCHING:
        if (toSearch) {
            EnterSearching();
        }
        break;
    }
}

// Disarming the entered state keeps its action from running every frame; arming the other three
// makes sure that whichever comes next runs its own once.
void HelicopterStatesController::ArmAllBut(States state) {
    toFly = state != States::FLYING;
    toChase = state != States::CHASING;
    toAttack = state != States::ATTACKING;
    toSearch = state != States::SEARCHING;
}

void HelicopterStatesController::EnterFlying() {
    ArmAllBut(States::FLYING);
    if (helicopterChase) {
        helicopterChase->StopChasing();
    }
    if (helicopterAttack) {
        helicopterAttack->StopAttackingMode();
    }
    if (helicopterSearch) {
        helicopterSearch->StopSearching();
    }
    // Stops the navigation agent on this object, so it has to come before ContinueFlying sets the
    // helicopter moving again.
    StopSecondaryAttack();
    // A timer left running would flip attackType and re-arm the attack after the state was left,
    // undoing the reset to the gun.
    StopRoutine("AttackingManager");
    if (helicopterMovement) {
        helicopterMovement->ContinueFlying();
    }
}

void HelicopterStatesController::EnterChasing() {
    ArmAllBut(States::CHASING);
    if (helicopterMovement) {
        helicopterMovement->StopFlying();
    }
    if (helicopterAttack) {
        helicopterAttack->StopAttackingMode();
    }
    if (helicopterSearch) {
        helicopterSearch->StopSearching();
    }
    StopSecondaryAttack();
    StopRoutine("AttackingManager");
    if (helicopterChase) {
        // Last for the same reason as in EnterFlying: the components that are stopped must not
        // halt the one just started.
        helicopterChase->StartChasing();
    }
}

// Runs on arrival in attack range and again at each change of attack type. Unlike the other Enter
// methods it does not call StopSecondaryAttack, which would reset attackType to 0 before it is
// read below.
void HelicopterStatesController::EnterAttacking() {
    ArmAllBut(States::ATTACKING);
    if (helicopterMovement) {
        helicopterMovement->StopFlying();
    }
    if (helicopterChase) {
        helicopterChase->StopChasing();
    }
    if (helicopterSearch) {
        helicopterSearch->StopSearching();
    }
    // Stopping before starting leaves a single timer, counting its full time from this entry.
    StopRoutine("AttackingManager");
    StartRoutine("AttackingManager");
    if (attackType != 0) {
        if (helicopterAttack) {
            helicopterAttack->StopAttackingMode();
        }
        // Holds ChooseState off for the whole run, so the bombing goes on even if the player
        // leaves the attack circle, until the timer switches back to the gun.
        secondaryAttackActivated = true;
        if (helicopterSecondaryAttack) {
            helicopterSecondaryAttack->StartAttack();
        }
    } else {
        if (helicopterSecondaryAttack) {
            helicopterSecondaryAttack->StopAttack();
        }
        // Distance counts again from the next frame, so during the gun phase the player can leave
        // the circle and end the attack.
        secondaryAttackActivated = false;
        if (helicopterAttack) {
            helicopterAttack->StartAttackingMode();
        }
    }
}

void HelicopterStatesController::EnterSearching() {
    ArmAllBut(States::SEARCHING);
    if (helicopterMovement) {
        helicopterMovement->StopFlying();
    }
    if (helicopterChase) {
        helicopterChase->StopChasing();
    }
    if (helicopterAttack) {
        helicopterAttack->StopAttackingMode();
    }
    StopSecondaryAttack();
    StopRoutine("AttackingManager");
    // Once this starts, ChooseState no longer acts; the search has to call FromSearchToFly or
    // FromSearchToChase to get out of SEARCHING.
    if (helicopterSearch) {
        helicopterSearch->StartSearching();
    }
}

// Resetting the type means that an attack entered after flying, chasing or searching opens with
// the gun, whatever the last one ended with.
void HelicopterStatesController::StopSecondaryAttack() {
    if (helicopterSecondaryAttack) {
        helicopterSecondaryAttack->StopAttack();
    }
    secondaryAttackActivated = false;
    attackType = 0;
}

void HelicopterStatesController::FromSearchToFly() {
    // EnterSearching left toFly armed, so the next Update runs EnterFlying. The routine below
    // keeps ChooseState from turning straight back to a player who is still near.
    currentState = States::FLYING;
    StartRoutine("StopCheckingForPlayer");
}

// One shot per entry. With the preset, the gun runs for 10 s, then attackType goes from 0 to 1 and
// the next Update enters ATTACKING again, which starts a new timer for the way back to 0.
engine::Routine HelicopterStatesController::AttackingManager() {
    co_await engine::WaitForSeconds{secondsToChangeAttackType};
    toAttack = true;
    attackType = attackType == 0 ? 1 : 0;
}

engine::Routine HelicopterStatesController::StopCheckingForPlayer() {
    if (!blindSpell_) {
        savedChaseDistance_ = chaseDistance;
        savedAttackDistance_ = attackDistance;
        blindSpell_ = true;
    }
    // With both radii at 0, ChooseState gives FLYING for any distance above zero. Presets of 60
    // and 40 are held in the saved fields meanwhile and return after 12 s.
    chaseDistance = 0;
    attackDistance = 0;
    co_await engine::WaitForSeconds{secondsToStopLooking};
    chaseDistance = savedChaseDistance_;
    attackDistance = savedAttackDistance_;
    blindSpell_ = false;
}

} // namespace game
