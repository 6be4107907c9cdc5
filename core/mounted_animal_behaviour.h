#pragma once
// A riding animal under the first-person player. While the player steers it the camera sways a
// little; a jump press makes it stamp: the camera shakes for `duration` seconds, a sound plays,
// a ground effect appears and the bounce damage zone is live while the shake lasts.

#include "engine/core/core.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class Animation;
class AudioClip;
} // namespace engine

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PlayerWeapons;
class SmoothMouseLook;

class mountedAnimalBehaviour : public engine::Behaviour {
    TESSERA_TYPE(mountedAnimalBehaviour, engine::Behaviour)
public:
    // The player (scene); when not set, the main camera's CameraKick names it.
    engine::Ref<engine::GameObject> playerObj;
    // Collaborators from playerObj, at start.
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    engine::Ref<PlayerWeapons> PlayerWeaponsComponent;
    engine::Ref<Ironsights> IronsightsComponent;
    engine::Ref<FPSPlayer> FPSPlayerComponent;
    engine::Ref<InputControl> InputComponent;
    engine::Ref<SmoothMouseLook> MouseLookComponent;
    bool isMounting = false;                        // cleared at start
    bool hasheadgear = false;                       // kept
    engine::Ref<engine::Transform> objectWithAnims; // whose Animation plays; own when not set
    engine::Ref<engine::AudioClip> firesnd;         // the stamp's sound
    float fireSndRandPitch = 0.7f;                  // lowest random pitch of firesnd; highest 1
    float duration = 0;                             // s the stamp's shake lasts
    float magnitude = 0;                            // kept; not used
    engine::Vector3 mainCamPos;                     // the main camera's local position at start
    engine::Ref<engine::Transform> mainCamTransform;
    engine::Ref<engine::GameObject> groundEffect;     // template made at spawnPoint per stamp
    engine::Ref<engine::Transform> spawnPoint;        // where the ground effect appears
    engine::Ref<engine::GameObject> bounceDamageZone; // active while shaking
    float idleAnimSpeed = 1;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float shootAnimSpeed = 1;
    engine::Quaternion kickRotation; // kept
    float kickUp = 7;                // kept; not used
    float kickSide = 2;              // kept; not used
    float kickUpAmt = 0;             // degrees scale of the vertical sway (0: none)
    float kickSideAmt = 0;           // degrees scale of the sideways sway (0: none)
    float randXkick = 0;             // this frame's sideways sway, degrees
    float randYkick = 0;             // this frame's vertical sway, degrees

    void Start() override;
    void Update() override;

private:
    engine::Routine Shake();
    void Stamp();
    void SwayCamera();
    void CrossFadeIdle();
    engine::Animation* Anims() const;
};

} // namespace game
