#pragma once
// One player weapon: a gun, a melee weapon, a bow or a thrown weapon. Every weapon the player owns
// is an instance under the weapon holder (PlayerWeapons); only the selected one is active.
//
// The frame update turns trigger input into Fire calls; Fire is the gate that decides whether a
// shot may leave and starts the "FireOneShot" routine, which casts each pellet and hands a hit to
// HitObject, the dispatch by the hit collider's physics layer. The physics step keeps readiness
// (the gun is lowered while sprinting), reloads, fire modes, clicks and barrel smoke. Every reload
// step runs as the routine "Reload", so a stop of that name ends a reload from anywhere.
//
// Fields keep the declaration order the content tools copy them in; do not reorder.

#include <string>
#include <vector>

#include "core/launch_controller.h"
#include "core/smooth_mouse_look.h"
#include "core/weapon_id.h"
#include "core/weapon_type.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "flow/horde_mode_manager.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PlayerWeapons;
class UIManager;
class WeaponAttachmentManager;
class WeaponEffects;
class WeaponStats;

class Weapon : public engine::Behaviour {
    TESSERA_TYPE(Weapon, engine::Behaviour)
public:
    // The numbers an upgrade changes. Stored as a plain record on each weapon object.
    struct Values {
        int damage = 0;
        float fireRate = 0; // seconds between shots
        float range = 0;    // cast length
        float fov = 0;      // zoomed field of view, degrees

        // Adds damage and range and shortens the interval; the field of view stays this one's.
        Values operator+(const Values& other) const;
        // The inverse of +: the field of view again stays this one's.
        Values operator-(const Values& other) const;

        static void Reflect(engine::TypeBuilder<Values>& t);
    };

    // --- Identity and ownership ---
    WeaponType type = WeaponType::None; // chooses the camera reload animation
    WeaponID id = WeaponID::Unarmed;    // its name is the banked-ammunition preference key
    bool startedWeapon = false;         // always owned from level start
    bool unlocked = false;              // owned by the player in this level
    engine::Ref<WeaponStats> stats;     // the upgrade table; may be empty
    engine::Ref<UIManager> managerUI;   // from the Locator at start
    engine::Ref<engine::GameObject> weaponDropObj; // pickup template thrown when dropped
    engine::Ref<engine::GameObject> cameraObj;     // not used by any operation
    engine::Ref<engine::Component> m_AmmoButton;   // EarnAmmoScript (economy): the refill button
    engine::Ref<LaunchController> launchController;
    // Carries the animations "Fire", "Reload", "Ready", "Neutral", "MeleeSwingLeft/Right".
    engine::Ref<engine::GameObject> weaponMesh;

    // --- Ammunition, damage and fire modes ---
    int ammo = 150;             // reserve bullets outside the clip
    int bulletsPerClip = 30;    // clip size
    int bulletsToReload = 50;   // per reload step; clamped to 0..bulletsPerClip at start. Equal to
                                // bulletsPerClip: a clip weapon; smaller: a shell weapon
    int maxAmmo = 999;          // upper bound of ammo at start (banked ammunition may exceed it)
    int force = 200;            // push given to loose rigid bodies that a pellet hits
    int headshotDamage = 300;   // damage of a recognised headshot
    bool canDoHeadShot = false; // layer-29 hits count as headshots
    int projectileCount = 1;    // pellets per shot; 0 or less casts nothing
    int hitCount = 0;           // pellets of the current shot that hit an object tagged "Flesh"
    bool fireModeSelectable = false;
    bool fireModeState = false; // the fire-mode key was released since the last change
    bool semiAuto = false;
    bool semiState = false; // trigger latch: one semi-automatic attempt per press
    bool burstFire = false;
    bool burstAndAuto = false;      // fire modes cycle semi -> burst -> automatic
    int burstShots = 3;             // shots per burst
    bool burstState = false;        // a burst is running
    int burstShotsFired = 0;        // shots of the running burst
    bool burstHold = false;         // one burst per press
    bool silentShots = false;       // read by the waypoint soldier's hearing
    bool fireableUnderwater = true; // may fire while the player holds breath
    bool waterFireState = false;    // latch of the underwater click
    bool unarmed = false;           // the empty-hands entry: never fires, never zooms
    float meleeSwingDelay = 0;      // seconds; not 0: a melee weapon, the hit is cast this late
    bool oneSided = false;          // melee swings always from the same side
    bool swingSide = false;         // side of the next swing (true: right)
    float shootStartTime = 0;       // seconds, time of the last shot; -1 after start

    // --- Collaborators, fetched at start and at every enable ---
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> mainCamTransform;
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    engine::Ref<PlayerWeapons> playerWeapons;
    engine::Ref<Ironsights> IronsightsComponent;
    engine::Ref<FPSPlayer> player;
    engine::Ref<InputControl> InputComponent;
    engine::Ref<SmoothMouseLook> MouseLookComponent;
    engine::Ref<WeaponEffects> WeaponEffectsComponent;

