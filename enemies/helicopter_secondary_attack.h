#pragma once
// The NPC helicopter's bombing run: it flies a figure-eight circuit of points that travels
// with the player and drops two pooled bombs every rateToDropBombs seconds. Between runs the
// circuit rides along under the helicopter, so each run is laid out around where it begins.

#include <vector>

#include "engine/core/core.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class BulletPooling;
class HelicopterSoundManager;

class HelicopterSecondaryAttack : public engine::Behaviour {
    TESSERA_TYPE(HelicopterSecondaryAttack, engine::Behaviour)
public:
    // The circuit, flown in order and then from the first again.
    std::vector<engine::Ref<engine::Transform>> eightMovementPoints;
    // Carries the circuit along with the player (preset: "AuxiliarParentObject").
    engine::Ref<engine::Transform> auxiliarParentTransform;
    // Bomb release points; a drop uses the first two.
    std::vector<engine::Ref<engine::Transform>> bombInstantiators;
    float rateToDropBombs = 0;                      // preset 3; s between drops
    engine::Ref<engine::Transform> playerTransform; // from HelicopterChase at start
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<BulletPooling> bulletPooling;
    engine::Ref<HelicopterSoundManager> helicopterSoundManager; // never called
    int pointsCounter = 0;             // current circuit point; kept between runs
    bool startSecondaryAttack = false; // run under way

    void Start() override;
    void Update() override;

    void StartAttack();
    void StopAttack();
    // Hangs the circuit under the helicopter, keeping the points' world places.
    void SetPointsAsChildren();
    // Hangs the circuit under auxiliarParentTransform, keeping the points' world places.
    void RemovePoints();
    // One run step: next point within 5 units, then the circuit follows the player.
    void MoveThroughPoints();
    // Moves auxiliarParentTransform (and with it the circuit) to the player.
    void SetPointsToPlayer();
    // Heads for the point at pointsCounter.
    void SetNextWaypoint();
    // One bomb from the pool at each of the first two release points, as far as it has them.
    void DropBombs();
    void StartedToFly() { SetPointsAsChildren(); }
    // Designer preset.
    void SetUpHelicopterSecondaryAttack();

    engine::Routine StartShooting();

private:
    bool HasPoint() const;
};

} // namespace game
