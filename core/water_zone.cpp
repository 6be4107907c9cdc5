#include "core/water_zone.h"

#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(WaterZone) {
    t.Field("underwaterSound", &WaterZone::underwaterSound);
    t.Field("aboveWaterAudioSources", &WaterZone::aboveWaterAudioSources);
    t.Field("flipWaterPlane", &WaterZone::flipWaterPlane);
    t.Field("waterPlane", &WaterZone::waterPlane);
    t.Field("waterPlaneRot", &WaterZone::waterPlaneRot);
    t.Field("rippleEffect", &WaterZone::rippleEffect);
    t.Field("particlesEffect", &WaterZone::particlesEffect);
    t.Field("waterSplash", &WaterZone::waterSplash);
    t.Field("splashTrail", &WaterZone::splashTrail);
    t.Field("SunlightObj", &WaterZone::SunlightObj);
    t.Field("underwaterSunightColor", &WaterZone::underwaterSunightColor);
    t.Field("underwaterFogEnabled", &WaterZone::underwaterFogEnabled);
    t.Field("underwaterFogMode", &WaterZone::underwaterFogMode);
    t.Field("underwaterFogColor", &WaterZone::underwaterFogColor);
    t.Field("underwaterLightColor", &WaterZone::underwaterLightColor);
    t.Field("underwaterFogDensity", &WaterZone::underwaterFogDensity);
    t.Field("underwaterLinearFogStart", &WaterZone::underwaterLinearFogStart);
    t.Field("underwaterLinearFogEnd", &WaterZone::underwaterLinearFogEnd);
}

void WaterZone::Start() {}
void WaterZone::OnTriggerEnter(engine::Collider& /*other*/) {}
void WaterZone::OnTriggerStay(engine::Collider& /*other*/) {}
void WaterZone::OnTriggerExit(engine::Collider& /*other*/) {}
void WaterZone::Submerge() {}
void WaterZone::Surface() {}

} // namespace game
