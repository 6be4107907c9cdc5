#pragma once
// Explosive barrels. A barrel detonates once, through the death of its Stats health, through
// Explode (exploding enemies, the spider bot, timed bombs) or in a chain reaction (another blast
// on layer 19 calls Damage). After damageDelay the blast hides the barrel, plays its sound and
// damages what it sees within `radius`, falling off linearly from explosionDamage at the centre
// to 0 at the edge; the barrel is destroyed when the sound has ended.
//
// Receivers by the layer of each collider reached: 9 AppleFall, 11 the FPSPlayer (damage
// truncated to an integer), 13 Stats, 19 BreakableObject, the barrel kind of this blast and
// MineExplosion. The receivers of layers 9, 13 and 19 are looked up on whatever the line-of-sight
// ray hits first, so something standing in between takes that damage when it can.
//
// ExplosiveObject and ExplosiveObjectNew are separate types with the same fields (content tools
// tell the layouts apart by their exact types): the variant also activates its explosion effect
// object, and its layer-19 blast reaches ExplosiveObjectNew barrels instead of ExplosiveObject.

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace game {

class AppleFall;
class BreakableObject;
class FPSPlayer;
class MineExplosion;
class Stats;

class ExplosiveObject : public engine::Behaviour {
    TESSERA_TYPE(ExplosiveObject, engine::Behaviour)
public:
    // The receivers found last by the blast; `player`, once found, is reused.
    engine::Ref<FPSPlayer> player;
    engine::Ref<Stats> characterDamage; // an enemy's health (layer 13)
    engine::Ref<AppleFall> appleFall;
    engine::Ref<BreakableObject> breakableObject;
    engine::Ref<ExplosiveObject> explosiveObject;
    engine::Ref<MineExplosion> mineExplosion;
    engine::Ref<engine::Collider> collider; // own; taken and enabled at start, off once detonated
    // The barrel's health; its death detonates the barrel. Without it Damage is ignored.
    engine::Ref<Stats> stats;
    float explosionDamage = 200;                    // at the centre
    float damageDelay = 0.2f;                       // seconds from detonation to blast
    float explosionDamageAmt = 0;                   // damage for the collider being processed
    float blastForce = 15;                          // impulse per unit of mass
    engine::Ref<engine::Transform> explosionEffect; // kept; this kind does nothing with it
    float explosionHeight = 0.4f;                   // not used
    float shockwaveHeight = 0.45f;                  // not used
    float radius = 7;                               // blast radius in metres
    int blastMask = 0;                              // layer bits the blast reaches
    engine::Ref<engine::Transform> myTransform;
    bool detonated = false;   // latched at detonation
    bool audioPlayed = false; // the explosion sound has started
    engine::RaycastHit hit;   // last line-of-sight hit

    // Forwards to stats.Damage(damage, zero, zero); also the message "Damage" with one number.
    void Damage(float damage);
    // Detonates unless detonated already, whatever the health.
    void Explode();
    // Listener of stats' onNoMoreHealth: detonates when not detonated and stats is dead.
    void Dead();

    void Start() override;
    // Once the explosion sound has stopped, destroys the barrel.
    void Update() override;
    // Takes Dead out of stats' onNoMoreHealth, which may outlive this component.
    void OnDestroy() override;

private:
    // Waits damageDelay, then the blast: renderers off, sound, damage and push, renderers off.
    engine::Routine Blast();

    int deadListener = 0; // id of Dead in stats' onNoMoreHealth; 0 when not subscribed
    // The blast routine has been started. Start clears `detonated` (scene data) but not this, so
    // a Start that comes after an early Explode cannot re-arm the barrel for a second blast.
    bool blastStarted = false;
};

class ExplosiveObjectNew : public engine::Behaviour {
    TESSERA_TYPE(ExplosiveObjectNew, engine::Behaviour)
public:
    // The receivers found last by the blast; `player`, once found, is reused.
    engine::Ref<FPSPlayer> player;
    engine::Ref<Stats> characterDamage; // an enemy's health (layer 13)
    engine::Ref<AppleFall> appleFall;
    engine::Ref<BreakableObject> breakableObject;
    engine::Ref<ExplosiveObjectNew> explosiveObject;
    engine::Ref<MineExplosion> mineExplosion;
    engine::Ref<engine::Collider> collider; // own; taken and enabled at start, off once detonated
    // The barrel's health; its death detonates the barrel. Without it Damage is ignored.
    engine::Ref<Stats> stats;
    float explosionDamage = 200;                     // at the centre
    float damageDelay = 0.2f;                        // seconds from detonation to blast
    float explosionDamageAmt = 0;                    // damage for the collider being processed
    float blastForce = 15;                           // impulse per unit of mass
    engine::Ref<engine::GameObject> explosionEffect; // activated by the blast
    float explosionHeight = 0.4f;                    // not used
    float shockwaveHeight = 0.45f;                   // not used
    float radius = 7;                                // blast radius in metres
    int blastMask = 0;                               // layer bits the blast reaches
    engine::Ref<engine::Transform> myTransform;
    bool detonated = false;   // latched at detonation
    bool audioPlayed = false; // the explosion sound has started
    engine::RaycastHit hit;   // last line-of-sight hit

    // Forwards to stats.Damage(damage, zero, zero); also the message "Damage" with one number.
    void Damage(float damage);
    // Detonates unless detonated already, whatever the health.
    void Explode();
    // Listener of stats' onNoMoreHealth: detonates when not detonated and stats is dead.
    void Dead();

    void Start() override;
    // Once the explosion sound has stopped, destroys the barrel.
    void Update() override;
    // Takes Dead out of stats' onNoMoreHealth, which may outlive this component.
    void OnDestroy() override;

private:
    // Waits damageDelay, then the blast: effect on, renderers off, sound, damage and push,
    // renderers off.
    engine::Routine Blast();

    int deadListener = 0; // id of Dead in stats' onNoMoreHealth; 0 when not subscribed
    // The blast routine has been started. Start clears `detonated` (scene data) but not this, so
    // a Start that comes after an early Explode cannot re-arm the barrel for a second blast.
    bool blastStarted = false;
};

} // namespace game
