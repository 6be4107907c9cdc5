/*
 * Runs the helicopter's patrol, chase, attack and search. Each frame Update lets ChooseState pick
 * controllerStates from distances and rays, then RunState performs that state's entry actions once
 * and, during an attack, starts the bursts. Named routines change the same flags after delays:
 * WaitToSearch and StopSearching bracket a search, WaitToChangeAttack swaps gun and figure-eight,
 * and StartShooting fires one burst. Because these flags are shared, a routine stopped early needs
 * its closing changes made by the code that stops it.
 */
#include "enemies/flying_object_states_controller.h"

#include "economy/cube_pickup_manager.h"
#include "enemies/enemy.h"
#include "enemies/flying_movement_controller.h"
#include "enemies/flying_object_attack.h"
#include "enemies/flying_object_damaged.h"
#include "engine/base/log.h"
#include "engine/render/material.h"

namespace game {

// The routine names registered here are the strings that StartRoutine and StopRoutine use below,
// and "DestroyVehicle" is the message the damage code sends; change both ends together.
TESSERA_REFLECT(FlyingObjectStatesController) {
    using C = FlyingObjectStatesController;
    t.Field("cubeManager", &C::cubeManager);
    t.Field("numberOfCubes", &C::numberOfCubes);
    t.Field("secondsToWaitForChase", &C::secondsToWaitForChase);
    t.Field("secondsToWaitForSearching", &C::secondsToWaitForSearching);
    t.Field("secondsToStopSearching", &C::secondsToStopSearching);
    t.Field("secondsToChangeAttack", &C::secondsToChangeAttack);
    t.Field("listenerRange", &C::listenerRange);
    t.Field("attackRange", &C::attackRange);
    t.Field("rangeToSearch", &C::rangeToSearch);
    t.Field("attackType", &C::attackType);
    t.Field("startStates", &C::startStates);
    t.Field("fromAttackToChase", &C::fromAttackToChase);
    t.Field("waitToChaseAgain", &C::waitToChaseAgain);
    t.Field("waitToSearch", &C::waitToSearch);
    t.Field("isSearching", &C::isSearching);
    t.Field("startFlightState", &C::startFlightState);
    t.Field("startSearchState", &C::startSearchState);
    t.Field("startAttackState", &C::startAttackState);
    t.Field("startChaseState", &C::startChaseState);
    t.Field("attackChanged", &C::attackChanged);
    t.Field("isShooting", &C::isShooting);
    t.Field("canShoot", &C::canShoot);
    t.Field("player", &C::player);
    t.Field("controllerStates", &C::controllerStates);
    t.Field("flyingObjectAttack", &C::flyingObjectAttack);
    t.Field("flyingMovementController", &C::flyingMovementController);
    t.Field("flyingObjectDamaged", &C::flyingObjectDamaged);
    t.Operation("DestroyVehicle", &C::DestroyVehicle);
    t.Operation("SetStartState", &C::SetStartState);
    t.Operation("ReturnWaypointsToParent", &C::ReturnWaypointsToParent);
    t.Operation("AttackController", &C::AttackController);
    t.Routine("WaitToChase", &C::WaitToChase);
    t.Routine("WaitToSearch", &C::WaitToSearch);
    t.Routine("WaitToChangeAttack", &C::WaitToChangeAttack);
    t.Routine("StopSearching", &C::StopSearching);
    t.Routine("StartShooting", &C::StartShooting);
}

void FlyingObjectStatesController::Start() {
    flyingMovementController = GetComponent<FlyingMovementController>();
    flyingObjectAttack = GetComponent<FlyingObjectAttack>();
    flyingObjectDamaged = GetComponent<FlyingObjectDamaged>();
    if (flyingMovementController) {
        // Copied once: a player given to the movement component later is not picked up here. While
        // player is empty ChooseState returns early and the state stays as it was.
        player = flyingMovementController->playerTransform;
    } else {
        engine::LogWarning("FlyingObjectStatesController: no FlyingMovementController; the "
                           "helicopter has no states",
                           name());
    }
    if (flyingObjectAttack) {
        listenerRange = flyingObjectAttack->GetListenerRange();
        attackRange = flyingObjectAttack->GetAttackRange();
        rangeToSearch = flyingObjectAttack->GetRangeToSearch();
    } else {
        engine::LogWarning("FlyingObjectStatesController: no FlyingObjectAttack; the helicopter "
                           "only patrols",
                           name());
    }
}

void FlyingObjectStatesController::Update() {
    if (!startStates) {
        return;
    }
    // Choosing first lets a new state run its entry actions in the same frame.
    ChooseState();
    RunState();
}

void FlyingObjectStatesController::ChooseState() {
    if (!player || !flyingObjectAttack) {
        return;
    }
    const engine::Vector3 helicopter = transform()->position();
    const engine::Vector3 target = player->position();
    // d is the full distance, h the distance on the ground plane. With the helicopter 12 above the
    // player and 5 away on the ground, d is 13 and h is 5; with attackRange 20 and rangeToSearch 6
    // the player then counts as overhead, not as a target.
    const float d = engine::Vector3::Distance(helicopter, target);
    const float h =
        engine::Vector3::Distance({helicopter.x, 0, helicopter.z}, {target.x, 0, target.z});

    // The chase band excludes attackRange and includes listenerRange: with 20 and 50, a distance
    // of 20 belongs to the attack band and 50 still belongs here.
    if (attackRange < d && d <= listenerRange && attackType == 0) {
        if (isSearching) {
            return;
        }
        // After an attack the current state is held in this band until WaitToChase clears both
        // flags; then the sight ray chooses between chase and patrol.
        if (fromAttackToChase && waitToChaseAgain) {
            StartRoutine("WaitToChase");
            return;
        }
        controllerStates = flyingObjectAttack->IsInSight(target) ? ControllerStates::CHASE
                                                                 : ControllerStates::FLIGHT;
        return;
    }
    if (d <= attackRange && h > rangeToSearch && attackType == 0) {
        if (flyingObjectAttack->AimToPlayer(target)) {
            controllerStates = ControllerStates::ATTACK;
        } else if (waitToSearch) {
            // Cleared before the routine starts, so further frames without aim schedule no second
            // search. The state is left alone, so a running attack goes on during the delay.
            waitToSearch = false;
            StartRoutine("WaitToSearch");
        }
        return;
    }
    // A figure-eight attack leaves the circle by design; the machine waits for the gun again.
    if (attackType != 0) {
        return;
    }
    if (h <= rangeToSearch) {
        // The first overhead frame returns to patrol. With the flag already down the state is
        // kept, so a scheduled or running search is not overridden.
        if (waitToSearch) {
            waitToSearch = false;
            controllerStates = ControllerStates::FLIGHT;
        }
        return;
    }
    // Reached beyond listenerRange with the player not overhead; the branches above take the
    // nearer cases.
    controllerStates = ControllerStates::FLIGHT;
}

// Raises the entry flags of the other states and leaves the given one as it is. In an ATTACK frame
// flight, chase and search become true while startAttackState stays false after its entry, so
// entry actions run once per visit and again after a stay elsewhere.
void FlyingObjectStatesController::ArmAllBut(ControllerStates state) {
    startFlightState = state != ControllerStates::FLIGHT ? true : startFlightState;
    startChaseState = state != ControllerStates::CHASE ? true : startChaseState;
    startAttackState = state != ControllerStates::ATTACK ? true : startAttackState;
    startSearchState = state != ControllerStates::SEARCH ? true : startSearchState;
}

void FlyingObjectStatesController::RunState() {
    FlyingMovementController* movement = flyingMovementController.get();
    switch (controllerStates) {
    case ControllerStates::FLIGHT:
        ArmAllBut(controllerStates);
        isShooting = false;
        if (startFlightState) {
            startFlightState = false;
            // The attack timer has to end with the attack; left running, it would go on flipping
            // attackType during the patrol.
            StopRoutine("WaitToChangeAttack");
            if (movement) {
                movement->StartFlightState();
            }
        }
        break;
    case ControllerStates::CHASE:
        ArmAllBut(controllerStates);
        isShooting = false;
        if (startChaseState) {
            startChaseState = false;
            StopRoutine("WaitToChangeAttack");
            if (movement) {
                movement->StartChaseState();
            }
        }
        break;
    case ControllerStates::SEARCH:
        ArmAllBut(controllerStates);
        isShooting = false;
        if (startSearchState) {
            startSearchState = false;
            StopRoutine("WaitToChangeAttack");
            if (movement) {
                movement->StartSearchState();
            }
        }
        break;
    case ControllerStates::ATTACK:
        ArmAllBut(controllerStates);
        if (startAttackState) {
            startAttackState = false;
            // StopSearching no longer reaches its end after this, so its closing work, clearing
            // isSearching and giving back the waypoints, is done below.
            StopRoutine("WaitToSearch");
            StopRoutine("StopSearching");
            // The search is over once the gun has the player again; left set, it would freeze
            // the chase band's choice until some later search ran its course.
            isSearching = false;
            if (movement) {
                movement->SetSearchingWaypointsToOriginalParent();
            }
            fromAttackToChase = true;
            waitToChaseAgain = true;
            waitToSearch = true;
            // Each attack opens with the gun and a full secondsToChangeAttack before the first
            // switch.
            StartRoutine("WaitToChangeAttack");
            attackType = 0;
            if (movement) {
                movement->StartAttackState(0);
            }
        }
        // The flag drops here and comes back after a gun burst and its pause. A figure-eight burst
        // does not raise it; the switch back to the gun does.
        if (canShoot) {
            canShoot = false;
            StartRoutine("StartShooting");
        }
        // The entry above has already started type 0, so this passes on the later switches and
        // lets one more search be scheduled.
        if (attackChanged) {
            attackChanged = false;
            waitToSearch = true;
            if (movement) {
                movement->StartAttackState(attackType);
            }
        }
        break;
    case ControllerStates::EXPLODE:
        break;
    }
}

void FlyingObjectStatesController::DestroyVehicle() {
    // Hits landing before the removal at the end of the frame ask again; one burst of cubes.
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    // Update does nothing from here on, so it cannot choose a state and set the halted helicopter
    // moving again.
    startStates = false;
    if (flyingMovementController) {
        flyingMovementController->StopEverything();
    }
    engine::Material* material =
        flyingObjectDamaged ? flyingObjectDamaged->GetVehicleMaterial() : nullptr;
    if (!cubeManager) {
        engine::LogWarning("FlyingObjectStatesController: no cubeManager; the helicopter drops "
                           "no cubes",
                           name());
    } else {
        const engine::Vector3 position = transform()->position();
        for (int i = 0; i < numberOfCubes; ++i) {
            cubeManager->SpawnBlocks(position, material);
        }
    }
    engine::Destroy(gameObject());
}

void FlyingObjectStatesController::ReturnWaypointsToParent() {
    if (flyingMovementController) {
        flyingMovementController->SetSearchingWaypointsToOriginalParent();
    }
}

void FlyingObjectStatesController::AttackController() {
    StartRoutine("WaitToChangeAttack");
}

engine::Routine FlyingObjectStatesController::WaitToChase() {
    co_await engine::WaitForSeconds{secondsToWaitForChase};
    fromAttackToChase = false;
    waitToChaseAgain = false;
}

engine::Routine FlyingObjectStatesController::WaitToSearch() {
    if (flyingMovementController) {
        // Handed over before the delay; either StopSearching or the entry into ATTACK gives the
        // waypoints back.
        flyingMovementController->SetParentToSearchingWaypoints();
    }
    co_await engine::WaitForSeconds{secondsToWaitForSearching};
    isSearching = true;
    controllerStates = ControllerStates::SEARCH;
    isShooting = false;
    canShoot = true;
    // A stopped burst can no longer raise canShoot itself, which is why it is raised just above.
    StopRoutine("StartShooting");
    // A figure-eight burst cut short here would never hand the shot window back, and every
    // later figure-eight would fly without firing.
    if (flyingMovementController) {
        flyingMovementController->canShoot = true;
    }
    StartRoutine("StopSearching");
}

engine::Routine FlyingObjectStatesController::StopSearching() {
    co_await engine::WaitForSeconds{secondsToStopSearching};
    isSearching = false;
    if (flyingMovementController) {
        flyingMovementController->SetSearchingWaypointsToOriginalParent();
    }
}

engine::Routine FlyingObjectStatesController::WaitToChangeAttack() {
    for (;;) {
        // With a period of 10 seconds the gun has seconds 0 to 10, the figure-eight 10 to 20, then
        // the gun again.
        co_await engine::WaitForSeconds{secondsToChangeAttack};
        attackChanged = true;
        if (attackType == 1) {
            attackType = 0;
            // A figure-eight burst leaves canShoot down; without this the gun would stay silent
            // after the switch.
            canShoot = true;
        } else if (attackType == 0) {
            attackType = 1;
        }
    }
}

engine::Routine FlyingObjectStatesController::StartShooting() {
    // Copied because attackType can change during the waits; a burst keeps the shot count and
    // pauses of the kind it began with.
    const int type = attackType;
    if (!flyingObjectAttack) {
        co_return;
    }
    if (type == 0) {
        const float shots = flyingObjectAttack->GetNumberOfBulletsPerFire();
        // The limit is a float: 2.5 lets counts 0, 1 and 2 through, so three shots. The player's
        // position is read anew for each one, so a burst follows a moving target.
        for (int count = 0; static_cast<float>(count) < shots; ++count) {
            if (player && flyingObjectAttack) {
                flyingObjectAttack->Shoot(player->position());
            }
            co_await engine::WaitForSeconds{flyingObjectAttack->GetBulletRate()};
        }
        // The pause comes on top of the last shot's interval: 4 shots at 0.5 s and a fireRate of 3
        // take 5 s before the next gun burst.
        co_await engine::WaitForSeconds{flyingObjectAttack->GetFireRate()};
        canShoot = true;
    } else if (type == 1) {
        const float shots = flyingObjectAttack->GetNumberOfBulletsPerFireEight();
        for (int count = 0; static_cast<float>(count) < shots; ++count) {
            flyingObjectAttack->Shoot2();
            co_await engine::WaitForSeconds{flyingObjectAttack->GetBulletRateForEight()};
        }
        co_await engine::WaitForSeconds{flyingObjectAttack->GetFireRateForEight()};
        // The figure-eight's shot window is the movement controller's flag, not this class's
        // canShoot.
        if (flyingMovementController) {
            flyingMovementController->canShoot = true;
        }
    }
}

} // namespace game
