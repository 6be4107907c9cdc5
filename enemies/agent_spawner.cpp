/*
 * Spawns copies of agentPrefab at randomly picked child points. Start gathers the points and
 * starts the routine, which calls TrySpawn at a fixed pace; TrySpawn itself decides whether enough
 * time has passed. timeAtLastSpawn links the checks, and it moves on only after a successful
 * spawn.
 */
#include "enemies/agent_spawner.h"

#include "engine/base/log.h"

namespace game {

namespace {

constexpr float kCheckInterval = 1; // s between two spawn checks
constexpr float kFullTurn = 360;    // degrees
constexpr const char* kSpawnRoutine = "SpawnNewAgents";

} // namespace

TESSERA_REFLECT(AgentSpawner) {
    t.Field("agentPrefab", &AgentSpawner::agentPrefab);
    t.Field("spawnInterval", &AgentSpawner::spawnInterval);
    t.Field("destroyDelay", &AgentSpawner::destroyDelay);
    t.Field("timeAtLastSpawn", &AgentSpawner::timeAtLastSpawn);
    t.Field("spawnPoints", &AgentSpawner::spawnPoints);
    t.Routine(kSpawnRoutine, &AgentSpawner::SpawnNewAgents);
}

void AgentSpawner::Start() {
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        spawnPoints.emplace_back(self->GetChild(i));
    }
    // Counting from the start makes the first agent wait for the full interval too.
    timeAtLastSpawn = engine::Time::time();
    if (spawnPoints.empty()) {
        return;
    }
    if (!agentPrefab) {
        engine::LogWarning("AgentSpawner: no agent template set; nothing will spawn", name());
        return;
    }
    StartRoutine(kSpawnRoutine);
}

engine::Routine AgentSpawner::SpawnNewAgents() {
    for (;;) {
        TrySpawn();
        co_await engine::WaitForSeconds{kCheckInterval};
    }
}

bool AgentSpawner::TrySpawn() {
    // The comparison leaves out equality: with an interval of 5, a check at exactly 5 s spawns
    // nothing.
    if (engine::Time::time() - timeAtLastSpawn <= spawnInterval || spawnPoints.empty()) {
        return false;
    }
    // Relies on the integer range leaving out its upper end: four points give 0 to 3.
    const int pick = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    const engine::Ref<engine::Transform>& point = spawnPoints[static_cast<std::size_t>(pick)];
    // A destroyed point spawns nothing this time; the next check picks again.
    if (!point || !agentPrefab) {
        return false;
    }
    // Random's float ranges include both ends; 360 degrees is the same turn as 0.
    const float yaw = engine::Random::Range(0.0f, kFullTurn);
    engine::Instantiate(*agentPrefab, point->position(),
                        engine::Quaternion::AngleAxis(yaw, engine::Vector3::up()), transform());
    // Set only here, so a check that found no usable point is repeated after a second instead of
    // after a whole interval.
    timeAtLastSpawn = engine::Time::time();
    return true;
}

} // namespace game
