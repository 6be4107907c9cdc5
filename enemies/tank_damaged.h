#pragma once
// The tank's health: every hit is scaled by damageDealt and flashes the tank red; at 0 the state
// controller takes the tank into its death, which blacks it out and removes it.

#include "core/damage_receivers.h"
#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class TankDamaged : public engine::Behaviour, public TankDamageReceiver {
    TESSERA_TYPE(TankDamaged, engine::Behaviour)
public:
    float health = 0;               // set on the object
    float damageDealt = 0;          // set on the object: multiplier of every hit
    engine::RoutineHandle hitFlash; // the running red flash; not reflected (run-time only)
    engine::Ref<engine::MeshRenderer> tankRenderer;   // first mesh renderer of the tank, at start
    engine::Ref<engine::MeshRenderer> cannonRenderer; // first child of the turret's head
    engine::Ref<engine::MeshRenderer> barrelRenderer; // that child's first grandchild
    engine::Color OriginalColour;                     // the hull material's colour at start

    void Start() override;

    // Reached by the player's weapon through TankDamageReceiver.
    void ApplyDamage(int damage) override;
    // Blacks the tank out and removes it kRemoveDelay seconds later.
    void TankDisabled();
    float GetHealth() const { return health; }

    static constexpr float kFlashTime = 0.5f;   // s
    static constexpr float kRemoveDelay = 0.3f; // s

private:
    engine::Routine HitFlash();
    void Paint(const engine::Color& colour);
};

} // namespace game
