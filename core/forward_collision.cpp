/*
 * Casts two lines ahead of the player in the direction the joystick points: one for a wall, one
 * downwards for a step. Set stores the body, the capsule and the joystick and must run first;
 * Update then turns the joystick axes into world space and stores both results for the accessors.
 */
#include "core/forward_collision.h"

#include "core/touch_controls.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "flow/ui_game_play.h"

namespace game {

using engine::Vector3;

namespace {

// The joystick's axes as (horizontal, 0, vertical); it publishes them as virtual axes.
Vector3 JoystickAxes(const Joystick& joystick) {
    return Vector3(engine::VirtualInput::GetAxis(joystick.horizontalAxisName), 0,
                   engine::VirtualInput::GetAxis(joystick.verticalAxisName));
}

} // namespace

void ForwardCollision::Reflect(engine::TypeBuilder<ForwardCollision>& t) {
    t.Field("wallHeight", &ForwardCollision::wallHeight);
    t.Field("wallDistance", &ForwardCollision::wallDistance);
    t.Field("stepHeight", &ForwardCollision::stepHeight);
    t.Field("stepDistance", &ForwardCollision::stepDistance);
    t.Field("stepOffset", &ForwardCollision::stepOffset);
    t.Field("layerMask", &ForwardCollision::layerMask);
}

void ForwardCollision::Set(engine::Transform& playerTransform,
                           engine::CapsuleCollider& playerCapsule) {
    transform = &playerTransform;
    capsule = &playerCapsule;
    startCapsuleHeight = playerCapsule.height();
    joystick = UIGamePlay::HudJoystick();
}

void ForwardCollision::Update() {
    // Without a stick or a body old hits must not linger, so both results are cleared.
    const Joystick* stick = joystick.get();
    const engine::Transform* body = transform.get();
    if (!stick || !body) {
        wall = false;
        step = false;
        return;
    }
    // The direction is not normalised: with wallDistance 1, a stick pushed halfway casts a wall
    // line of only 0.5.
    const Vector3 direction = body->rotation() * JoystickAxes(*stick);
    const Vector3 position = body->position();

    const Vector3 wallStart = position + Vector3::up() * wallHeight;
    wall = engine::Physics::Linecast(wallStart, wallStart + direction * wallDistance, layerMask);

    // Crouched and prone the feet are nearer the position, so the line shortens with the capsule.
    float heightScale = 1;
    // The height test keeps the division from a zero start height; the scale then stays 1.
    if (const engine::CapsuleCollider* shape = capsule.get(); shape && startCapsuleHeight > 0)
        heightScale = shape->height() / startCapsuleHeight;
    const Vector3 stepStart = position + direction * stepDistance;
    // With stepHeight 1, stepOffset 0.05 and a capsule shrunk from 2 to 1, the length is 0.95 *
    // 0.5 = 0.475.
    const float stepLength = (stepHeight - stepOffset) * heightScale;
    step =
        engine::Physics::Linecast(stepStart, stepStart + Vector3::down() * stepLength, layerMask);
}

float ForwardCollision::JoystickVertical() const {
    const Joystick* stick = joystick.get();
    return stick ? engine::VirtualInput::GetAxis(stick->verticalAxisName) : 0.0f;
}

} // namespace game
