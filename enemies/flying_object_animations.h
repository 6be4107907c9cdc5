#pragma once
// Tilts the flying helicopter's body the way the NPC helicopter's animations do, one degree per
// frame. The body and the tilt limits come from the scene; the trigger flags let a designer kick
// a tilt from the inspector while the game runs.

#include "enemies/helicopter_animations.h"

namespace game {

class FlyingObjectAnimations : public HelicopterAnimations {
    TESSERA_TYPE(FlyingObjectAnimations, HelicopterAnimations)
public:
    // Each set flag is cleared on the next frame and starts its routine.
    bool startFrontTilt = false;
    bool startBackTilt = false;
    bool startLeftTilt = false;
    bool startRightTilt = false;
    bool returnToOriginalRotation = false; // starts "ReturnToOriginalRotation"

    // No look-up by name: the flying helicopter's body is always wired in the scene.
    void Start() override;
    void Update() override;
};

} // namespace game
