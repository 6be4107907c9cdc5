#pragma once
// The runner level's pieces: the holder that names the truck and the two ends of the road
// (strafeStuff), the left and right buttons that slide the player and the truck across the road
// between those ends (RunnerLeftRightPlayerMovement), and the ragdoll that is pushed along the
// road every frame (RunnerLevelRagdollController).

#include <array>

#include "engine/core/core.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Holds the truck and the road's ends; it has no behaviour of its own.
class strafeStuff : public engine::Behaviour {
    TESSERA_TYPE(strafeStuff, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> truck;
    // [0] the far end in +z, [1] the far end in -z.
    std::array<engine::Ref<engine::Transform>, 2> clampPivot;
};

class RunnerLeftRightPlayerMovement : public engine::Behaviour {
    TESSERA_TYPE(RunnerLeftRightPlayerMovement, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> player; // the scene's FPSPlayer object, every frame
    engine::Ref<engine::GameObject> truck;  // copied from strafeStuff every frame
    std::array<engine::Ref<engine::Transform>, 2> clampPivot; // copied from strafeStuff
    engine::Ref<strafeStuff> strafeStuff_;                    // the scene's holder
    float velocity = 0.2f; // units per frame, not scaled by the frame time
    bool isLeft = false;   // the left button is held
    bool isRight = false;  // the right button is held

    void Update() override;

    // Bound to the runner's buttons: press left, press right, release either.
    void OnLeftClick() { isLeft = true; }
    void OnRightClick() { isRight = true; }
    void OnReleaseButtons() {
        isLeft = false;
        isRight = false;
    }

private:
    void FindPieces();
    // Moves the player and the truck by `dz` along world z.
    void Slide(float dz);
};

class RunnerLevelRagdollController : public engine::Behaviour {
    TESSERA_TYPE(RunnerLevelRagdollController, engine::Behaviour)
public:
    engine::Vector3 velocity{-0.8f, 0, 0}; // impulse added every frame while grounded
    engine::Ref<engine::Transform> _tr;    // own, at start
    engine::Ref<engine::Rigidbody> _rb;    // own, at start
    bool isGrounded = false;               // set at start and on touching "Ground"; never cleared

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
