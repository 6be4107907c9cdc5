#pragma once
// Steers the NPC helicopter toward the player while it chases, and drops back to flying when
// the sight ray from the turret is blocked.

#include "enemies/helicopter_sight.h"
#include "engine/core/core.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class HelicopterStatesController;

class HelicopterChase : public engine::Behaviour {
    TESSERA_TYPE(HelicopterChase, engine::Behaviour)
public:
    // The player (preset: the object "FPS Player"); the other helicopter parts copy it.
    engine::Ref<engine::Transform> playerTransform;
    int layerMask = 0; // layer bits the sight ray can hit
    engine::Ref<HelicopterStatesController> helicopterStates;
    engine::Ref<engine::Transform> turretPointTransform; // HelicopterAttack's, fetched at start
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::RaycastHit hit;    // last sight-ray hit; run-time only
    float chaseDistance = 0;   // the controller's, copied at start: the sight-ray length
    bool startChasing = false; // chase under way

    // A level cannot name the player inside his template's copy: a helicopter placed with no
    // player takes the one named "FPS Player" before any of its parts copies him at start.
    void Awake() override;
    void Start() override;
    void Update() override;

    void StartChasing();
    void StopChasing();
    // One chase step: sight ray (blocked sends the helicopter back to FLYING), then re-aim.
    void ChasePlayer();
    // Casts the sight ray at the player; None without a turret point or a player.
    HelicopterSight PlayerIsInSight();
    const engine::Ref<engine::Transform>& GetPlayerTransform() const { return playerTransform; }
    // Designer preset: playerTransform = the transform of "FPS Player".
    void SetUpHelicopterchase();
};

} // namespace game
