#pragma once
// Tilts the NPC helicopter's body: nose down while the gun attacks, nose up while taking off,
// and back to level afterwards, one whole degree per frame so the motion reads on screen.

#include "engine/core/core.h"

namespace game {

class HelicopterAnimations : public engine::Behaviour {
    TESSERA_TYPE(HelicopterAnimations, engine::Behaviour)
public:
    // The body that tilts; when unset at start, the transform of the object "Helicopter_anim".
    engine::Ref<engine::Transform> helicopterTransform;
    float frontTiltDegrees = 0; // preset 20; nose down (positive rotation about the body's x)
    float backTiltDegrees = 0;  // preset 12; nose up
    float sidesTiltDegrees = 0; // preset 12; roll to either side
    // Which tilt was started last on each axis; all cleared once the body is level again.
    bool frontTilt = false;
    bool backTilt = false;
    bool leftTilt = false;
    bool rightTilt = false;

    void Start() override;

    // Each starts its routine by name ("FrontTilt", "BackTilt", "LeftTilt", "RightTilt").
    void StartFrontTilt();
    void StartBackTilt();
    void StartLeftTilt();
    void StartRightTilt();
    // Starts "ReturnToOriginalRotation", which levels the body a degree per frame.
    void StopTilts();
    float GetFrontTiltDegrees() const { return frontTiltDegrees; }
    // Designer preset: sides 12, front 20, back 12.
    void SetUpHelicopterAnimations();

    engine::Routine FrontTilt();
    engine::Routine BackTilt();
    engine::Routine LeftTilt();
    engine::Routine RightTilt();
    engine::Routine ReturnToOriginalRotation();
};

} // namespace game
