/*
 * Chooses an AI state on each update by comparing the player's distance with two ranges, then lets
 * exhausted health override the choice. Start gathers the sibling components, the player and the
 * starting health; Update runs AIInputs, which refreshes the ranges from the attack controller
 * before it compares. The search and lost-player flags are only read here, and can hold the
 * current state.
 */
#include "enemies/tank_state_controller.h"

#include "enemies/tank_attack_controller.h"
#include "enemies/tank_damaged.h"
#include "engine/base/log.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

TESSERA_REFLECT(TankStateController) {
    t.Field("myAIState", &TankStateController::myAIState);
    t.Field("player", &TankStateController::player);
    t.Field("_attackController", &TankStateController::_attackController);
    t.Field("_tankDamaged", &TankStateController::_tankDamaged);
    t.Field("_agent", &TankStateController::_agent);
    t.Field("fireRange", &TankStateController::fireRange);
    t.Field("attackRange", &TankStateController::attackRange);
    t.Field("health", &TankStateController::health);
    t.Field("isSearching", &TankStateController::isSearching);
    t.Operation("CheckHealth", &TankStateController::CheckHealth);
}

void TankStateController::Start() {
    _attackController = GetComponent<AttackController>();
    _tankDamaged = GetComponent<TankDamaged>();
    _agent = GetComponent<engine::NavMeshAgent>();
    myAIState = AIStates::_Initialized;
    if (!player) {
        // A scene cannot name the player inside his template's copy: take the tagged player.
        player = engine::GameObject::FindWithTag("Player");
    }
    CopyRanges();
    if (_tankDamaged) {
        health = _tankDamaged->health;
    } else {
        engine::LogWarning("TankStateController: no TankDamaged on the tank; health stays " +
                               std::to_string(health),
                           name());
    }
}

void TankStateController::Update() {
    AIInputs();
}

void TankStateController::CopyRanges() {
    if (_attackController) {
        fireRange = _attackController->fireRange;
        attackRange = _attackController->attackRange;
    }
}

void TankStateController::AIInputs() {
    if (player) {
        // Rearms the warning, so each loss of the player is logged once rather than on every
        // frame.
        warnedNoPlayer_ = false;
        const float distance =
            engine::Vector3::Distance(transform()->position(), player->transform()->position());
        CopyRanges();
        const bool playerLost = _attackController && _attackController->isPlayerLost;
        // With fireRange 40 and attackRange 90, a distance of 60 gives _Attacking and 25 gives
        // _Firing; 120 gives _Idle unless the player is lost or a search is running. A search
        // blocks both bands, while isPlayerLost alone does not.
        if (!isSearching && fireRange < distance && distance < attackRange) {
            myAIState = AIStates::_Attacking;
            if (_agent) {
                _agent->stoppingDistance = kEngageStoppingDistance;
            }
        } else if (!isSearching && distance < fireRange) {
            myAIState = AIStates::_Firing;
            if (_agent) {
                _agent->stoppingDistance = kEngageStoppingDistance;
            }
        } else if (playerLost || isSearching) {
            // A lost player or a search in progress holds the state: the bands would otherwise
            // send the tank back to its patrol before it has looked.
        } else {
            myAIState = AIStates::_Idle;
            if (_agent) {
                // Undoes the engage distance of 45, which would otherwise still apply to the next
                // destination.
                _agent->stoppingDistance = 0;
            }
        }
    } else if (!warnedNoPlayer_) {
        warnedNoPlayer_ = true;
        engine::LogWarning("TankStateController: no player; the state stays as it is", name());
    }

    // Comes last so that death overrides whatever the distance chose, and stands outside the
    // player check so that it works without a player. It repeats on each update while health stays
    // at or below 0, TankDisabled included.
    if (health <= 0) {
        myAIState = AIStates::_Death;
        if (_agent) {
            _agent->Stop();
        }
        if (_tankDamaged) {
            _tankDamaged->TankDisabled();
        }
    }
}

void TankStateController::CheckHealth(float hp) {
    health = hp;
}

} // namespace game
