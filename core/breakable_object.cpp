#include "core/breakable_object.h"

#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(BreakableObject) {
    t.Field("hitPoints", &BreakableObject::hitPoints);
    t.Field("broken", &BreakableObject::broken);
    t.Field("myTransform", &BreakableObject::myTransform);
    t.Operation("ApplyDamage", &BreakableObject::ApplyDamage);
}

TESSERA_REFLECT(BreakableObjectNew) {
    t.Field("hitPoints", &BreakableObjectNew::hitPoints);
    t.Field("breakParticles", &BreakableObjectNew::breakParticles);
    t.Field("broken", &BreakableObjectNew::broken);
    t.Field("time", &BreakableObjectNew::time);
    t.Field("myTransform", &BreakableObjectNew::myTransform);
    t.Operation("ApplyDamage", &BreakableObjectNew::ApplyDamage);
}

TESSERA_REFLECT(AppleFall) {
    t.Field("myTransform", &AppleFall::myTransform);
    t.Operation("ApplyDamage", &AppleFall::ApplyDamage);
}

// --- stubs: the behaviour is written against these declarations ---

void BreakableObject::ApplyDamage(float /*damage*/) {}

void BreakableObjectNew::ApplyDamage(float /*damage*/) {}
void BreakableObjectNew::Update() {}

void AppleFall::ApplyDamage(float /*damage*/) {}
void AppleFall::Start() {}
void AppleFall::OnCollisionEnter(const engine::Collision& /*collision*/) {}
void AppleFall::Fall() {}

} // namespace game