    // --- Presentation, read by the sights, sway and camera ---
    bool showAimingCrosshair = true;
    bool droppable = true;        // may be dropped (inventory rules)
    bool addsToTotalWeaps = true; // counts toward PlayerWeapons.totalWeapons
    bool dropWillDupe = false;    // the drop input leaves it alone
    engine::Vector3 weaponNormalPosition;
    engine::Vector3 weaponZoomPosition;
    engine::Vector3 weaponSprintPosition;
    bool canZoom = true;
    float zoomFOVScope = 55; // degrees
    float zoomFOV = 55;      // degrees
    float swayAmountUnzoomed = 1;
    float swayAmountZoomed = 1;
    bool PistolSprintAnim = false; // sprint animation "PistolSprinting" instead of "RifleSprinting"
    float sprintBobAmountX = 1;
    float sprintBobAmountY = 1;
    float walkBobAmountX = 1;
    float walkBobAmountY = 1;
    float proneBobAmountX = 1;
    float proneBobAmountY = 1;
    engine::Vector3 gunAnglesTarget; // local Euler angles, degrees
    engine::Vector3 gunAngles;       // smoothed toward gunAnglesTarget every frame
    engine::Vector3 gunAngleVel;     // velocity kept by that smoothing

    // --- Readiness and reload ---
    bool canShoot = true;         // readiness (Up), maintained every physics step
    bool shooting = false;        // set from a shot until 0.4 s later; blocks weapon switching
    bool sprintAnimState = false; // the weapon object's sprint animation is lowered
    bool sprintState = false;     // the weapon is Up and recoveryTime is stamped
    float recoveryTime = 0;       // seconds, last Down -> Up change
    float horizontal = 0;         // walker's inputX, copied every physics step
    float vertical = 0;           // walker's inputY, copied every physics step
    float fireAnimSpeed = 1;
    int bulletMask = 0; // layer bits that shots hit
    int liquidMask = 0; // bulletMask without layer 18, computed at start; for shots through water
    int bulletsNeeded = 0;          // reload bookkeeping
    int bulletsLeft = 0;            // bullets in the clip
    int bulletsReloaded = 0;        // bullets loaded by the running shell reload
    float reloadTime = 1.75f;       // seconds per reload step
    float reloadStartTime = 0;      // seconds, start of the running reload
    bool reloadState = false;       // not used by any operation
    bool sprintReloadState = false; // a reload may no longer be completed early by sprinting
    float reloadEndTime = 0;        // seconds, end of the last loaded step
    float reloadAnimSpeed = 1.15f;  // "Reload" of a clip weapon
    float shellRldAnimSpeed = 0.7f; // "Reload" per shell
    float readyAnimSpeed = 1;       // "Ready"
    float readyTime = 0.6f;         // seconds: no shot until startTime + readyTime
    float recoveryTimeAmt = 0;      // seconds after recoveryTime; 0.2 pistols, 0.4 others
    float startTime = 0;            // seconds, the weapon was last readied
    float reloadLastTime = 1.2f;    // seconds, closing animation after the last shell
    float reloadLastStartTime = 0;  // seconds, start of that closing animation
    bool lastReload = false;        // the closing animation plays; blocks firing
    bool cantFireState = false;     // latch of the empty click; set again on trigger release

    // --- Muzzle flash, light and smoke ---
    engine::Ref<engine::Transform> muzzleFlash; // quad whose material "_TintColor" alpha fades
    float muzzleFlashReduction = 6.5f;          // alpha lost per second
    engine::Color muzzleFlashColor{1, 1, 1, 0};
    engine::Ref<engine::GameObject> muzzleLightObj; // carries the muzzle Light
    float muzzleLightDelay = 0.1f;                  // seconds the light holds after a shot
    float muzzleLightReduction = 100;               // intensity lost per second afterwards
    bool useBarrelSmoke = true;
    int barrelSmokeShots = 0; // shots of a string that start barrel smoke
    engine::Ref<engine::ParticleSystem> barrelSmokeParticles;
    engine::Ref<engine::Transform> barrelSmokePos;
    int bulletsJustFired = 0; // shots of the current string; reset 0.75 s after the last shot
    bool emitBarrelSmoke = false;
    float barrelSmokeTime = 0; // seconds, start of the running barrel smoke
    engine::Ref<engine::ParticleSystem> muzzleSmokeParticles;
    engine::Color muzzleSmokeColor{1, 1, 1, 1};
    float muzzleSmokeAlpha = 0.25f; // alpha the smoke gets per shot

