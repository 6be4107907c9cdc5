/*
 * Turns the object by speed times deltaTime: at 10, a 0.02 s frame gives 0.2 degrees.
 */
#include "proxies/spin.h"

#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(Spin) {
    t.Field("speed", &Spin::speed);
}

void Spin::Update() {
    transform()->Rotate(engine::Vector3::up(), speed * engine::Time::deltaTime(),
                        engine::Space::World);
}

} // namespace game
