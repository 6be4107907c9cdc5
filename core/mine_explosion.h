#pragma once
// Ground mines. One mine carries this component twice: on the mine body, and on a child trigger
// sphere with isRadiusCollider set. Stepping on the trigger (an object on layer 9, 11, 13 or 19)
// beeps, waits damageDelay, then explodes and deals its damage at once; a shot or blast on the
// body (ApplyDamage) explodes at once and deals the damage damageDelay later. Damage is flat,
// explosionDamage to everything within 1.5 x radius that has a clear line to the mine, by
// layer: 9 AppleFall, 11 the FPSPlayer (as an integer), 13 the legacy CharacterDamage (enemies
// that only carry Stats take no mine damage), 19 BreakableObject, ExplosiveObject and
// MineExplosion. The body is destroyed when the explosion sound has ended.
//
// For 0.3 s (scaled by the time scale) after each world recentering the trigger does not fire,
// so that shifting the world under a mine does not set it off.

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace game {

class AppleFall;
class BreakableObject;
class ExplosiveObject;
class FPSPlayer;
class WorldRecenter;

class MineExplosion : public engine::Behaviour {
    TESSERA_TYPE(MineExplosion, engine::Behaviour)
public:
    // The receivers found last; `player`, once found, is reused.
    engine::Ref<FPSPlayer> player;
    // The legacy NPC health CharacterDamage (enemies folder), used through the
    // CharacterDamageReceiver interface of core/damage_receivers.h.
    engine::Ref<engine::Component> characterDamage;
    engine::Ref<AppleFall> appleFall;
    engine::Ref<BreakableObject> breakableObject;
    engine::Ref<ExplosiveObject> explosiveObject;
    engine::Ref<MineExplosion> mineExplosion;
    float explosionDamage = 200; // flat, to everything reached
    // Seconds from beep to blast when stepped on, from blast to damage when shot.
    float damageDelay = 0.2f;
    float blastForce = 15; // impulse per unit of mass
    // Effect children; only positions are computed from it.
    engine::Ref<engine::Transform> explosionEffect;
    engine::Ref<engine::AudioClip> explosionFX;
    engine::Ref<engine::AudioClip> beepFx; // warning beep when stepped on
    // The child trigger sphere's radius, taken by the body at start; damage reaches 1.5 x this.
    float radius = 0;
    bool isRadiusCollider = false; // this instance is the child trigger
    int blastMask = 0;             // layer bits the blast reaches
    int initPosMask = 0;           // layer bits of the ground the body settles on at start
    engine::Ref<engine::Transform> myTransform; // own transform
    bool audioPlayed = false;                   // the explosion sound has started
    bool triggered = false;                     // stepped on (as opposed to shot)
    bool detonated = false;                     // latched on both instances of the mine
    bool inPosition = false;                    // not used
    engine::RaycastHit hit;                     // last line-of-sight hit
    engine::RaycastHit hitInit;                 // the ground hit at start
    engine::Vector3 explodePos;                 // not used further
    // The player's world recentering (from the main camera's CameraKick), for the grace period.
    engine::Ref<WorldRecenter> WorldRecenterComponent;

    // A shot, blast or other mine on the body: detonates at once (not for the trigger child or
    // a detonated mine). The amount is not used.
    void ApplyDamage(float damage);

    void Start() override;
    // Body: once the explosion sound has stopped, destroys the mine.
    void FixedUpdate() override;
    // Trigger child: something stepped on the mine.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Started by name on the body: beep, wait and blast when triggered; blast, wait and damage
    // when shot.
    engine::Routine Detonate();
    // Mesh off and the explosion sound.
    void Blow();
    // The flat damage and push to everything in sight within 1.5 x radius.
    void DealDamage();
    // This mine's MineExplosion one level up, for the trigger child; nullptr when there is none.
    MineExplosion* ParentMine() const;

    // The damage has been dealt: the body waits for it as well as for the sound before it goes,
    // so a short or missing sound cannot remove a shot mine before its delayed damage.
    bool damageDealt = false;
};

} // namespace game
