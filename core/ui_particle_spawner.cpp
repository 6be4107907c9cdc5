/*
 * Works through a list of templates on one running clock. Start makes an empty slot per template,
 * Update advances the clock and compares it with the current template's time, and SpawnCurrent
 * places the copy and schedules its removal. currentObj is the shared index into all the lists, so
 * entry i of each one belongs to template i.
 */
#include "core/ui_particle_spawner.h"

#include "engine/base/log.h"
#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(_UIParticleSpawner) {
    t.Field("particleList", &_UIParticleSpawner::particleList);
    t.Field("particleInternalList", &_UIParticleSpawner::particleInternalList);
    t.Field("particleSpawnTime", &_UIParticleSpawner::particleSpawnTime);
    t.Field("particleDestroyTime", &_UIParticleSpawner::particleDestroyTime);
    t.Field("customPositions", &_UIParticleSpawner::customPositions);
    t.Field("currentObj", &_UIParticleSpawner::currentObj);
    t.Field("timer", &_UIParticleSpawner::timer);
}

void _UIParticleSpawner::Start() {
    particleInternalList.assign(particleList.size(), nullptr);
}

void _UIParticleSpawner::Update() {
    const int count = static_cast<int>(particleList.size());
    // Covers an empty list and the end of the sequence; the clock stops here as well.
    if (currentObj < 0 || currentObj >= count) {
        return;
    }
    timer += engine::Time::deltaTime();
    if (currentObj >= static_cast<int>(particleSpawnTime.size())) {
        // A shorter time list would otherwise read past its end; the sequence ends here.
        if (!warnedNoTime_) {
            warnedNoTime_ = true;
            engine::LogWarning("_UIParticleSpawner on \"" + name() + "\" has no spawn time for " +
                               "particle " + std::to_string(currentObj) + "; the sequence stops");
        }
        return;
    }
    // The clock is not reset between spawns: times 1 and 3 put two seconds between templates, and
    // times 1 and 1 put the second one a frame later.
    if (timer >= particleSpawnTime[static_cast<std::size_t>(currentObj)]) {
        SpawnCurrent();
        // Advances even when SpawnCurrent found no template, so an empty entry warns once and does
        // not hold up the rest.
        ++currentObj;
    }
}

void _UIParticleSpawner::SpawnCurrent() {
    const auto index = static_cast<std::size_t>(currentObj);
    engine::GameObject* original = particleList[index].get();
    if (original == nullptr) {
        engine::LogWarning("_UIParticleSpawner on \"" + name() + "\" has no template at " +
                           std::to_string(currentObj));
        return;
    }
    // The size test must come before the element is read, as customPositions may be shorter than
    // the template list.
    engine::Transform* pose = index < customPositions.size() && customPositions[index]
                                  ? customPositions[index].get()
                                  : transform();
    engine::GameObject* spawned =
        engine::Instantiate(*original, pose->position(), pose->rotation());
    // The lists are public and may have changed size since Start. Update has checked the index
    // against particleList, so resizing to that length makes room.
    if (index >= particleInternalList.size()) {
        particleInternalList.resize(particleList.size());
    }
    particleInternalList[index] = spawned;
    if (index < particleDestroyTime.size()) {
        engine::Destroy(spawned, particleDestroyTime[index]);
    }
}

} // namespace game
