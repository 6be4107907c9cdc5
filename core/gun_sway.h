#pragma once
// Turns the weapon rig with the camera and feeds the lag of the turn back to Ironsights (side,
// raise); adds the yaw and roll of the sideways bob and the walker's lean. It turns its own
// transform.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class HorizontalBob;
class Ironsights;
class Weapon;

class GunSway : public engine::Behaviour {
    TESSERA_TYPE(GunSway, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> cameraObj; // the camera's parent (the look)
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<engine::GameObject> weaponObj;
    float swayAmount = 1;     // factor of the lag sway
    float rollSwayAmount = 1; // factor of the roll sway
    // Bob yaw and roll factors, clamped to 0..1 when it starts.
    float walkBobYawAmount = 1;
    float walkBobRollAmount = 1;
    float sprintBobYawAmount = 1;
    float sprintBobRollAmount = 1;
    float localSide = 0; // this frame's unclamped sideways lag

    void Start() override;
    void Update() override;

private:
    // The weapon in the player's hands: the holder's active weapon (through the player, else
    // on weaponObj); nullptr when there is none.
    Weapon* ActiveWeapon() const;
    void UpdateSwayRates(float dt);
    void FollowCamera(float dt);

    engine::Ref<engine::Transform> mainCamTransform; // the main camera's, when it starts
    // Collaborators, from playerObj when it starts; the weapon from the player.
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    engine::Ref<Ironsights> IronsightsComponent;
    engine::Ref<HorizontalBob> HorizontalBobComponent;
    engine::Ref<FPSPlayer> FPSPlayerComponent;
    engine::Ref<Weapon> weapon;

    float dampSpeed = 0.001f;        // s, angle smoothing of targetRotation2
    engine::Vector3 targetRotation;  // degrees
    engine::Vector3 targetRotation2; // degrees, the lagging copy
    float targetRotationRoll = 0;    // degrees
    float zAxis1 = 0, zAxis2 = 0;    // degrees
    float localRaise = 0;
    float swingAmt = 0.035f; // clamp of side and raise
    float swingSpeed = 9;
    float localRoll = 0; // degrees
    float rollSpeed = 0;
    float gunBobRoll = 10;                             // degrees per unit of sideways bob
    float gunBobYaw = 16;                              // degrees per unit of sideways bob
    float dampVelX = 0, dampVelY = 0, dampVelRoll = 0; // smoothing velocities
};

} // namespace game
