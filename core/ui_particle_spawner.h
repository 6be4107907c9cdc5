#pragma once
// Spawns a timed sequence of UI particle templates: template i appears at customPositions[i]
// once particleSpawnTime[i] seconds have passed since the start, at most one per frame, and
// is removed particleDestroyTime[i] seconds after it appeared.

#include <vector>

#include "engine/core/core.h"

namespace game {

class _UIParticleSpawner : public engine::Behaviour {
    TESSERA_TYPE(_UIParticleSpawner, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> particleList;         // templates, in order
    std::vector<engine::Ref<engine::GameObject>> particleInternalList; // spawned, one slot each
    std::vector<float> particleSpawnTime;   // s after start; a template without one never spawns
    std::vector<float> particleDestroyTime; // s each spawned instance lives; none: it stays
    std::vector<engine::Ref<engine::Transform>> customPositions; // spawn poses; none: the spawner's
    int currentObj = 0;                                          // the next template to spawn
    float timer = 0;                                             // s since start

    void Start() override;
    void Update() override;

private:
    void SpawnCurrent();
    bool warnedNoTime_ = false;
};

} // namespace game
