#pragma once
// The head bob of the first-person camera. Both components sit on the player; Ironsights sets
// their speeds and amounts every frame for the stance, and they write their offsets into the
// main camera's CameraKick, which applies them after all per-frame updates.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace game {

class CameraKick;
class Footsteps;
class FPSRigidBodyWalker;
class Ironsights;

// The vertical bob, the bob angles and the idle breathing of the camera; plays the footsteps.
class VerticalBob : public engine::Behaviour {
    TESSERA_TYPE(VerticalBob, engine::Behaviour)
public:
    float bobbingSpeed = 0;    // rad/s of the bob wave at full input (set by Ironsights)
    float bobbingAmount = 0;   // height of the bob (set by Ironsights)
    float rollingAmount = 0;   // degrees (set by Ironsights)
    float yawingAmount = 0;    // degrees (set by Ironsights)
    float pitchingAmount = 0;  // degrees (set by Ironsights)
    float translateChange = 0; // this frame's bob height, read by Ironsights

    // Collaborators, found when it starts: the walker and the sights on this object, the
    // footsteps, the main camera's CameraKick.
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    engine::Ref<Ironsights> IronsightsComponent;
    engine::Ref<Footsteps> FootstepsComponent;
    engine::Ref<CameraKick> CameraKickComponent;

    void Start() override;
    void Update() override;

private:
    // Steps the bob waves while walking on the ground; a footstep per full wave.
    void AdvanceWave(const FPSRigidBodyWalker& walker, float dt);
    // The breathing bob while still: stronger in water.
    void UpdateIdleBob(const FPSRigidBodyWalker& walker);

    float timer = 0;                      // rad, phase of the bob wave
    float timerRoll = 0;                  // rad, phase of the roll and yaw wave
    float dampOrg = 0;                    // smoothed camera height
    float dampTo = 0;                     // target camera height
    engine::Vector3 tempLocalEulerAngles; // the bob-angle target (pitch, yaw, roll)
    float midpoint = 0;                   // the walker's midPos
    float idleYBob = 0;
    float translateChangeRoll = 0, translateChangePitch = 0, translateChangeYaw = 0;
    float waveslice = 0, wavesliceRoll = 0;
    float dampVelocity = 0;        // smoothing velocity of dampOrg
    engine::Vector3 dampVelocity2; // smoothing velocity of the bob angles
    float totalAxes = 0;
    float horizontal = 0, vertical = 0; // the walker's inputX, inputY
    float inputSpeed = 0;
};

// The sideways bob; its waveslice also tells Ironsights and GunSway whether the bob moves.
class HorizontalBob : public engine::Behaviour {
    TESSERA_TYPE(HorizontalBob, engine::Behaviour)
public:
    float bobbingSpeed = 0;    // rad/s at full input (set by Ironsights)
    float bobbingAmount = 0;   // (set by Ironsights)
    float translateChange = 0; // this frame's sideways bob, read by Ironsights
    float waveslice = 0;       // 0 while still or in the air
    float dampOrg = 0;         // smoothed sideways offset, read by GunSway

    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent; // on this object, found at start
    engine::Ref<CameraKick> CameraKickComponent;        // the main camera's, found at start

    void Start() override;
    void Update() override;

private:
    float timer = 0; // rad
    float dampVelocity = 0;
    float totalAxes = 0;
    float dampTo = 0;
    float horizontal = 0, vertical = 0;
    float inputSpeed = 0;
};

} // namespace game
