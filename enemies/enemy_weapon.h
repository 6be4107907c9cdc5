#pragma once
// The soldier's gun. The attack routine calls Fire once; the gun then finishes the burst on its
// own, one shot per fire interval. A shot is a physical arrow when an arrow template is set,
// otherwise an instant line test to a scattered point at the player; hits reach the player or,
// by the hit object's layer, the props and characters there.

#include "core/ranges.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class ParticleSystem;
class Renderer;
} // namespace engine

namespace game {

class AppleFall;
class BreakableObject;
class Enemy;
class ExplosiveObject;
class FPSPlayer;
class LeanColliderDamage;
class MineExplosion;

class BaseEnemyWeapon : public engine::Behaviour {
    TESSERA_TYPE(BaseEnemyWeapon, engine::Behaviour)
public:
    // Mirrored by the weapon proxy under "properties".
    struct Properties {
        int burstShots = 0;                 // shots per burst before the random extra
        int randomShots = 0;                // exclusive upper bound of the random extra shots
        int maxBullets = 50;                // initial bullets
        float range = 100;                  // carried; the shot does not use it
        float fireRate = 0.097f;            // s between the shots of a burst
        float force = 20;                   // carried; the shot does not use it
        float damage = 10;                  // base damage of a shot
        float flashTime = 0.02f;            // s the muzzle flash shows after a shot
        FloatRange inaccuracy{-0.5f, 0.5f}; // scatter added to each axis of the aim point

        friend bool operator==(const Properties&, const Properties&) = default;
        static void Reflect(engine::TypeBuilder<Properties>& t);
    };

    struct Audio {
        float fireMinPitch = 0.86f; // lowest random pitch of a shot; the highest is 1
        engine::Ref<engine::AudioSource> source;
        engine::Ref<engine::AudioClip> fireClip;

        // The source's; false, 1, 1 and null without a source (setters then do nothing).
        bool enabled() const;
        void SetEnabled(bool value);
        float pitch() const;
        void SetPitch(float value);
        float volume() const;
        void SetVolume(float value);
        engine::AudioClip* clip() const;
        void SetClip(engine::AudioClip* value);

        // Puts fireClip on the source at a random pitch in [fireMinPitch, 1] and plays it once
        // at volume scale 0.9 / the source's volume. Nothing without fireClip; a source at
        // volume 0 gets the clip and pitch but plays nothing.
        void PlayFire();

        friend bool operator==(const Audio& a, const Audio& b);
        static void Reflect(engine::TypeBuilder<Audio>& t);
    };

    // A value record, set on the object.
    struct Dependencies {
        engine::Ref<engine::GameObject> arrow;     // arrow template; when set, shots are arrows
        engine::Ref<Enemy> enemy;                  // the owner; its target is aimed at
        engine::Ref<engine::Renderer> muzzleFlash; // shown briefly after a shot
        engine::Ref<engine::ParticleSystem> particleEmitter; // impact particles (EmmitParticles)

        friend bool operator==(const Dependencies& a, const Dependencies& b);
        static void Reflect(engine::TypeBuilder<Dependencies>& t);
    };

    int bullets = 0;          // maxBullets at start; the gun fires only while not 0; never lowered
    int shotsFired = 0;       // shots that hit something in the current burst
    int randShotsAmt = 0;     // random extra shots of the current burst
    bool shooting = false;    // a shot went out and the fire interval has not passed
    bool reloading = false;   // blocks firing; nothing sets it
    bool mFlashState = false; // a shot asks the muzzle flash to show
    bool finishShooting = true;    // no burst in progress
    bool randBurstState = false;   // randShotsAmt has been drawn for this burst
    float fireTimer = 0;           // s since the last shot, updated every frame
    float fireCoolDown = 0;        // game time of the last shot; -2 x fireRate at start
    float currentDamage = 0;       // damage x difficulty factor, fixed at start
    float damageResult = 0;        // damage of the current shot
    engine::Ref<FPSPlayer> player; // first player receiver found; kept
    engine::Ref<LeanColliderDamage> leanColliderDamage; // first lean receiver found; kept
    // Receivers of the latest hit of each kind. characterDamage holds the CharacterDamage
    // component found on layer 13 (reached through core's CharacterDamageReceiver).
    engine::Ref<engine::Component> characterDamage;
    engine::Ref<AppleFall> appleFall;
    engine::Ref<BreakableObject> breakableObject;
    engine::Ref<ExplosiveObject> explosiveObject;
    engine::Ref<MineExplosion> mineExplosion;
    Properties properties;
    Audio audio;
    Dependencies dependencies; // set on the object

    // ---- properties
    engine::Vector3 position() const; // own
    int burstShots() const { return properties.burstShots; }
    int randomShots() const { return properties.randomShots; }
    int maxBullets() const { return properties.maxBullets; }
    float range() const { return properties.range; }
    float fireRate() const { return properties.fireRate; }
    float force() const { return properties.force; }
    float flashTime() const { return properties.flashTime; }
    const FloatRange& inaccuracy() const { return properties.inaccuracy; }
    const engine::Ref<Enemy>& enemy() const { return dependencies.enemy; }
    const engine::Ref<engine::Renderer>& muzzleFlash() const { return dependencies.muzzleFlash; }
    const engine::Ref<engine::GameObject>& arrow() const { return dependencies.arrow; }
    const engine::Ref<engine::ParticleSystem>& particleEmitter() const {
        return dependencies.particleEmitter;
    }
    float damage() const { return properties.damage; }
    void SetDamage(float value) { properties.damage = value; }
};

class EnemyWeapon : public BaseEnemyWeapon {
    TESSERA_TYPE(EnemyWeapon, BaseEnemyWeapon)
public:
    float offsety = 1; // height of the arrow start above the gun

    // bullets, the first-shot cool-down and currentDamage (difficulty from the
    // DynamicDifficultyManager).
    void Start() override;
    // Burst continuation.
    void Update() override;
    // Muzzle flash.
    void LateUpdate() override;

    // Starts a burst; called by the enemy's attack routine and by the burst continuation.
    void Fire();
    // One shot: damage roll, scattered aim point, arrow or line test, sound and flash on success.
    void FireOneShot();
    // Line test from the enemy's eye point; true when a collider was hit.
    bool RaycastShot(engine::Vector3 to);
    // Launches one arrow toward `to`; false (and the instance removed again) when the template
    // carries no ArrowProjectile.
    bool FireArrow(engine::Vector3 to);
    // Audio.PlayFire when the source exists and is enabled.
    void PlayAudio();

    // Hit handlers, each given the hit collider.
    void HandlePlayerDamage(engine::Collider& hit);    // layers 11 and 20
    void HandleEnemyDamage(engine::Collider& hit);     // layer 13
    void HandleAppleDamage(engine::Collider& hit);     // layer 9
    void HandleBreakableObject(engine::Collider& hit); // layer 19

    // No caller: counts a shot and asks for the flash.
    void RemoveAmmo();
    // No caller: moves the emitter to `at`, turns it from world up to `normal` and plays it;
    // nothing for layers 11, 13 and 20 or without an emitter.
    void EmmitParticles(engine::Vector3 at, engine::Vector3 normal, int layer);
};

} // namespace game
