#pragma once
// The waypoint soldier's gun. The message "Fire" from the soldier's shoot routine starts a
// burst, which the gun finishes on its own, one shot per fire interval: an instant ray at the
// place the soldier last saw the player (scattered), or an arrow when an arrow template is set.
// Hits reach their receiver by the hit object's layer.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioClip;
class Collider;
class Renderer;
} // namespace engine

namespace game {

class AI;
class AppleFall;
class BreakableObject;
class CharacterDamage;
class ExplosiveObject;
class FPSPlayer;
class LeanColliderDamage;
class MineExplosion;

class NPCAttack : public engine::Behaviour {
    TESSERA_TYPE(NPCAttack, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player;                      // first player receiver found; kept
    engine::Ref<LeanColliderDamage> leanColliderDamage; // first lean receiver found; kept
    // Receivers of the latest hit of each kind.
    engine::Ref<CharacterDamage> characterDamage;
    engine::Ref<AppleFall> appleFall;
    engine::Ref<BreakableObject> breakableObject;
    engine::Ref<ExplosiveObject> explosiveObject;
    engine::Ref<MineExplosion> mineExplosion;
    engine::Ref<AI> AIComponent;                // own, at start
    engine::Ref<engine::Transform> myTransform; // own, at start
    float range = 100;                          // ray length
    float inaccuracy = 0.5f;                    // scatter bound per axis
    float fireRate = 0.097f;                    // s between the shots of a burst
    int burstShots = 0;                         // shots per burst before the random extra
    int randomShots = 0;                        // exclusive bound of the random extra shots
    float force = 20;                           // push factor for hit bodies
    float damage = 10;                          // base damage; x the difficulty factor at start
    float damageAmt = 0;                        // damage of the current shot
    int bulletsPerClip = 50;                    // initial bulletsLeft
    int ammo = 150;                             // carried; nothing uses it
    float reloadTime = 1.75f;                   // s; carried; nothing uses it
    float flashTime = 0.02f;                    // s the muzzle flash shows
    bool doneShooting = true;                   // no burst in progress
    int shotsFired = 0;                         // shots of the current burst
    int randShotsAmt = 0;                       // random extra shots of the current burst
    bool randBurstState = false;                // the extra has been drawn for this burst
    bool shooting = false;                      // a shot went out and the interval has not passed
    bool reloading = false;                     // blocks firing; nothing sets it
    bool mFlashState = false;                   // the flash should show
    engine::Ref<engine::Renderer> muzzleFlash;  // set on the object
    engine::Ref<engine::GameObject> ArrowObj;   // arrow template; when set, shots are arrows
    engine::Ref<engine::AudioClip> firesnd;     // shot sound; set on the object
    float fireSndRandPitch = 0.86f;             // lowest shot pitch; the highest is 1
    engine::Ref<engine::AudioClip> reloadsnd;   // carried; nothing plays it
    engine::Ref<engine::AudioClip> noammosnd;   // carried; nothing plays it
    int bulletsLeft = 0;        // bulletsPerClip at start; fires while not 0; never lowered
    float shootStartTime = 0;   // game time of the last shot; -2 x fireRate at start
    float shootElapsedTime = 0; // s since the last shot, updated every frame

    void Start() override;
    // Burst continuation.
    void Update() override;
    // Muzzle flash.
    void LateUpdate() override;

    // Starts a burst (the message "Fire") and carries it on.
    void Fire();
    void FireOneShot();
    // Hit handlers, each given the hit collider.
    void HandleEnemyDamage(engine::Collider& hit);     // layer 13
    void HandleAppleDamage(engine::Collider& hit);     // layer 9
    void HandleBreakableObject(engine::Collider& hit); // layer 19
    void HandlePlayerDamage(engine::Collider& hit);    // layers 11 and 20
    int GetBulletsLeft() const { return bulletsLeft; }
    // damage x current / previous difficulty; the message "RecalculateDifficulty".
    void RecalculateDifficulty();

private:
    // Shot sound on the object's enabled audio source.
    void PlayShotSound();
    void LaunchArrow(engine::Vector3 aimPoint);
};

} // namespace game