    // --- Spread and kick ---
    float shotSpread = 0;    // base spread, tangent units at distance 1
    float shotSpreadAmt = 0; // spread of the last pellet; shotSpread at start
    engine::Quaternion kickRotation = engine::Quaternion::identity(); // camera target of last kick
    float kickUp = 7;                                                 // degrees per shot
    float kickSide = 2;                                               // degrees per shot
    float kickUpAmt = 0;               // degrees in force for the last shot
    float kickSideAmt = 0;             // degrees in force for the last shot
    float kickBackAmtUnzoom = -0.025f; // gun push-back, read by the sights
    float kickBackAmtZoom = -0.0175f;
    bool useViewClimb = false; // shots also raise the look direction
    float viewClimbUp = 1;
    float viewClimbSide = 1;
    float viewClimbRight = 0.75f;
    bool useRecoilIncrease = false; // spread and view climb grow in long strings of fire
    int shotsBeforeRecoil = 4;      // shots of a string before growth starts
    float viewKickIncrease = 1.75f; // growth exponent divisor for view climb
    float aimDirRecoilIncrease = 2; // growth exponent divisor for spread

    // --- Shells ---
    engine::Ref<engine::GameObject> shellPrefabRB;   // shell template; no shell when empty
    engine::Ref<engine::GameObject> shellPrefabMesh; // not used by any operation
    engine::Vector3 shellEjectDirection; // last ejection direction, local, computed per shell
    engine::Ref<engine::Transform> shellEjectPosition;
    engine::Vector3 shellScale{1, 1, 1};
    float shellEjectDelay = 0; // seconds before a shell is placed
    float shellForce = 0.2f;   // ejection impulse
    float shellUp = 0.75f;
    float shellSide = 1;
    float shellForward = 0.1f;
    float shellRotateUp = 0.25f;   // spin factor read by ShellEjection
    float shellRotateSide = 0.25f; // spin factor read by ShellEjection
    int shellDuration = 5;         // seconds, read by ShellEjection

    // --- Bows, thrown weapons and the sniper special shot ---
    bool shootsArrows = false;                          // plays the arrow tracer for each pellet
    engine::Ref<engine::GameObject> heldProjectileMesh; // arrow or grenade in hand; hidden a while
    bool ThrowAnim = false; // thrown weapon: right swing animation, ray-cast hit without delay
    engine::Ref<engine::GameObject> projectileObj; // template of the special-shot bullet
    float projectileSpeed = 1; // distance the special-shot bullet moves per frame (not per second)
    engine::Ref<engine::GameObject> impactObj; // used only by ShowImpact
    float impactDuration = 0.5f;               // seconds, used only by ShowImpact

    // --- Sounds ---
    std::vector<engine::Ref<engine::AudioSource>> aSources; // the weapon holder's audio sources
    engine::Ref<engine::AudioSource> firefx;                // holder's first source: the shot sound
    engine::Ref<engine::AudioSource> otherfx; // holder's second source: every other sound
    engine::Ref<engine::AudioClip> fireSnd;
    engine::Ref<engine::AudioClip> reloadSnd;
    engine::Ref<engine::AudioClip> reloadLastSnd; // not used by any operation
    engine::Ref<engine::AudioClip> noammoSnd;
    engine::Ref<engine::AudioClip> readySnd;
    engine::Ref<engine::Sprite> mySprite;         // icon of the pause screen
    engine::Ref<engine::CapsuleCollider> capsule; // the player's; its radius sizes the melee cast
    Values _values; // damage, fire interval, range and zoom field of view in force
    // The weapon's attachments; empty skips the start-up step that initialises it and takes up
    // banked ammunition.
    engine::Ref<WeaponAttachmentManager> attachmentManager;
    engine::Ref<SmoothMouseLook> aimingSmoothmouseLook; // Ironsights' aiming look controller
    bool aiFire = false; // the test bot's fire request, treated as a held trigger
    engine::Ref<engine::GameObject> bulletCameraPrefab; // camera following the special shot
    engine::Ref<engine::GameObject> bulletCamera;       // created once from the template, reused
    // ABTest_HordeModeManager (flow): owner of the special-shot flag; the first in the scene.
    engine::Ref<ABTest_HordeModeManager> HordeScript;
    bool bulletTimeActive = false;                      // the game is held in bullet time
    float bulletTimeSpeed = 0.00001f;                   // time scale during bullet time
    bool disableOnce = true;                            // latch of the sniper zoom fix
    engine::Ref<engine::GameObject> pickupSniperEffect; // shown where a shot collected a pickup

