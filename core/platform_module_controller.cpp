/*
 * Runs one module round the conveyor: Start copies the manager's velocity once, while Update looks
 * up the manager and its pivots every frame.
 */
#include "core/platform_module_controller.h"

#include "core/platform_generator_manager.h"
#include "engine/base/log.h"
#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(PlatformModuleController) {
    t.Field("_transform", &PlatformModuleController::_transform);
    t.Field("velocity", &PlatformModuleController::velocity);
}

void PlatformModuleController::Awake() {
    _transform = transform();
}

void PlatformModuleController::Start() {
    if (PlatformGeneratorManager* manager = PlatformGeneratorManager::instance()) {
        velocity = manager->velocity;
    }
}

void PlatformModuleController::Update() {
    PlatformGeneratorManager* manager = PlatformGeneratorManager::instance();
    if (manager == nullptr || !manager->actionPivot || !manager->originPivot || !_transform) {
        // Warns once per module, not every frame.
        if (!warned_) {
            warned_ = true;
            engine::LogWarning("PlatformModuleController on \"" + name() +
                               "\" needs a PlatformGeneratorManager with both pivots");
        }
        return;
    }
    engine::Vector3 position = _transform->position();
    // The test uses world x but the step follows the module's own x axis, so that axis must point
    // towards world +x. With the pivot at 100 and velocity 1, 99.5 steps to 100.5 and the next
    // frame jumps back.
    if (position.x < manager->actionPivot->position().x) {
        _transform->Translate(engine::Vector3::right() * velocity, engine::Space::Self);
        return;
    }
    position.x = manager->originPivot->position().x;
    _transform->SetPosition(position);
}

} // namespace game
