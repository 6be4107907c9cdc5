/*
 * Keeps the navigation agent's destination on the player while the chase flag is set, and changes
 * the shared controller's state when the view is blocked. The player is resolved in Awake, the
 * sibling components' values are copied in Start, and StartChasing and StopChasing then switch the
 * per-frame work in Update on and off.
 */
#include "enemies/helicopter_chase.h"

#include "enemies/helicopter_attack.h"
#include "enemies/helicopter_states_controller.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

TESSERA_REFLECT(HelicopterChase) {
    using C = HelicopterChase;
    t.Field("playerTransform", &C::playerTransform);
    t.Field("layerMask", &C::layerMask);
    t.Field("helicopterStates", &C::helicopterStates);
    t.Field("turretPointTransform", &C::turretPointTransform);
    t.Field("navMeshAgent", &C::navMeshAgent);
    t.Field("chaseDistance", &C::chaseDistance);
    t.Field("startChasing", &C::startChasing);
    t.Operation("StartChasing", &C::StartChasing);
    t.Operation("StopChasing", &C::StopChasing);
    t.Operation("ChasePlayer", &C::ChasePlayer);
    t.Operation("SetUpHelicopterchase", &C::SetUpHelicopterchase);
}

void HelicopterChase::Awake() {
    // A player assigned beforehand is kept; the lookup by name only fills an empty reference.
    if (!playerTransform) {
        SetUpHelicopterchase();
    }
}

void HelicopterChase::Start() {
    helicopterStates = GetComponent<HelicopterStatesController>();
    if (auto* attack = GetComponent<HelicopterAttack>()) {
        turretPointTransform = attack->GetTurretPointTransform();
    }
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (helicopterStates) {
        // Copied once, so later changes to the controller's distance do not reach the ray. Without
        // a controller the field keeps its own value.
        chaseDistance = helicopterStates->chaseDistance;
    }
    if (!playerTransform) {
        engine::LogWarning("HelicopterChase: no player transform set; the helicopter cannot "
                           "see anyone",
                           name());
    }
}

void HelicopterChase::Update() {
    if (startChasing) {
        ChasePlayer();
    }
}

void HelicopterChase::StartChasing() {
    if (navMeshAgent && playerTransform) {
        navMeshAgent->SetDestination(playerTransform->position());
        navMeshAgent->Resume();
    }
    // Set even when the agent or player is missing, so ChasePlayer starts steering as soon as both
    // exist.
    startChasing = true;
}

void HelicopterChase::StopChasing() {
    startChasing = false;
    if (navMeshAgent) {
        navMeshAgent->Stop();
    }
}

void HelicopterChase::ChasePlayer() {
    // Only Blocked changes the state; None leaves it alone. The flag stays set and the destination
    // is still refreshed in this call, until StopChasing ends the chase.
    if (PlayerIsInSight() == HelicopterSight::Blocked && helicopterStates) {
        helicopterStates->currentState = HelicopterState::FLYING;
    }
    if (navMeshAgent && playerTransform) {
        navMeshAgent->SetDestination(playerTransform->position());
    }
}

HelicopterSight HelicopterChase::PlayerIsInSight() {
    // None is kept apart from Blocked so that a missing reference is not taken for an obstacle and
    // does not force FLYING.
    if (!turretPointTransform || !playerTransform) {
        return HelicopterSight::None;
    }
    return CastHelicopterSightRay(*turretPointTransform, playerTransform->position(), chaseDistance,
                                  layerMask, hit);
}

void HelicopterChase::SetUpHelicopterchase() {
    if (engine::GameObject* player = engine::GameObject::Find("FPS Player")) {
        playerTransform = player->transform();
    } else {
        engine::LogWarning("HelicopterChase: no \"FPS Player\" in the scene", name());
    }
}

} // namespace game
