#pragma once
// The box the player's shots hit on the NPC helicopter. The weapons hurt a vehicle through a
// collider on the head layer whose object's name contains "Tank", while the helicopter itself
// must be named "NPC-Helicopter" (its bullets find their pool by that name); so the box sits on
// a child of its own and hands every hit to the helicopter's health.

#include "core/damage_receivers.h"
#include "engine/core/core.h"

namespace game {

class HelicopterDamage;

class HelicopterHitBox : public engine::Behaviour, public HelicopterDamageReceiver {
    TESSERA_TYPE(HelicopterHitBox, engine::Behaviour)
public:
    // The helicopter's health; when unset at start, the one on a parent object.
    engine::Ref<HelicopterDamage> helicopterDamage;

    void Start() override;
    void ApplyDamage(int damage) override;
};

} // namespace game
