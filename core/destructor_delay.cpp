#include "core/destructor_delay.h"

#include "engine/base/log.h"
#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(DestructorDelay) {
    t.Field("Delay", &DestructorDelay::Delay);
    t.Operation("StartDestructor", &DestructorDelay::StartDestructor);
}

void DestructorDelay::Start() {
    Invoke("StartDestructor", Delay);
}

void DestructorDelay::StartDestructor() {
    // The effect component belongs to the voxel engine's scene data; the child that carries it
    // is what gets switched on.
    engine::Transform* child = transform()->Find("Destructor");
    if (child == nullptr) {
        engine::LogWarning("DestructorDelay on \"" + name() +
                           "\" has no child named \"Destructor\"");
        return;
    }
    child->gameObject()->SetActive(true);
}

} // namespace game
