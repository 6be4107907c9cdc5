#pragma once
// Effects that serve the player's weapons. WeaponEffects, on the player, keeps the rings of pooled
// shells and bullet marks and plays the arrow tracer; MuzzleFX makes a muzzle flash flicker;
// ShellEjection, on each pooled shell, spins it and hands it the player's velocity once.
//
// Pool objects are never destroyed, only deactivated and reused in ring order, so a shell handed
// out by GetShellObject stays valid until the ring comes round to it again.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class PlayerWeapons;
class Weapon;
class WorldRecenter;

class WeaponEffects : public engine::Behaviour {
    TESSERA_TYPE(WeaponEffects, engine::Behaviour)
public:
    engine::Ref<PlayerWeapons> PlayerWeaponsComponent; // found among weaponObj's children at start
    engine::Ref<Weapon> WeaponBehaviorComponent;       // the holder's active weapon at start
    engine::Ref<engine::GameObject> weaponObj;         // parent of the weapon holder
    float numberOfBulletDecals = 0;                    // size of the bullet-mark pool
    int numberOfShells = 0; // size of the shell pool; 0: no shell may be requested
    engine::Ref<engine::GameObject> shellPrefabRB; // pooled shell template
    // Per-surface impact effects; no operation of the game places them.
    engine::Ref<engine::GameObject> dirtImpact;
    engine::Ref<engine::GameObject> metalImpact;
    engine::Ref<engine::GameObject> woodImpact;
    engine::Ref<engine::GameObject> waterImpact;
    engine::Ref<engine::GameObject> glassImpact;
    engine::Ref<engine::GameObject> fleshImpact;
    engine::Ref<engine::GameObject> stoneImpact;
    engine::Ref<engine::GameObject> dirtImpactMelee;
    engine::Ref<engine::GameObject> metalImpactMelee;
    engine::Ref<engine::GameObject> woodImpactMelee;
    engine::Ref<engine::GameObject> stoneImpactMelee;
    engine::Ref<engine::GameObject> impactObj;
    engine::Ref<engine::ParticleSystem> tracerParticles;    // unused
    engine::Ref<engine::ParticleSystem> bubbleParticles;    // unused
    engine::Ref<engine::ParticleSystem> arrowParticles;     // the arrow tracer; none skips it
    std::vector<engine::Ref<engine::GameObject>> dirtMarks; // templates the mark pool draws from
    std::vector<engine::Ref<engine::GameObject>> metalMarks;
    std::vector<engine::Ref<engine::GameObject>> woodMarks;
    std::vector<engine::Ref<engine::GameObject>> glassMarks;
    std::vector<engine::Ref<engine::GameObject>> stoneMarks;
    std::vector<engine::Ref<engine::GameObject>> dirtMarksMelee;
    std::vector<engine::Ref<engine::GameObject>> metalMarksMelee;
    std::vector<engine::Ref<engine::GameObject>> woodMarksMelee;
    engine::Ref<engine::GameObject> markObj; // the template chosen for the last pooled mark
    std::vector<engine::Ref<engine::AudioClip>> defaultImpactSounds; // impact sounds: unused
    std::vector<engine::Ref<engine::AudioClip>> metalImpactSounds;
    std::vector<engine::Ref<engine::AudioClip>> woodImpactSounds;
    std::vector<engine::Ref<engine::AudioClip>> waterImpactSounds;
    std::vector<engine::Ref<engine::AudioClip>> glassImpactSounds;
    std::vector<engine::Ref<engine::AudioClip>> fleshImpactSounds;
    std::vector<engine::Ref<engine::AudioClip>> stoneImpactSounds;
    std::vector<engine::Ref<engine::AudioClip>> defaultImpactSoundsMelee;
    std::vector<engine::Ref<engine::AudioClip>> metalImpactSoundsMelee;
    std::vector<engine::Ref<engine::AudioClip>> woodImpactSoundsMelee;
    std::vector<engine::Ref<engine::AudioClip>> fleshImpactSoundsMelee;
    std::vector<engine::Ref<engine::AudioClip>> stoneImpactSoundsMelee;
    engine::Ref<engine::AudioClip> hitSound;                      // unused
    float hitVolumeAmt = 1;                                       // unused
    std::vector<engine::Ref<engine::GameObject>> bulletDecalList; // the bullet-mark pool
    int currentDecal = 0;                                         // its cursor
    std::vector<engine::Ref<engine::GameObject>> shellObjectList; // the shell pool
    int currentShell = 0;                   // its cursor; the caller of GetShellObject advances it
    engine::Ref<engine::Rigidbody> shellRB; // body of the last handed-out shell

    // Builds the pools under "BulletDecalPool" and "ShellObjectsPool".
    void Start() override;

    // The shell at currentShell (0 again once it reached the pool's count), with zero velocity
    // and identity rotation. Requires at least one pooled shell; empty Ref when there is none.
    engine::Ref<engine::GameObject> GetShellObject();
    // Plays the arrow tracer 0.5 ahead of the muzzle along direction, unless submerged.
    void ArrowTracers(engine::Vector3 direction, engine::Transform* MuzzleFlashTransform,
                      bool submerged);
    // No caller in the game; they do nothing.
    void ImpactEffects();
    void BulletMarks();
    engine::Ref<engine::GameObject> GetBulletDecal();
    void BulletTracers();
};

// On a muzzle flash: random scale and roll every frame while the game runs.
class MuzzleFX : public engine::Behaviour {
    TESSERA_TYPE(MuzzleFX, engine::Behaviour)
public:
    float scaleParam = 0.5f; // scale factor drawn in [scaleParam, 3 x scaleParam]
    engine::Vector3 scaleVector{1, 1, 1};
    float rotationSpeed = 0.5f; // roll drawn in [0, rotationSpeed x 90] degrees

    void Update() override;
};

// On each pooled shell. Its start-up runs at the shell's first activation only, and parentState is
// set only at creation, so a reused shell keeps the state it reached (no new torque, no second
// velocity hand-over).
class ShellEjection : public engine::Behaviour {
    TESSERA_TYPE(ShellEjection, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> FPSPlayerComponent;          // set by the weapon's "SpawnShell"
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent; // from the player at start
    engine::Ref<PlayerWeapons> PlayerWeaponsComponent;  // from the player at start
    engine::Ref<WorldRecenter> WorldRecenterComponent;  // from the player at start
    engine::Ref<Weapon> WeaponBehaviorComponent;        // the holder's active weapon: spin settings
    engine::Ref<engine::GameObject> playerObj;          // set by the weapon
    engine::Ref<engine::GameObject> gunObj;             // set by the weapon: the weapon's object
    engine::Ref<engine::Transform> lerpShell; // set by the weapon; follows the body smoothly
    engine::Vector3 tempPos;                  // smoothed position
    engine::Vector3 tempRot;                  // smoothed Euler angles, degrees
    bool rotated = false;                     // unused
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> playerObjTransform;
    engine::Ref<engine::Transform> FPSMainTransform;         // unused
    std::vector<engine::Ref<engine::AudioClip>> shellSounds; // tested on collision, never played
    bool parentState = true;                                 // the velocity hand-over is pending
    bool soundState = true;                                  // the collision test is pending
    float rotateAmt = 0.1f;     // lower bound of the first torque factor; 0.1 at start
    float shellRotateUp = 0;    // from the weapon at start, divided by (step x 100)
    float shellRotateSide = 0;  // from the weapon at start, divided by (step x 100)
    float shellRemovalTime = 0; // seconds; time + shellDuration at start, not used further
    int shellDuration = 0;      // seconds, from the weapon at start
    float startTime = 0;        // seconds, time at start

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
