#include "enemies/remove_body.h"

namespace game {

TESSERA_REFLECT(RemoveBody) {
    t.Field("startTime", &RemoveBody::startTime);
    t.Field("bodyStayTime", &RemoveBody::bodyStayTime);
    t.Field("GunPickup", &RemoveBody::GunPickup);
}

void RemoveBody::Start() {
    startTime = engine::Time::time();
}

void RemoveBody::FixedUpdate() {
    if (gameObject()->destroyPending() || startTime + bodyStayTime >= engine::Time::time()) {
        return;
    }
    // Only a gun that hangs below this body is let go; a template reference stays untouched.
    if (GunPickup && GunPickup->transform()->IsChildOf(*transform())) {
        GunPickup->transform()->SetParent(nullptr, true);
    }
    engine::Destroy(gameObject());
}

engine::GameObject* RemoveBody::GunPickupOf(const engine::GameObject& bodyTemplate) {
    const RemoveBody* body = bodyTemplate.GetComponent<RemoveBody>();
    return body && body->GunPickup ? body->GunPickup.get() : nullptr;
}

} // namespace game
