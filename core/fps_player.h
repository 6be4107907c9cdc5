#pragma once
// The player's vitals: hit points, damage, healing and regeneration, hunger and thirst, death and
// restart, the game's time scale (pause and bullet time), the zoom decision, the crosshair and
// the "tap" reticle, the use ray, the loot-mode triggers and the level clock.
//
// It shows what it does on the UI root (UIManager), the in-level HUD (UIGamePlay) and the HUD
// texts (UIInformationManager), and reads its time to beat from the level's TimeManager.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/ui/gui.h"
#include "flow/loot_mode.h"

namespace engine {
class AudioClip;
class Sprite;
class Texture2D;
} // namespace engine

namespace game {

class FPSRigidBodyWalker;
class Ironsights;
class InputControl;
class LaunchController;
class PlayerWeapons;
class SmoothMouseLook;
class UIGamePlay;
class UIManager;
class WeaponEffects;
class WorldRecenter;

class FPSPlayer : public engine::Behaviour {
    TESSERA_TYPE(FPSPlayer, engine::Behaviour)
public:
    // --- collaborators, fetched when it starts ---
    engine::Ref<LaunchController> launchController;     // from the Locator
    engine::Ref<UIManager> managerUI;                   // from the Locator
    engine::Ref<UIGamePlay> gamePlayUI;                 // from the Locator
    engine::Ref<engine::Transform> cameraTransform;     // the main camera's
    engine::Ref<Ironsights> IronsightsComponent;        // on this object
    engine::Ref<InputControl> InputComponent;           // on this object
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent; // on this object
    engine::Ref<WorldRecenter> WorldRecenterComponent;  // on this object
    engine::Ref<PlayerWeapons> weaponManager;           // on weaponObj
    engine::Ref<WeaponEffects> WeaponEffectsComponent;  // on weaponObj
    engine::Ref<SmoothMouseLook> MouseLookComponent;    // on the camera's parent

    // --- scene references ---
    // Objects whose components (their own and below) are switched off on restart.
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<engine::GameObject> weaponCameraObj;
    engine::Ref<engine::GameObject> weaponObj;        // the weapon holder
    engine::Ref<engine::GameObject> painFadeObj;      // the blood overlay image
    engine::Ref<engine::GameObject> levelLoadFadeObj; // template with a LevelLoadFade
    engine::Ref<engine::GameObject> hungerGuiObj;     // template with HungerText components
    engine::Ref<engine::GameObject> thirstGuiObj;     // template with ThirstText components
    engine::Ref<engine::GameObject> helpGuiObj;       // template with a HelpText
    // The instances made from the three templates above (empty until created).
    engine::Ref<engine::GameObject> hungerGuiObjInstance;
    engine::Ref<engine::GameObject> thirstGuiObjInstance;
    engine::Ref<engine::GameObject> helpGuiObjInstance;

    // --- tuning ---
    float hitPoints = 100;        // current health
    float maximumHitPoints = 200; // healing cap
    bool regenerateHealth = false;
    float maxRegenHealth = 100; // regeneration only below this
    float healthRegenDelay = 7; // s after the last damage before regeneration
    float healthRegenRate = 25; // hit points per second
    bool usePlayerHunger = false;
    float hungerInterval = 7; // s per hunger point
    float hungerPoints = 0;   // current hunger, counts up to maxHungerPoints
    float starveInterval = 3; // s between starvation ticks
    float starveAmt = -5;     // health change per starvation tick (through HealPlayer)
    bool usePlayerThirst = false;
    float thirstInterval = 7;    // s per thirst point
    float thirstPoints = 0;      // current thirst, counts up to maxThirstPoints
    float thirstDamInterval = 3; // s between thirst damage ticks
    float thirstDamAmt = -5;     // health change per thirst tick (through HealPlayer)
    bool allowBulletTime = true;
    bool showHelpText = true;         // create the help text at start
    float painScreenKickAmt = 0.016f; // damage kick fraction = damage / (this * 10)
    float bulletTimeSpeed = 0.15f;    // time scale in bullet time
    bool useSwapReticle = true;       // show the swap icon when a weapon would replace one
    bool crosshairEnabled = true;
    bool invencibilityActive = false;           // damage ignored
    bool bulletTimeActive = false;              // bullet time requested
    bool zoomed = false;                        // read by the weapon and the sights
    bool restarting = false;                    // set when the restart input fired
    ItemType _ItemType = ItemType::none;        // type of the loot spot touched last
    engine::Ref<engine::GameObject> triggerObj; // the loot spot touched last

    // --- scene data this component keeps but does not use ---
    engine::Ref<engine::AudioClip> painLittle, painBig, painDrown, gasp, catchBreath, die, dieDrown,
        jumpfx, enterBulletTimeFx, exitBulletTimeFx;
    engine::Color PainColor{0.221f, 0, 0, 0.44f};
    engine::Color painFadeColor;
    engine::Ref<engine::Texture2D> painTexture;
    int rayMask = 0; // layer bits

