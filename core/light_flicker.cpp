#include "core/light_flicker.h"

#include "engine/base/log.h"
#include "engine/render/light.h"

namespace game {

TESSERA_REFLECT(LightFlicker) {
    t.Field("interval", &LightFlicker::interval);
    t.Field("light", &LightFlicker::light);
    t.Routine("Flicker", &LightFlicker::Flicker);
}

void LightFlicker::Start() {
    light = GetComponent<engine::Light>();
    if (!light) {
        engine::LogError("There was no light in the gameobject");
        return;
    }
    StartRoutine(Flicker());
}

engine::Routine LightFlicker::Flicker() {
    while (light) {
        light->SetEnabled(!light->enabled());
        // A wait always ends in a later frame, so an interval of 0 flickers once a frame
        // instead of spinning inside one.
        co_await engine::WaitForSeconds{interval};
    }
}

} // namespace game
