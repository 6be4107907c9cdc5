#include "core/movement.h"

#include "core/bounce_effect.h"
#include "core/fps_rigid_body_walker.h"
#include "core/touch_controls.h"
#include "engine/physics/rigidbody.h"

namespace game {

TouchInterfaceHooks& TouchInterfaceHooks::Hooks() {
    return engine::Context::Current().State<TouchInterfaceHooks>();
}

Movement::Axis& Movement::Axis::Weights() {
    return engine::Context::Current().State<Axis>();
}

TESSERA_REFLECT(Movement) {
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

void Movement::Start() {}

void Movement::Update() {}

void Movement::FixedUpdate() {}

engine::Vector3 Movement::JoystickDirection() const {
    return engine::Vector3::zero();
}

engine::Vector3 Movement::TargetVelocity() const {
    return engine::Vector3::zero();
}

} // namespace game
