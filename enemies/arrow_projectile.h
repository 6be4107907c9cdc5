#pragma once
// A physical arrow shot by an enemy gun or by an NPC attacker: launched with one impulse toward
// its aim point, it turns along its flight, sticks in what it hits for a moment, hurts the player
// on contact and is gone after its life span in any case.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Rigidbody;
struct Collision;
} // namespace engine

namespace game {

class EnemyWeapon;
class FPSPlayer;
class NPCAttack;

class ArrowProjectile : public engine::Behaviour {
    TESSERA_TYPE(ArrowProjectile, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player;       // remembered player receiver
    float ShotForce = 1;                 // impulse per unit of distance to the aim point
    float LifeSpan = 5;                  // s, age at which the arrow is destroyed
    float StickTime = 0.75f;             // s an arrow that hit something else stays
    engine::Ref<engine::Rigidbody> Body; // the arrow's body; set on the object
    float offsety = 1;                   // start height above the shooter
    int Damage = 1;                      // damage to the player on a hit
    float T = 0;                         // s, age
    bool Hit = false;                    // the arrow has collided

    // Launch from an NPC attacker: aims 1.5 units above `target` along the shooter's up.
    void Fire(NPCAttack& shooter, int damage, engine::Vector3 target);
    // Launch from an enemy gun: aims at `target` itself.
    void Fire(EnemyWeapon& shooter, int damage, engine::Vector3 target);

    // Ages the arrow, destroys it at LifeSpan, turns it along its velocity while in flight.
    void Update() override;
    // The first collision outside the "NPCs" layer: sticks (and goes after StickTime) or hurts
    // the player and goes at once.
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // What both Fire overloads share: place the arrow one unit ahead of the shooter and offsety
    // above it, then push it toward aimPoint.
    void Launch(const engine::Transform& shooter, int damage, engine::Vector3 aimPoint);
    engine::Routine StickAndDestroy();
};

} // namespace game
