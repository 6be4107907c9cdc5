/*
 * Lets tilts be triggered by hand: Update turns each flag that is set into one call of the
 * matching tilt method. Start merely warns when there is no body to tilt.
 */
#include "enemies/flying_object_animations.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(FlyingObjectAnimations) {
    using A = FlyingObjectAnimations;
    t.Field("startFrontTilt", &A::startFrontTilt);
    t.Field("startBackTilt", &A::startBackTilt);
    t.Field("startLeftTilt", &A::startLeftTilt);
    t.Field("startRightTilt", &A::startRightTilt);
    t.Field("returnToOriginalRotation", &A::returnToOriginalRotation);
}

void FlyingObjectAnimations::Start() {
    if (!helicopterTransform) {
        engine::LogWarning("FlyingObjectAnimations: no helicopterTransform; the body will not tilt",
                           name());
    }
}

void FlyingObjectAnimations::Update() {
    // Cleared before the call, so a flag left alone does not restart its tilt every frame.
    if (startFrontTilt) {
        startFrontTilt = false;
        StartFrontTilt();
    }
    if (startBackTilt) {
        startBackTilt = false;
        StartBackTilt();
    }
    if (startLeftTilt) {
        startLeftTilt = false;
        StartLeftTilt();
    }
    if (startRightTilt) {
        startRightTilt = false;
        StartRightTilt();
    }
    // Tested last, so when it is set together with a tilt flag, StopTilts runs after that tilt has
    // been started.
    if (returnToOriginalRotation) {
        returnToOriginalRotation = false;
        StopTilts();
    }
}

} // namespace game
