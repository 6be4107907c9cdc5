#pragma once
// The first-person camera look: turns the look intents of InputControl into a smoothed camera
// rotation with recoil and yaw and pitch limits. The look turns at the game's speed, so it
// stands still while the game is paused and slows down under bullet time.

#include "engine/core/core.h"
#include "engine/math/quaternion.h"

namespace game {

class InputControl;

// What both look components share; the scene places one of the two concrete ones.
class SmoothLookBase : public engine::Behaviour {
    TESSERA_TYPE(SmoothLookBase, engine::Behaviour)
public:
    float sensitivity = 4;
    float sensitivityAmt = 4;
    float rotationX = 0, rotationY = 0;
    float inputY = 0;
    float smoothSpeed = 0.35f;
    float recoilX = 0, recoilY = 0;
    // Where the intents come from; found when the component starts unless a scene set it.
    engine::Ref<InputControl> inputControl;

    void Start() override;
    void Update() override;

protected:
    // Moves the camera toward `target` for this frame; the keyboard variant never snaps.
    virtual void Turn(const engine::Quaternion& yaw, const engine::Quaternion& pitch, float t);
    void TurnFree(const engine::Quaternion& yaw, const engine::Quaternion& pitch, float t);

    float minimumX = -360, maximumX = 360;
    float minimumY = -85, maximumY = 85;
    engine::Quaternion originalRotation = engine::Quaternion::identity();
};

class SmoothMouseLook : public SmoothLookBase {
    TESSERA_TYPE(SmoothMouseLook, SmoothLookBase)
public:
    bool isSnapping = false;
    engine::Ref<engine::GameObject> currentEnemy;

protected:
    void Turn(const engine::Quaternion& yaw, const engine::Quaternion& pitch, float t) override;
};

class SmoothMouseLookKeyboard : public SmoothLookBase {
    TESSERA_TYPE(SmoothMouseLookKeyboard, SmoothLookBase)
};

} // namespace game
