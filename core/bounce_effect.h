#pragma once
// The wall probe below the player: two box casts in the joystick direction, a low one from just
// above the feet and a high one over the whole body. When both hit, what is ahead is a wall
// rather than a step, and Movement slides the player along the wall's reflection.

#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class Joystick;

// Component on a child of the player object; registers in the Locator when created.
class BounceEffect : public engine::Behaviour {
    TESSERA_TYPE(BounceEffect, engine::Behaviour)
public:
    // --- scene values ---
    float offset = 0;      // height of the low box's bottom above the position
    float distance = 0.5f; // cast length of the low box; the high box casts twice as far
    int layerMask = 0;     // layers both boxes hit

    // The last frame with joystick input found a wall ahead (kept while the joystick is centred).
    bool IsBouncing() const { return isBouncing; }
    // The low box's hit normal of the last bouncing frame.
    engine::Vector3 Normal() const { return normal; }

    void Awake() override; // Locator.Add(this, true)
    // Fetches the player from the Locator, the walker from the parents and the joystick from
    // the interface's UIGamePlay record.
    void Start() override;
    void Update() override;

private:
    bool isBouncing = false;
    engine::Vector3 normal;
    engine::RaycastHit hit;          // the low box's last hit
    engine::Vector3 lowCenter;       // cast start of the low box
    engine::Vector3 lowHalfExtents;  // half-size of the low box
    engine::Vector3 highCenter;      // cast start of the high box
    engine::Vector3 highHalfExtents; // half-size of the high box
    engine::Ref<FPSPlayer> player;
    engine::Ref<FPSRigidBodyWalker> walker;
    engine::Ref<Joystick> joystick;
};

} // namespace game
