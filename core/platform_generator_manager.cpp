/*
 * Publishes the conveyor's manager through state held per engine context: Awake stores the object
 * there and instance() reads it back, giving null until a manager has woken.
 */
#include "core/platform_generator_manager.h"

namespace game {

namespace {
struct PlatformGeneratorState {
    engine::Ref<PlatformGeneratorManager> instance;
};
} // namespace

TESSERA_REFLECT(PlatformGeneratorManager) {
    t.Field("blockTypes", &PlatformGeneratorManager::blockTypes);
    t.Field("onSceneModules", &PlatformGeneratorManager::onSceneModules);
    t.Field("velocity", &PlatformGeneratorManager::velocity);
    t.Field("actionPivot", &PlatformGeneratorManager::actionPivot);
    t.Field("originPivot", &PlatformGeneratorManager::originPivot);
    t.Field("actionPivotOffset", &PlatformGeneratorManager::actionPivotOffset);
}

PlatformGeneratorManager* PlatformGeneratorManager::instance() {
    return engine::Context::Current().State<PlatformGeneratorState>().instance.get();
}

void PlatformGeneratorManager::Awake() {
    // Set in Awake because modules copy the velocity from this instance in their Start.
    engine::Context::Current().State<PlatformGeneratorState>().instance = this;
}

} // namespace game
