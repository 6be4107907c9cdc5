#pragma once
// On dead-body templates: the body goes after a fixed time, leaving its gun in the world. The
// template's GunPickup is also the gun that an NPC's death drops.

#include "engine/core/core.h"

namespace game {

class RemoveBody : public engine::Behaviour {
    TESSERA_TYPE(RemoveBody, engine::Behaviour)
public:
    float startTime = 0;     // game time at start
    float bodyStayTime = 15; // s the body stays
    // The gun pickup template (on a body template), or the child gun of a body instance.
    engine::Ref<engine::GameObject> GunPickup;

    void Start() override;
    // Once the stay time has passed: the gun is detached and the body destroyed.
    void FixedUpdate() override;

    // The GunPickup of a body template's RemoveBody; nullptr without either. What a ground
    // enemy's death drops.
    static engine::GameObject* GunPickupOf(const engine::GameObject& bodyTemplate);
};

} // namespace game
