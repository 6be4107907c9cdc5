#include "core/forward_collision.h"

#include "core/movement.h"
#include "core/touch_controls.h"
#include "engine/physics/collider.h"

namespace game {

void ForwardCollision::Reflect(engine::TypeBuilder<ForwardCollision>& t) {
    t.Field("wallHeight", &ForwardCollision::wallHeight);
    t.Field("wallDistance", &ForwardCollision::wallDistance);
    t.Field("stepHeight", &ForwardCollision::stepHeight);
    t.Field("stepDistance", &ForwardCollision::stepDistance);
    t.Field("stepOffset", &ForwardCollision::stepOffset);
    t.Field("layerMask", &ForwardCollision::layerMask);
}

void ForwardCollision::Set(engine::Transform& /*transform*/, engine::CapsuleCollider& /*capsule*/) {
}

void ForwardCollision::Update() {}

} // namespace game
