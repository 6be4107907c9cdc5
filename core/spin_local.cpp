/*
 * Turns the object a little every frame, scaling the step by elapsed game time so the rate doesn't
 * depend on frame rate.
 */
#include "core/spin_local.h"

#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(SpinLocal) {
    t.Field("speed", &SpinLocal::speed);
}

void SpinLocal::Update() {
    transform()->Rotate(engine::Vector3::up(), speed * engine::Time::deltaTime(),
                        engine::Space::Self);
}

} // namespace game
