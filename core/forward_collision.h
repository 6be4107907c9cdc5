#pragma once
// The walker's look-ahead in the joystick direction: a wall line at chest height and a step line
// a little ahead of the feet. The walker holds one as a plain record (its scene values are part
// of the walker's scene data) and updates it every frame; the physics step reads Wall and Step
// to block forward input against walls and to climb steps.

#include "engine/core/core.h"

namespace engine {
class CapsuleCollider;
} // namespace engine

namespace game {

class Joystick;

struct ForwardCollision {
    // --- scene values ---
    float wallHeight = 1;      // height of the wall line above the position
    float wallDistance = 1;    // length of the wall line
    float stepHeight = 1;      // height the step line starts above the ground
    float stepDistance = 0.5f; // how far ahead of the position the step line drops
    // Bottom of the step line above the ground: lower steps are not steps. Both step numbers
    // scale with the capsule's current height over its start height (crouched, prone).
    float stepOffset = 0.05f;
    int layerMask = 0; // layers both lines hit

    // Remembers the player's transform and capsule and the capsule's height now, and takes the
    // joystick from the interface's UIGamePlay record. Called once when the walker starts.
    void Set(engine::Transform& transform, engine::CapsuleCollider& capsule);
    // Casts both lines; called by the walker every frame. Without a joystick both stay false.
    void Update();

    bool Wall() const { return wall; } // something is in the way ahead at wall height
    bool Step() const { return step; } // there is ground under the step line
    // The joystick's vertical axis now; 0 without a joystick.
    float JoystickVertical() const;

    static void Reflect(engine::TypeBuilder<ForwardCollision>& t);

private:
    bool wall = false;
    bool step = false;
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::CapsuleCollider> capsule;
    float startCapsuleHeight = 2; // capsule height when Set ran
    engine::Ref<Joystick> joystick;
};

} // namespace game
