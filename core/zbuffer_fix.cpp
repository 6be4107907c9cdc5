/*
 * On start, takes the renderer of its own object and switches depth writing on for one fixed
 * material slot.
 */
#include "core/zbuffer_fix.h"

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

TESSERA_REFLECT(ZbufferFix) {
    t.Field("_renderer", &ZbufferFix::_renderer);
    t.Field("_mat", &ZbufferFix::_mat);
}

void ZbufferFix::Start() {
    _renderer = GetComponent<engine::Renderer>();
    if (!_renderer) {
        engine::LogWarning("ZbufferFix on \"" + name() + "\" has no renderer");
        return;
    }
    std::vector<engine::Material*> materials = _renderer->materials();
    // Slot 12 exists only in a list of 13 or more; a shorter list or an empty slot leaves _mat
    // unset.
    if (static_cast<int>(materials.size()) <= kMaterialSlot ||
        materials[kMaterialSlot] == nullptr) {
        return;
    }
    _mat = materials[kMaterialSlot];
    _mat->SetInt("_ZWrite", 1);
}

} // namespace game
