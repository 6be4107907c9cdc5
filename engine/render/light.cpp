/*
 * Keeps the renderer's shared list of lights in step with what is enabled: enabling appends,
 * disabling erases, and GetLights reads the list.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/render/render_local.h"

namespace engine {

TESSERA_REFLECT(Light) {
    t.Field("type", &Light::type_);
    t.Field("color", &Light::color_);
    t.Field("intensity", &Light::intensity_);
    t.Field("range", &Light::range_);
    t.Field("spotAngle", &Light::spotAngle_);
    t.Field("cullingMask", &Light::cullingMask_);
    t.Field("shadows", &Light::shadows_);
}

std::vector<Light*> Light::GetLights() {
    // A copy, so lights may turn on or off while a caller walks it.
    return detail::State().registry.lights;
}

void Light::OnEnable() {
    detail::State().registry.lights.push_back(this);
}

void Light::OnDisable() {
    std::erase(detail::State().registry.lights, this);
}

} // namespace engine