    // --- operations other code calls ---
    // Damage from every enemy, trap and explosion, less a third with the armour power-up. A hit
    // whose reduced damage is lethal opens the revive popup; below 1 hit point every hit is
    // ignored (no damage, no popup) until healed.
    void ApplyDamage(int damage);
    // hitPoints = min(maximumHitPoints, hitPoints + healAmt); negative amounts hurt.
    void HealPlayer(float healAmt);
    void UpdateHunger(float hungerAmt);
    void UpdateThirst(float thirstAmt);
    // (Re)starts the routine "resetInvencibility" with the count in seconds.
    void setInvencibilityTimer(int invencibilityTime);
    // Death: also reached by the message "Die". Fades out and reloads the level.
    void Die();
    // The same as Die; nothing calls it.
    void Respawn();
    void ReturnToStart();
    void ReenableCamera();
    void Enterbullettime();
    void Exitbullettime();
    // Bullet time for 0.5 s of game time (routine "SlowMo").
    engine::Routine SlowMo();
    // Clears bullet time and stops every routine of the player (clock, invincibility).
    void StopClock();
    int GetMinutes() const;
    int GetSeconds() const;
    int CountingDownMinutes() const;
    int CountingDownSeconds() const;
    // activeTap / activeLabel: tap icon and tap label shown; sprite: the icon's picture.
    void UISetTapElement(bool activeTap, bool activeLabel, engine::Sprite* sprite);
    // true: crosshair shown, tap reticle hidden; false: the reverse.
    void UpdateReticle(bool reticleType);
    void ShowSuccess();

    // --- small pure rules, shared with the tests ---
    // Hit points rounded to the nearest integer, halves to even.
    static int RoundHalfEven(float value);
    // The health text colour: red at 25 or less, yellow at 40 or less, white otherwise.
    static engine::Color HealthTextColor(float hitPoints);
    // The hunger/thirst overlay colour: own colour up to 65, yellow up to 85, red above.
    static engine::Color NeedTextColor(float points, const engine::Color& own);
    // A drawn kick angle pushed out of (-50, 50): 30 -> 50, -10 -> -50, 0 stays 0.
    static int KickAngle(int drawn);
    // The kick's slerp fraction: damage / (painScreenKickAmt * 10), / 3 when zoomed, in 0..0.15.
    static float KickFraction(int damage, float painScreenKickAmt, bool zoomed);
    // "m:ss" as the timer text shows it (":0" before seconds below 10).
    static std::string ClockText(int minutes, int seconds);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The invincibility countdown: count seconds with the shield text, then vulnerable again.
    engine::Routine resetInvencibility(int count);
    // The level clock, started when the player starts; ticks every second of game time.
    engine::Routine LevelClock();
    // Shows the health text and the bar (the health display rule).
    void ShowHealth();
    // Shows the blood overlay and restarts its fade.
    void ShowPain();
    // Creates a fade from levelLoadFadeObj and runs it (restart, death, level start).
    void Fade(const engine::Color& color, float fadeLength, bool fadeIn);
    // The damage kick: tips the camera away from the hit by a random angle.
    void KickCamera(int damage);
    // The per-frame and per-step stages, in the order Update / FixedUpdate run them.
    void UpdateTimeScale();
    void UpdateNeeds();
    void Restart();
    void UpdateZoom();
    void UpdateCrosshair();
    void UpdateUseRay();
    // The swap sprite when taking this usable object would replace a weapon, else the tap one.
    engine::Sprite* TapSpriteFor(engine::GameObject& usable);
    void SetCrosshairShown(bool shown);
    // Creates an overlay from its template and remembers its texts' own colours.
    template <class Text>
    engine::Ref<engine::GameObject> CreateNeedOverlay(const engine::Ref<engine::GameObject>& from,
                                                      std::vector<engine::Color>& ownColors);
    template <class Text>
    void ShowNeed(const engine::Ref<engine::GameObject>& overlay, float points,
                  const std::vector<engine::Color>& ownColors);
    UIManager* UI() const; // managerUI, or nullptr while it is missing

    float maxHungerPoints = 100; // hunger at which starving begins
    float maxThirstPoints = 100; // thirst at which thirst damage begins
    float zoomDelay = 0.4f;      // s; hold time separating a zoom tap from a zoom hold
    float zoomStart = -2;        // time the zoom input went down

    float timeLastDamaged = 0;
    float lastHungerTime = 0;
    float lastStarveTime = 0;
    float lastThirstTime = 0;
    float lastThirstDamTime = 0;
    float pausedTime = 1;     // the time scale in force before pausing
    bool zoomBtnState = true; // false while a zoom is on whose end zoomStopTime has yet to take
    float zoomStopTime = 0;   // when the zoom last ended
    bool zoomStartState = false;
    float zoomEnd = 0;
    bool zoomEndState = false;
    bool crosshairVisibleState = true;
    bool crosshairTextureState = false;                   // true while the tap reticle shows
    bool pickUpBtnState = true;                           // the use input was up in the last step
    int m_CurrentMinutes = 0, m_CurrentSeconds = 0;       // elapsed level time
    int countingDownMinutes = 0, countingDownSeconds = 0; // time left to beat
    engine::GUIStyle GameStyle;
    engine::GUIStyle m_BackgroundGUI;
    bool starveDialogOpen = false;              // the starvation dialog is drawn in OnGUI while set
    std::vector<engine::Color> hungerOwnColors; // textColor of each HungerText of the overlay
    std::vector<engine::Color> thirstOwnColors; // textColor of each ThirstText of the overlay
};

} // namespace game
