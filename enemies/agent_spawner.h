#pragma once
// A simple spawner: copies of one template appear at random child points of its object, one at
// most every spawnInterval seconds, for as long as the spawner lives.

#include <vector>

#include "engine/core/core.h"

namespace game {

class AgentSpawner : public engine::Behaviour {
    TESSERA_TYPE(AgentSpawner, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> agentPrefab; // template of what is spawned
    float spawnInterval = 5;                     // s that must pass between two spawns
    float destroyDelay = 10;                     // kept for the scene data; nothing reads it
    float timeAtLastSpawn = 0;                   // game time of the last spawn (or of the start)
    // The direct children of the spawner at start, in child order; spawned agents are not added.
    std::vector<engine::Ref<engine::Transform>> spawnPoints;

    // Collects the spawn points and starts "SpawnNewAgents" when there is at least one.
    void Start() override;

    // Started by name: checks at once and then once a second; once more than spawnInterval has
    // passed, one agent at a random point, turned about the world up axis at random and made a
    // child of the spawner.
    engine::Routine SpawnNewAgents();

private:
    // One check of the routine; true when an agent was spawned.
    bool TrySpawn();
};

} // namespace game
