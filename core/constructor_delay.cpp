#include "core/constructor_delay.h"

#include "engine/base/log.h"
#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(ConstructorDelay) {
    t.Field("Delay", &ConstructorDelay::Delay);
    t.Operation("StartConstructor", &ConstructorDelay::StartConstructor);
}

void ConstructorDelay::Start() {
    Invoke("StartConstructor", Delay);
}

void ConstructorDelay::StartConstructor() {
    // The effect component belongs to the voxel engine's scene data; the child that carries it
    // is what gets switched on.
    engine::Transform* child = transform()->Find("Constructor");
    if (child == nullptr) {
        engine::LogWarning("ConstructorDelay on \"" + name() +
                           "\" has no child named \"Constructor\"");
        return;
    }
    child->gameObject()->SetActive(true);
}

} // namespace game
