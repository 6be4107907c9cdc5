#pragma once
// The horizontal half of the player's body motion. Movement turns the on-screen joystick and the
// "Horizontal"/"Vertical" axes into a velocity at the target `speed`, which the walker
// (FPSRigidBodyWalker) owns and adjusts every physics step. Near a wall the bounce probe
// (BounceEffect) makes it slide along the wall's reflection instead of pushing into it.
//
// The joystick is the in-level HUD's (UIGamePlay); the direction flags it sets are the touch
// interface's (UIInputManager).

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Rigidbody;
} // namespace engine

namespace game {

class BounceEffect;
class FPSRigidBodyWalker;
class Joystick;
class UIInputManager;

// The four direction flags of the touch interface (UIInputManager.getLeft .. getBack).
TESSERA_ENUM(InterfaceDirection, int, Left, Right, Forward, Back)

// Component on the player object.
class Movement : public engine::Behaviour {
    TESSERA_TYPE(Movement, engine::Behaviour)
public:
    // Weights of the engine axes "Horizontal" and "Vertical" in the joystick direction. Static
    // in spirit (one pair for the whole game), so kept per engine context.
    struct Axis {
        float horizontal = 1;
        float vertical = 1;

        static Axis& Weights();
    };

    // Target speed in units per second; the walker moves it toward walk, sprint or swim speed
    // every physics step on the ground.
    float speed = 0;

    // The rigid body's velocity (zero without a body).
    engine::Vector3 velocity() const;
    void SetVelocity(const engine::Vector3& velocity);

    // Fetches the walker and the bounce probe from the Locator, the scene's joystick and the
    // interface's input manager; hides the joystick in "Level1SniperVehicleDefence".
    void Start() override;
    // The joystick reader: turns the joystick's axes into the interface direction flags.
    void Update() override;
    // Writes the rigid body's velocity toward the target velocity (see TargetVelocity).
    void FixedUpdate() override;

private:
    // (horizontal, 0, vertical) from the virtual and engine axes, turned by the player's rotation.
    engine::Vector3 JoystickDirection() const;
    // What FixedUpdate aims at this step: the wall reflection while bouncing, forward while
    // dashing, else the joystick direction; times `speed`.
    engine::Vector3 TargetVelocity() const;

    bool jump = false;
    bool dashing = false; // never set: kept for the content tools
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<Joystick> joystick;
    engine::Ref<BounceEffect> bounce;
    engine::Ref<UIInputManager> inputManager;
    engine::Ref<FPSRigidBodyWalker> physics; // the walker
};

} // namespace game
