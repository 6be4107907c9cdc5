#include "core/bounce_effect.h"

#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "core/movement.h"
#include "core/touch_controls.h"

namespace game {

TESSERA_REFLECT(BounceEffect) {
    t.Field("offset", &BounceEffect::offset);
    t.Field("distance", &BounceEffect::distance);
    t.Field("layerMask", &BounceEffect::layerMask);
}

void BounceEffect::Awake() {}

void BounceEffect::Start() {}

void BounceEffect::Update() {}

} // namespace game
