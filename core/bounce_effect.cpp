/*
 * Tests each frame whether the player is pushing towards a wall. Start collects the walker and the
 * joystick, and Update turns the stick axes into a direction in the walker's frame, casts two
 * boxes sized from the walker's capsule and stores the verdict with the wall's normal. Other code
 * reads these through IsBouncing and Normal, and both keep their last values in frames where
 * Update returns early.
 */
#include "core/bounce_effect.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "core/movement.h"
#include "core/touch_controls.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "flow/ui_game_play.h"

namespace game {

TESSERA_REFLECT(BounceEffect) {
    t.Field("offset", &BounceEffect::offset);
    t.Field("distance", &BounceEffect::distance);
    t.Field("layerMask", &BounceEffect::layerMask);
}

void BounceEffect::Awake() {
    Locator::Add(this, true);
}

void BounceEffect::Start() {
    if (auto* found = Locator::Get<FPSPlayer>()) {
        player = found;
    }
    walker = gameObject()->GetComponentInParent<FPSRigidBodyWalker>();
    joystick = UIGamePlay::HudJoystick();
}

void BounceEffect::Update() {
    if (!joystick) {
        joystick = UIGamePlay::HudJoystick(); // the HUD may come up after the player
    }
    if (!walker || !walker->capsule) {
        return;
    }
    const float h =
        engine::VirtualInput::GetAxis(joystick ? joystick->horizontalAxisName : "Horizontal");
    const float v =
        engine::VirtualInput::GetAxis(joystick ? joystick->verticalAxisName : "Vertical");
    if (h == 0 && v == 0) {
        return; // a centred stick keeps the last answer
    }
    engine::Transform* body = walker->transform();
    // Normalizing keeps the cast length independent of how far the stick is pushed: axes (0.3,
    // 0.4) become (0.6, 0.8) before the walker's rotation turns them.
    const engine::Vector3 direction = (body->rotation() * engine::Vector3(h, 0, v)).normalized();
    const float radius = walker->capsule->radius();
    const float height = walker->capsule->height();
    const engine::Vector3 up = engine::Vector3::up();

    lowCenter = body->position() + up * offset;
    lowHalfExtents = engine::Vector3(radius, height * 0.5f - offset, radius);
    const bool lowHit =
        engine::Physics::BoxCast(lowCenter, lowHalfExtents, direction, hit,
                                 engine::Quaternion::identity(), distance, layerMask);
    highCenter = body->position() + up * (height * 0.5f);
    // Centre and half-height are equal, so this box spans from the position up to the position
    // plus the full height.
    highHalfExtents = engine::Vector3(radius, height * 0.5f, radius);
    // This cast is given no hit record, so hit still describes the low box's contact when the
    // normal is read below.
    const bool highHit =
        engine::Physics::BoxCast(highCenter, highHalfExtents, direction,
                                 engine::Quaternion::identity(), 2 * distance, layerMask);
    // Both boxes blocked: a wall to slide along; only the low one: a step to walk up.
    isBouncing = lowHit && highHit;
    if (isBouncing) {
        normal = hit.normal;
    }
}

} // namespace game
