#include "core/movement.h"

#include "core/bounce_effect.h"
#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "core/touch_controls.h"
#include "core/ui_input_manager.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "flow/ui_game_play.h"

namespace game {

Movement::Axis& Movement::Axis::Weights() {
    return engine::Context::Current().State<Axis>();
}

TESSERA_REFLECT(Movement) {
    // After the walker in every phase: see the walker's execution order.
    t.ExecutionOrder(1);
    t.Field("speed", &Movement::speed);
}

engine::Vector3 Movement::velocity() const {
    const engine::Rigidbody* body = rigidBody.get();
    return body ? body->velocity() : engine::Vector3::zero();
}

void Movement::SetVelocity(const engine::Vector3& value) {
    if (engine::Rigidbody* body = rigidBody.get())
        body->SetVelocity(value);
}

namespace {

using engine::Vector3;

constexpr float kJoystickThreshold = 0.05f;

// A named axis as the on-screen controls publish it plus the engine's own axis of that name
// times its weight. The engine's named read already returns the virtual value while the stick
// is off centre, so that read counts only while the stick is centred; otherwise a deflected
// stick would be counted twice.
float CombinedAxis(const char* name, float weight) {
    const float stick = engine::VirtualInput::GetAxis(name);
    if (stick != 0)
        return stick;
    return engine::Input::HasAxisOrButton(name) ? engine::Input::GetAxis(name) * weight : 0.0f;
}

void SetDirection(InterfaceDirection direction, bool held) {
    engine::Ref<UIInputManager> manager = UIInputManager::I();
    if (!manager) {
        return;
    }
    switch (direction) {
    case InterfaceDirection::Left:
        manager->getLeft = held;
        break;
    case InterfaceDirection::Right:
        manager->getRight = held;
        break;
    case InterfaceDirection::Forward:
        manager->getForward = held;
        break;
    case InterfaceDirection::Back:
        manager->getBack = held;
        break;
    }
}

} // namespace

void Movement::Start() {
    physics = Locator::Get<FPSRigidBodyWalker>();
    bounce = Locator::Get<BounceEffect>();
    joystick = UIGamePlay::HudJoystick();
    if (!joystick)
        joystick = engine::FindObjectOfType<Joystick>();
    inputManager = UIInputManager::I();
    if (!rigidBody)
        rigidBody = GetComponent<engine::Rigidbody>();
    if (!rigidBody)
        engine::LogWarning("Movement: no Rigidbody on the player; it cannot move", this);
    if (Joystick* stick = joystick.get();
        stick && engine::SceneManager::GetActiveScene().name() == "Level1SniperVehicleDefence")
        stick->gameObject()->SetActive(false);
}

void Movement::Update() {
    const Joystick* stick = joystick.get();
    if (!stick)
        return;
    const float vertical = engine::VirtualInput::GetAxis(stick->verticalAxisName);
    const float horizontal = engine::VirtualInput::GetAxis(stick->horizontalAxisName);
    // A pull back sets back without clearing forward (and left without clearing right): the
    // flags are cleared only when the stick comes back to the middle.
    if (vertical > kJoystickThreshold) {
        SetDirection(InterfaceDirection::Forward, true);
        SetDirection(InterfaceDirection::Back, false);
    } else if (vertical < -kJoystickThreshold) {
        SetDirection(InterfaceDirection::Back, true);
    } else {
        SetDirection(InterfaceDirection::Forward, false);
        SetDirection(InterfaceDirection::Back, false);
    }
    if (horizontal > kJoystickThreshold) {
        SetDirection(InterfaceDirection::Right, true);
        SetDirection(InterfaceDirection::Left, false);
    } else if (horizontal < -kJoystickThreshold) {
        SetDirection(InterfaceDirection::Left, true);
    } else {
        SetDirection(InterfaceDirection::Right, false);
        SetDirection(InterfaceDirection::Left, false);
    }
}

void Movement::FixedUpdate() {
    if (!rigidBody)
        return;
    const BounceEffect* probe = bounce.get();
    if (probe && probe->IsBouncing()) {
        const FPSRigidBodyWalker* walker = physics.get();
        if (!walker || !walker->grounded)
            return;
    }
    const Vector3 target = TargetVelocity();
    Vector3 current = velocity();
    if (current.magnitude() < target.magnitude())
        current = current + target;
    SetVelocity(current);
}

engine::Vector3 Movement::JoystickDirection() const {
    const Axis& weights = Axis::Weights();
    const Vector3 axes(CombinedAxis("Horizontal", weights.horizontal), 0,
                       CombinedAxis("Vertical", weights.vertical));
    return transform()->rotation() * axes;
}

engine::Vector3 Movement::TargetVelocity() const {
    if (const BounceEffect* probe = bounce.get(); probe && probe->IsBouncing()) {
        const Vector3 direction = JoystickDirection();
        const Vector3 normal = probe->Normal();
        return (direction - normal * (2 * Vector3::Dot(direction, normal))) * speed;
    }
    if (dashing)
        return transform()->forward() * speed;
    return JoystickDirection() * speed;
}

} // namespace game
