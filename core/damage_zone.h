#pragma once
// Hazard volumes. A DamageZone hurts whatever enters it once per entry: the player, and on the
// enemy layer (13) helicopters and enemies with health. An InstantDeathCollider kills the player
// outright and removes any other object that falls into it.

#include "engine/core/core.h"

namespace engine {
class Collider;
} // namespace engine

namespace game {

class FPSPlayer;

class DamageZone : public engine::Behaviour {
    TESSERA_TYPE(DamageZone, engine::Behaviour)
public:
    float damage = 1; // per entry; the player takes it truncated toward zero

    void Start() override; // takes the player from the Locator
    // "Player": FPSPlayer.ApplyDamage. Layer 13: a "Helicopter" through its
    // HelicopterHitReceiver (logs "Helicopter taking damage"), anything else through its Stats.
    // A target without the expected component takes nothing.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<FPSPlayer> player;
};

class InstantDeathCollider : public engine::Behaviour {
    TESSERA_TYPE(InstantDeathCollider, engine::Behaviour)
public:
    // "Player": ApplyDamage(maximumHitPoints + 1). Any other object: destroys the object of the
    // collider's rigid body when it has one, else the collider's object.
    void OnTriggerEnter(engine::Collider& other) override;
    // The editor-time set-up: on an object without a collider, adds a box collider set as a
    // trigger. Called by the content tools when they attach the component, not in play.
    void Reset();
};

} // namespace game