    // --- Values and their properties ---
    const Values& values() const { return _values; }
    void SetValues(const Values& v) { _values = v; }
    int damage() const { return _values.damage; }
    float fireRate() const { return _values.fireRate; }
    float range() const { return _values.range; }
    float fov() const { return _values.fov; }
    // The C# properties `Stats` and `AttachmentManager`. Inside Weapon the name Stats means this
    // function: write game::Stats for the character-health component.
    const engine::Ref<WeaponStats>& Stats() const { return stats; }
    const engine::Ref<WeaponAttachmentManager>& AttachmentManager() const {
        return attachmentManager;
    }
    // _values = WeaponStats.GetValues(_values, attachmentManager) when stats is set; otherwise
    // nothing. Called once at start.
    void SetCurrentValues();
    // Sets id from the object's name (case-insensitive; the last matching WeaponID wins).
    // No caller in the game.
    void SetID();

    // --- Fire cycle ---
    // The shot gate; starts "FireOneShot" when a shot may leave.
    void Fire();
    // World direction of one pellet; not normalized. Draws two random numbers.
    engine::Vector3 SprayDirection();
    // Camera kick and view climb of one shot.
    void WeaponKick();
    // The hit dispatch by the layer of the hit collider's object.
    void HitObject(const engine::RaycastHit& hit, engine::Vector3 direction);
    // Starts the special-shot bullet flight toward `target` when projectileObj is set.
    void FireProjectile(engine::Vector3 target, engine::Vector3 direction);
    // Drives the time scale for bullet time; first thing in every physics step.
    void BulletTime();
    // Flash, light and smoke of one non-melee shot.
    void MuzzFlash();
    // Sniper-scene zoom fix; no caller in the game, a zoom control may be bound to it.
    void ZoomAimSniperFix();
    // No caller in the game: places an impactObj instance that removes itself after
    // impactDuration seconds.
    void ShowImpact(engine::Vector3 position);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // Fire-cycle state (weapon_fire.cpp).

    // Routines started by name (registered under these names).
    engine::Routine FireOneShot();       // "FireOneShot": one shot
    engine::Routine Reload();            // "Reload": one reload step; restarts itself per shell
    engine::Routine SpawnShell();        // "SpawnShell": one ejected shell
    engine::Routine DisableIronSights(); // "DisableIronSights": sights off after 1 s
    engine::Routine crosshairChange();   // "crosshairChange": hit crosshair for 0.3 s
    engine::Routine HideProjectile();    // "HideProjectile": hides heldProjectileMesh a while

    // Started by handle: the special-shot bullet flight, and ShowImpact's removal.
    engine::Routine ProjectileFlight(engine::Vector3 target, engine::Vector3 direction);
    engine::Routine SelfDestruct(engine::Ref<engine::GameObject> go, float duration);

    // InputControl.fireHold, the F key, or aiFire while waterFireState is clear.
    bool TriggerHeld() const;
    // The clip loads whole in one step (bulletsToReload equals bulletsPerClip).
    bool IsClipWeapon() const { return bulletsToReload == bulletsPerClip; }
    bool IsMelee() const { return meleeSwingDelay != 0; }

    // Trigger handling for this frame (weapon_fire.cpp); Update calls it after the reload request.
    void HandleFireInput();

    // The special-shot bullet in flight, kept so that disabling the weapon can end bullet time.
    engine::Ref<engine::GameObject> flyingBullet_;

    // Upkeep and reload state (weapon.cpp).
    // Real time of the next rewarded-refill request while clip and reserve stay empty; negative
    // asks at once (the next time the weapon runs dry).
    float nextRefillRequestTime_ = -1;
    bool missingCollaboratorsLogged_ = false; // the missing player/walker/sights line is logged
    bool emptyShellStepLogged_ = false;       // the bulletsToReload-below-1 line is logged

    // Start and enable: the player's components and the holder's audio sources.
    void FetchCollaborators();
    void FetchAudioSources();
    // The player, walker, sights and input exist; logs once when they do not.
    bool HasCollaborators();
    // Start step: attachments, upgraded values, then the ammunition banked under the id's name.
    void TakeUpAttachmentsAndBankedAmmo();

    // Frame steps.
    void RequestRefill();
    void FadeMuzzleFlashAndLight();
    void ApplyGunAngles();

    // Physics steps, in their order.
    void ShowAmmo();
    bool ReloadCancelWanted(bool triggerHeld) const;
    void CancelReload();
    void StartAutomaticReload();
    void UpdateReadiness(bool triggerHeld);
    void ReadyUp();
    void PutDown();
    void UpdateClicksAndFireMode(bool triggerHeld);
    void CycleFireMode();
    void UpdateBarrelSmoke(bool triggerHeld);
    void UpdateSprintPose();

    // Normalized time of the weapon object's sprint animation; 0 without one.
    float SprintAnimTime() const;
    // noammoSnd on otherfx at full volume, pitch 1: the empty click and the fire-mode click.
    void PlayClick();
    // The reload animation of the main camera for this weapon class.
    const char* CameraReloadAnimation() const;

    friend struct WeaponUpkeepProbe; // tests: the flight state that OnDisable ends
};

} // namespace game
