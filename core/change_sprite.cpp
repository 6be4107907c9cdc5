/*
 * Counts up frame time and swaps the mesh's material at random once checkTimer is reached.
 */
#include "core/change_sprite.h"

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

TESSERA_REFLECT(changeSprite) {
    t.Field("mats", &changeSprite::mats);
    t.Field("currentMat", &changeSprite::currentMat);
    t.Field("timer", &changeSprite::timer);
    t.Field("checkTimer", &changeSprite::checkTimer);
}

void changeSprite::Update() {
    timer += engine::Time::deltaTime();
    if (timer < checkTimer) {
        return;
    }
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (mats.empty() || renderer == nullptr) {
        if (!warned_) {
            warned_ = true;
            engine::LogWarning("changeSprite on \"" + name() +
                               "\" needs materials and a mesh renderer");
        }
        // The timer is not reset here, so the check repeats every frame and changes begin as soon
        // as both are present.
        return;
    }
    // The pick is used directly as an index, which relies on the upper bound being exclusive.
    const int pick = engine::Random::Range(0, static_cast<int>(mats.size()));
    if (engine::Material* material = mats[static_cast<std::size_t>(pick)].get()) {
        renderer->SetMaterial(material);
    }
    // Also reset after an empty slot was picked, so the old material then stays for another full
    // interval.
    timer = 0;
}

} // namespace game
