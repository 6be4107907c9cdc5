#pragma once
// The main camera's follow and kick component. The camera and its parent follow the player's
// body with critically damped smoothing, lean with the walker, and add the bob of VerticalBob
// and HorizontalBob, the kicks of the camera's animation clips, a roll while strafing and
// leaning, and a short dip after landing. Its playerObj and weaponObj are where scene
// components find the player and the weapon holder.

#include "engine/core/core.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class Animation;
} // namespace engine

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class Ironsights;
class WorldRecenter;

class CameraKick : public engine::Behaviour {
    TESSERA_TYPE(CameraKick, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> playerObj; // the player (scene)
    engine::Ref<engine::GameObject> weaponObj; // the weapon holder (scene)
    // Collaborators from playerObj, when it starts.
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    engine::Ref<Ironsights> IronsightsComponent;
    engine::Ref<FPSPlayer> FPSPlayerComponent;
    engine::Ref<WorldRecenter> WorldRecenterComponent;
    engine::Ref<engine::Transform> playerObjTransform;  // when it starts
    engine::Ref<engine::Transform> mainCameraTransform; // when it starts

    // Kick rates in degrees per 1/75 s, animated by the camera's clips ("CameraJump",
    // "CameraLand"); zeroed whenever no clip plays.
    float CameraYawAmt = 0;
    float CameraPitchAmt = 0;
    float CameraRollAmt = 0;
    engine::Vector3 bobAngles; // degrees (pitch, yaw, roll), written by VerticalBob
    float dampOriginX = 0;     // sideways bob offset, written by HorizontalBob
    float dampOriginY = 0;     // height bob offset, written by VerticalBob
    float returnSpeed = 4;     // per s, return of the local rotation to level (32 in 1st s)

    // Landing dip: armed in the air, triggered on touching ground, lasting landTime.
    bool landState = false;
    float landStartTime = 0;   // s
    float landElapsedTime = 0; // s
    float landTime = 0.35f;    // s
    float landAmt = 20;        // dip speed per s
    float landValue = 0;       // current dip
    float gunDown = 0;         // landValue / 96 (or / 192 zoomed)

    engine::Vector3 tempLerpPos;   // smoothed follow position
    engine::Vector3 dampVel;       // its smoothing velocity
    engine::Vector3 targetPos;     // its target
    float camSmoothSpeed = 0.075f; // s, follow smoothing time
    float lerpSpeedAmt = 0;        // s, smoothing time in force
    float strafeRollAmt = 0;       // roll per unit of sideways input

    engine::Vector3 spawnPointParent; // the rig's start position, when it starts
    engine::Quaternion spawnRotation; // the camera's start rotation, when it starts
    const engine::Quaternion& SpawnRotation() const { return spawnRotation; }

    // Puts the rig back at its start (the player's return to start).
    void Respawn();

    void Awake() override;
    void Start() override;
    // After all per-frame updates, so the bob of this frame is applied.
    void LateUpdate() override;

private:
    // The steps of LateUpdate, in their order; each needs the player's transform and walker.
    void Follow(float now, float dt);
    void PlaceRig();
    void ApplyRotation(float dt);
    void UpdateLandingDip(float now, float dt);

    engine::Ref<engine::Animation> cameraAnimation; // the kick clips, on this object
};

// An empty marker on the camera rig; the night-vision toggle of the HUD finds its object by
// this type.
class nightVisionLocateStuff : public engine::Behaviour {
    TESSERA_TYPE(nightVisionLocateStuff, engine::Behaviour)
};

} // namespace game
