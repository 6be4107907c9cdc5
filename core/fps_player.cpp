/*
 * Keeps the player's health, hunger and thirst, and drives time scale, zoom, crosshair, use key
 * and level clock from the input and the neighbouring components. Start looks these components up
 * and sets the level's opening state; they are tested before use, so a missing one only switches
 * off its own part. Update handles time scale, regeneration and needs, while FixedUpdate handles
 * restart, zoom, crosshair and the use ray. Hits come in through ApplyDamage, whereas hunger and
 * thirst take their health through HealPlayer. The clock, the invulnerability countdown and the
 * short slow motion are coroutines registered by name.
 */
#include "core/fps_player.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/camera_kick.h"
#include "core/data.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/launch_controller.h"
#include "core/legacy_texts.h"
#include "core/level_load_fade.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/scene_management.h"
#include "core/smooth_mouse_look.h"
#include "core/weapon.h"
#include "core/weapon_effects.h"
#include "core/weapon_pickup.h"
#include "core/world_recenter.h"
#include "economy/power_up.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/window/screen.h"
#include "flow/hud_effects.h"
#include "flow/time_manager.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(FPSPlayer) {
    t.Field("launchController", &FPSPlayer::launchController);
    t.Field("managerUI", &FPSPlayer::managerUI);
    t.Field("gamePlayUI", &FPSPlayer::gamePlayUI);
    t.Field("cameraTransform", &FPSPlayer::cameraTransform);
    t.Field("IronsightsComponent", &FPSPlayer::IronsightsComponent);
    t.Field("InputComponent", &FPSPlayer::InputComponent);
    t.Field("FPSWalkerComponent", &FPSPlayer::FPSWalkerComponent);
    t.Field("WorldRecenterComponent", &FPSPlayer::WorldRecenterComponent);
    t.Field("weaponManager", &FPSPlayer::weaponManager);
    t.Field("WeaponEffectsComponent", &FPSPlayer::WeaponEffectsComponent);
    t.Field("MouseLookComponent", &FPSPlayer::MouseLookComponent);
    t.Field("children", &FPSPlayer::children);
    t.Field("weaponCameraObj", &FPSPlayer::weaponCameraObj);
    t.Field("weaponObj", &FPSPlayer::weaponObj);
    t.Field("painFadeObj", &FPSPlayer::painFadeObj);
    t.Field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj);
    t.Field("hungerGuiObj", &FPSPlayer::hungerGuiObj);
    t.Field("thirstGuiObj", &FPSPlayer::thirstGuiObj);
    t.Field("helpGuiObj", &FPSPlayer::helpGuiObj);
    t.Field("hungerGuiObjInstance", &FPSPlayer::hungerGuiObjInstance);
    t.Field("thirstGuiObjInstance", &FPSPlayer::thirstGuiObjInstance);
    t.Field("helpGuiObjInstance", &FPSPlayer::helpGuiObjInstance);
    t.Field("hitPoints", &FPSPlayer::hitPoints);
    t.Field("maximumHitPoints", &FPSPlayer::maximumHitPoints);
    t.Field("regenerateHealth", &FPSPlayer::regenerateHealth);
    t.Field("maxRegenHealth", &FPSPlayer::maxRegenHealth);
    t.Field("healthRegenDelay", &FPSPlayer::healthRegenDelay);
    t.Field("healthRegenRate", &FPSPlayer::healthRegenRate);
    t.Field("usePlayerHunger", &FPSPlayer::usePlayerHunger);
    t.Field("maxHungerPoints", &FPSPlayer::maxHungerPoints);
    t.Field("hungerInterval", &FPSPlayer::hungerInterval);
    t.Field("hungerPoints", &FPSPlayer::hungerPoints);
    t.Field("starveInterval", &FPSPlayer::starveInterval);
    t.Field("starveAmt", &FPSPlayer::starveAmt);
    t.Field("usePlayerThirst", &FPSPlayer::usePlayerThirst);
    t.Field("maxThirstPoints", &FPSPlayer::maxThirstPoints);
    t.Field("thirstInterval", &FPSPlayer::thirstInterval);
    t.Field("thirstPoints", &FPSPlayer::thirstPoints);
    t.Field("thirstDamInterval", &FPSPlayer::thirstDamInterval);
    t.Field("thirstDamAmt", &FPSPlayer::thirstDamAmt);
    t.Field("allowBulletTime", &FPSPlayer::allowBulletTime);
    t.Field("showHelpText", &FPSPlayer::showHelpText);
    t.Field("painScreenKickAmt", &FPSPlayer::painScreenKickAmt);
    t.Field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed);
    t.Field("zoomDelay", &FPSPlayer::zoomDelay);
    t.Field("zoomStart", &FPSPlayer::zoomStart);
    t.Field("useSwapReticle", &FPSPlayer::useSwapReticle);
    t.Field("crosshairEnabled", &FPSPlayer::crosshairEnabled);
    t.Field("invencibilityActive", &FPSPlayer::invencibilityActive);
    t.Field("bulletTimeActive", &FPSPlayer::bulletTimeActive);
    t.Field("zoomed", &FPSPlayer::zoomed);
    t.Field("restarting", &FPSPlayer::restarting);
    t.Field("_ItemType", &FPSPlayer::_ItemType);
    t.Field("triggerObj", &FPSPlayer::triggerObj);
    t.Field("painLittle", &FPSPlayer::painLittle);
    t.Field("painBig", &FPSPlayer::painBig);
    t.Field("painDrown", &FPSPlayer::painDrown);
    t.Field("gasp", &FPSPlayer::gasp);
    t.Field("catchBreath", &FPSPlayer::catchBreath);
    t.Field("die", &FPSPlayer::die);
    t.Field("dieDrown", &FPSPlayer::dieDrown);
    t.Field("jumpfx", &FPSPlayer::jumpfx);
    t.Field("enterBulletTimeFx", &FPSPlayer::enterBulletTimeFx);
    t.Field("exitBulletTimeFx", &FPSPlayer::exitBulletTimeFx);
    t.Field("PainColor", &FPSPlayer::PainColor);
    t.Field("painFadeColor", &FPSPlayer::painFadeColor);
    t.Field("painTexture", &FPSPlayer::painTexture);
    t.Field("rayMask", &FPSPlayer::rayMask);

    // The operation names are looked up as text: OnTriggerEnter invokes "ShowSuccess" and OnGUI
    // sends "Die". Renaming a method here without changing those strings would cut the link, and
    // the compiler would not notice.
    t.Operation("ApplyDamage", &FPSPlayer::ApplyDamage);
    t.Operation("HealPlayer", &FPSPlayer::HealPlayer);
    t.Operation("UpdateHunger", &FPSPlayer::UpdateHunger);
    t.Operation("UpdateThirst", &FPSPlayer::UpdateThirst);
    t.Operation("setInvencibilityTimer", &FPSPlayer::setInvencibilityTimer);
    t.Operation("Die", &FPSPlayer::Die);
    t.Operation("Respawn", &FPSPlayer::Respawn);
    t.Operation("ReturnToStart", &FPSPlayer::ReturnToStart);
    t.Operation("ReenableCamera", &FPSPlayer::ReenableCamera);
    t.Operation("Enterbullettime", &FPSPlayer::Enterbullettime);
    t.Operation("Exitbullettime", &FPSPlayer::Exitbullettime);
    t.Operation("StopClock", &FPSPlayer::StopClock);
    t.Operation("ShowSuccess", &FPSPlayer::ShowSuccess);
    // StartRoutine and StopRoutine find coroutines by these names, as Start does with "LevelClock"
    // and setInvencibilityTimer with "resetInvencibility".
    t.Routine("SlowMo", &FPSPlayer::SlowMo);
    t.Routine("resetInvencibility", &FPSPlayer::resetInvencibility);
    t.Routine("LevelClock", &FPSPlayer::LevelClock);
}

// --- small pure rules ---

int FPSPlayer::RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, which by default takes halves to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(value));
}

// The bounds belong to the lower band: 25 is red, 25.5 and 40 are yellow, anything above 40 is
// white.
engine::Color FPSPlayer::HealthTextColor(float hp) {
    if (hp <= 25)
        return {1, 0, 0, 1};
    if (hp <= 40)
        return {1, 0.92156863f, 0.015686275f, 1};
    return {1, 1, 1, 1};
}

// Runs the opposite way to health, since more points mean a greater need: up to 65 the text keeps
// its own colour, 66 to 85 is yellow, and 86 is red.
engine::Color FPSPlayer::NeedTextColor(float points, const engine::Color& own) {
    if (points <= 65)
        return own;
    if (points <= 85)
        return {1, 0.92156863f, 0.015686275f, 1};
    return {1, 0, 0, 1};
}

// Pushes small draws out to 50 degrees so that a kick stays noticeable: 12 becomes 50, -3 becomes
// -50, 70 stays 70. Only an exact 0 stays 0 and leaves that axis still.
int FPSPlayer::KickAngle(int drawn) {
    if (drawn > 0 && drawn < 50)
        return 50;
    if (drawn < 0 && drawn > -50)
        return -50;
    return drawn;
}

// Share of the way the camera turns towards the kicked angle. With kickAmt 1, damage 1 gives 0.1,
// or about 0.033 when zoomed; damage 2 gives 0.2, which is cut to 0.15. The cap comes after the
// zoom division, so a strong hit can reach 0.15 even when zoomed.
float FPSPlayer::KickFraction(int damage, float kickAmt, bool isZoomed) {
    float fraction = static_cast<float>(damage) / (kickAmt * 10);
    if (isZoomed)
        fraction /= 3;
    return std::clamp(fraction, 0.0f, 0.15f);
}

// Seconds below 10 get a leading zero, minutes do not: 5 and 7 give "5:07".
std::string FPSPlayer::ClockText(int minutes, int seconds) {
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

// --- helpers ---

namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

// Layer pairs that never collide in a level (11 is the player, 9 the falling targets, 13 the
// enemies). The matrix belongs to the physics world, so every level start sets it again.
constexpr int kIgnoredLayerPairs[][2] = {{11, 12}, {12, 12}, {11, 9}, {9, 13}, {8, 2},
                                         {8, 13},  {8, 12},  {8, 11}, {8, 10}, {8, 9}};

float Now() {
    return engine::Time::time();
}

// A text of the live HUD text registry; nullptr without the registry or the text.
engine::ui::Text* HudText(engine::Ref<engine::ui::Text> UIInformationManager::*text) {
    // The registry is asked again on each call and no text pointer is kept, so a HUD that appears
    // late or goes away is handled here.
    UIInformationManager* info = UIInformationManager::Instance();
    return info ? (info->*text).get() : nullptr;
}

void SetTimerColor(const engine::Color& color) {
    if (engine::ui::Text* timer = HudText(&UIInformationManager::m_TimerText))
        timer->SetColor(color);
}

// A level's entry of the TimeManager's records; nullopt when the records do not reach it.
std::optional<int> Record(const std::vector<int>& records, int index) {
    // The index is tested before the cast to an unsigned type, where a negative value would turn
    // into a huge one.
    if (index < 0 || index >= static_cast<int>(records.size()))
        return std::nullopt;
    return records[static_cast<std::size_t>(index)];
}

} // namespace

UIManager* FPSPlayer::UI() const {
    return managerUI.get();
}

void FPSPlayer::ShowHealth() {
    // The number is rounded but the colour uses the exact value: 25.4 hit points read as 25 and
    // are still yellow.
    const int rounded = RoundHalfEven(hitPoints);
    if (engine::ui::Text* text = HudText(&UIInformationManager::m_HealthText)) {
        text->SetText("血量: " + std::to_string(rounded));
        text->SetColor(HealthTextColor(hitPoints));
    }
    if (UIManager* ui = UI())
        ui->SetHealth(rounded, 100);
}

void FPSPlayer::ShowPain() {
    if (!painFadeObj)
        return;
    painFadeObj->SetActive(true);
    // Restarts the fade on each call, so a second hit during a running fade shows the overlay
    // afresh.
    if (auto* blood = painFadeObj->GetComponent<BloodController>())
        blood->ResetFade();
}

void FPSPlayer::Fade(const engine::Color& color, float fadeLength, bool fadeIn) {
    if (!levelLoadFadeObj) {
        engine::LogWarning("FPSPlayer: no levelLoadFadeObj, the fade is skipped", name());
        return;
    }
    // Works on a fresh copy for each fade, so the template stays unchanged and can serve the
    // opening fade, death and restart. Start passes true for fadeIn; Die and Restart pass false.
    engine::GameObject* clone = engine::Instantiate(*levelLoadFadeObj);
    LevelLoadFade* fade = clone ? clone->GetComponent<LevelLoadFade>() : nullptr;
    if (!fade) {
        engine::LogWarning("FPSPlayer: levelLoadFadeObj has no LevelLoadFade, the fade is skipped",
                           name());
        // A copy that cannot fade has no further use and would otherwise stay in the scene.
        if (clone)
            engine::Destroy(clone);
        return;
    }
    fade->FadeAndLoadLevel(color, fadeLength, fadeIn);
}

template <class Text>
engine::Ref<engine::GameObject>
FPSPlayer::CreateNeedOverlay(const engine::Ref<engine::GameObject>& from,
                             std::vector<engine::Color>& ownColors) {
    // Cleared before the early returns, so colours of an earlier overlay never outlive it.
    ownColors.clear();
    if (!from) {
        engine::LogWarning("FPSPlayer: the need overlay template is missing", name());
        return {};
    }
    engine::GameObject* overlay = engine::Instantiate(*from);
    if (!overlay)
        return {};
    // The colours must be read before the first ShowNeed, which overwrites textColor. They are
    // stored in the order the components are returned, and ShowNeed matches them by that same
    // index.
    for (const Text* text : overlay->GetComponentsInChildren<Text>(true))
        ownColors.push_back(text->textColor);
    return engine::Ref<engine::GameObject>(overlay);
}

template <class Text>
void FPSPlayer::ShowNeed(const engine::Ref<engine::GameObject>& overlay, float points,
                         const std::vector<engine::Color>& ownColors) {
    if (!overlay)
        return;
    const std::vector<Text*> texts = overlay->GetComponentsInChildren<Text>(true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A text beyond the recorded colours has no original to return to, so its present colour
        // serves as its own.
        const engine::Color own = i < ownColors.size() ? ownColors[i] : texts[i]->textColor;
        if constexpr (std::is_same_v<Text, HungerText>)
            texts[i]->hungerGui = static_cast<float>(RoundHalfEven(points));
        else
            texts[i]->thirstGui = static_cast<float>(RoundHalfEven(points));
        // The colour is worked out from the recorded original rather than the current one, so a
        // text that was red goes back to its own colour once the points fall to 65 or below.
        texts[i]->textColor = NeedTextColor(points, own);
    }
}

// --- operations ---

void FPSPlayer::ApplyDamage(int damage) {
    if (invencibilityActive)
        return;
    // Below 1 hit point the player is down and waiting for the revive popup's answer: later hits
    // neither hurt nor open the popup again.
    if (hitPoints < 1)
        return;
    // Each armour level takes off 33 percent of the damage: a hit of 30 takes 30 at level 0, 20.1
    // at level 1 and 10.2 at level 2.
    const int armor = PowerUp::armor();
    const float taken = static_cast<float>(damage) * (1 - 0.33f * static_cast<float>(armor));

    // Lethal is judged on what the hit really takes, so an armoured survivor gets no popup.
    if (hitPoints - taken <= 0) {
        UIManager* ui = UI();
        engine::Log("COUNT!!!!!!!!!!!!!!!!!: " + std::to_string(ui ? ui->AdsCount() : 0));
        if (ui) {
            // The count is logged first, because this sets it back to 0.
            ui->SetAdsCount(0);
            if (engine::Component* saveMe = ui->saveMe.get())
                saveMe->gameObject()->SetActive(true);
        }
        engine::Log("玩家挂了");
    }

    // Starts the regeneration delay again; Update heals only once healthRegenDelay has passed
    // since this moment.
    timeLastDamaged = Now();
    hitPoints -= taken;
    ShowHealth();
    ShowPain();
    // The kick uses the raw damage, so armour spares hit points but does not soften the camera
    // jolt.
    KickCamera(damage);
}

void FPSPlayer::KickCamera(int damage) {
    if (!cameraTransform)
        return;
    // Bounds in this order: the draw runs from -99 to 100.
    const int pitch = KickAngle(engine::Random::Range(100, -100));
    const int yaw = KickAngle(engine::Random::Range(100, -100));
    const engine::Quaternion current = cameraTransform->localRotation();
    const engine::Vector3 euler = current.eulerAngles();
    // Pitch and yaw are taken off the current local angles and roll is kept. The Slerp below goes
    // at most 15 percent of the way there, so even a draw of 100 degrees moves the view by a
    // fraction of that.
    const engine::Quaternion target = engine::Quaternion::Euler(
        euler.x - static_cast<float>(pitch), euler.y - static_cast<float>(yaw), euler.z);
    cameraTransform->SetLocalRotation(engine::Quaternion::Slerp(
        current, target, KickFraction(damage, painScreenKickAmt, zoomed)));
}

// Only the upper bound is enforced. A negative amount therefore lowers the health and may take it
// below 0, which is how UpdateNeeds applies hunger and thirst damage.
void FPSPlayer::HealPlayer(float healAmt) {
    hitPoints = std::min(maximumHitPoints, hitPoints + healAmt);
    ShowHealth();
}

// Adds to the need, so a positive amount makes the player hungrier and a negative one relieves it.
// There is a cap at maxHungerPoints but no floor, and nothing changes once the player is below 1
// hit point.
void FPSPlayer::UpdateHunger(float hungerAmt) {
    if (hitPoints < 1)
        return;
    hungerPoints = std::min(maxHungerPoints, hungerPoints + hungerAmt);
    ShowNeed<HungerText>(hungerGuiObjInstance, hungerPoints, hungerOwnColors);
    // Any change restarts the interval, so after a call from elsewhere the next automatic point is
    // a full hungerInterval away.
    lastHungerTime = Now();
}

// The thirst twin of UpdateHunger, with its own cap, overlay and timer.
void FPSPlayer::UpdateThirst(float thirstAmt) {
    if (hitPoints < 1)
        return;
    thirstPoints = std::min(maxThirstPoints, thirstPoints + thirstAmt);
    ShowNeed<ThirstText>(thirstGuiObjInstance, thirstPoints, thirstOwnColors);
    lastThirstTime = Now();
}

void FPSPlayer::setInvencibilityTimer(int invencibilityTime) {
    // The old countdown has to go first. Left running, it would reach 0 on its own schedule and
    // switch off the protection that the new one had just granted.
    StopRoutine("resetInvencibility");
    StartRoutine("resetInvencibility", invencibilityTime);
}

// Shows the count, then waits a second and lowers it. A count of 3 shows 3, 2, 1 and 0 and ends
// after three waits; a count of 0 or less switches the protection on and off again without
// waiting.
engine::Routine FPSPlayer::resetInvencibility(int count) {
    invencibilityActive = true;
    if (UIManager* ui = UI())
        ui->SetInvulnerabilityPanelStatus(true);
    while (true) {
        // The interface is fetched again after each wait because it may have gone away in the
        // meantime; the protection itself does not depend on it.
        if (UIManager* ui = UI())
            ui->UpdateInvulnerabilityShieldText(std::to_string(count));
        if (count <= 0) {
            invencibilityActive = false;
            if (UIManager* ui = UI())
                ui->SetInvulnerabilityPanelStatus(false);
            co_return;
        }
        co_await engine::WaitForSeconds{1};
        --count;
    }
}

// Drops the power-ups and bullet time, clears the walker's input so that the body does not go on
// walking under the fade, and then starts the fade. Hit points are left alone.
void FPSPlayer::Die() {
    PowerUp::NoPowerUp();
    bulletTimeActive = false;
    if (FPSWalkerComponent) {
        FPSWalkerComponent->inputX = 0;
        FPSWalkerComponent->inputY = 0;
        FPSWalkerComponent->cancelSprint = true;
    }
    Fade(kBlack, 2, false);
}

void FPSPlayer::Respawn() {
    Die();
}

void FPSPlayer::ReturnToStart() {
    const engine::Vector3 spawn = Data::PlayerSpawnPoint();
    // Both the physics body and the transform are moved, so neither is left holding the old place.
    // The velocity is cleared, or the speed of a fall would carry on at the spawn point.
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetPosition(spawn);
        body->SetVelocity(engine::Vector3::zero());
    }
    transform()->SetPosition(spawn);
    if (CameraKick* kick = Locator::Get<CameraKick>())
        kick->Respawn();
    else
        engine::LogWarning("FPSPlayer.ReturnToStart: no CameraKick registered", name());
}

void FPSPlayer::ReenableCamera() {
    // Start looks for the mouse look on the camera's parent. If that found nothing, this looks on
    // the main camera itself and keeps the result for later calls.
    if (!MouseLookComponent) {
        engine::Camera* camera = engine::Camera::main();
        if (camera)
            MouseLookComponent = camera->GetComponent<SmoothMouseLook>();
    }
    if (!MouseLookComponent) {
        engine::LogWarning("FPSPlayer.ReenableCamera: no SmoothMouseLook on the main camera",
                           name());
        return;
    }
    MouseLookComponent->SetEnabled(true);
}

// Only sets the wish; UpdateTimeScale changes the actual time scale in the next Update.
void FPSPlayer::Enterbullettime() {
    if (allowBulletTime)
        bulletTimeActive = true;
}

void FPSPlayer::Exitbullettime() {
    bulletTimeActive = false;
}

engine::Routine FPSPlayer::SlowMo() {
    if (allowBulletTime && !bulletTimeActive)
        bulletTimeActive = true;
    co_await engine::WaitForSeconds{0.5f};
    bulletTimeActive = false;
}

void FPSPlayer::StopClock() {
    bulletTimeActive = false;
    // Ends all coroutines of this component, LevelClock among them, so the minute and second
    // getters keep their last values for whoever reads the result.
    StopAllRoutines();
}

// This pair gives the time spent in the level; the CountingDown pair below gives the time left.
int FPSPlayer::GetMinutes() const {
    return m_CurrentMinutes;
}
int FPSPlayer::GetSeconds() const {
    return m_CurrentSeconds;
}
int FPSPlayer::CountingDownMinutes() const {
    return countingDownMinutes;
}
int FPSPlayer::CountingDownSeconds() const {
    return countingDownSeconds;
}

void FPSPlayer::UISetTapElement(bool activeTap, bool activeLabel, engine::Sprite* sprite) {
    // Start may have run before the HUD was registered, so the lookup is repeated here for as long
    // as the reference is empty.
    if (!gamePlayUI) {
        engine::Log("FPSPlayer.UISetTapElement.gameplay: null -> locating");
        gamePlayUI = Locator::Get<UIGamePlay>();
        engine::Log(std::string("FPSPlayer.UISetTapElement.gameplay: ") +
                    (gamePlayUI ? gamePlayUI->name() : std::string("null")) +
                    " -> setup attempted");
        Locator::PrintAllServices(gameObject());
        if (!gamePlayUI) {
            engine::LogError("FPSPlayer.UISetTapElement.gameplay: null -> Exiting");
            // When the locator knows no HUD, the scene is searched instead. What it finds is
            // stored, so later calls skip the whole block.
            gamePlayUI = engine::FindObjectOfType<UIGamePlay>();
        }
    }
    if (UIGamePlay* hud = gamePlayUI.get())
        hud->SetTapElement(activeTap, activeLabel, sprite);
}

void FPSPlayer::SetCrosshairShown(bool shown) {
    if (UIGamePlay* hud = gamePlayUI.get())
        hud->SetCrosshair(shown);
}

// True shows the crosshair and hides the tap button with its label; false does the opposite.
void FPSPlayer::UpdateReticle(bool reticleType) {
    SetCrosshairShown(reticleType);
    UISetTapElement(!reticleType, !reticleType, nullptr);
    // Remembers that the tap button is up, so UpdateUseRay puts the crosshair back once and not on
    // each physics step.
    crosshairTextureState = !reticleType;
}

void FPSPlayer::ShowSuccess() {
    engine::Log("显示成功界面");
    if (UIManager* ui = UI(); ui && ui->SuccessForm)
        ui->SuccessForm->SetActive(true);
}

// --- lifecycle ---

void FPSPlayer::Awake() {
    // Registered in Awake so that the lookups other objects make in their Start can already find
    // the player.
    Locator::Add(this, true);
}

void FPSPlayer::Start() {
    launchController = Locator::Get<LaunchController>();
    managerUI = Locator::Get<UIManager>();
    gamePlayUI = Locator::Get<UIGamePlay>();
    if (engine::Camera* camera = engine::Camera::main())
        cameraTransform = camera->transform();
    else
        engine::LogWarning("FPSPlayer: no main camera; damage kicks and the use ray are off",
                           name());
    IronsightsComponent = GetComponent<Ironsights>();
    InputComponent = GetComponent<InputControl>();
    FPSWalkerComponent = GetComponent<FPSRigidBodyWalker>();
    WorldRecenterComponent = GetComponent<WorldRecenter>();
    if (weaponObj) {
        weaponManager = weaponObj->GetComponent<PlayerWeapons>();
        WeaponEffectsComponent = weaponObj->GetComponent<WeaponEffects>();
    }
    // Needs cameraTransform from above, so it has to come after the camera lookup.
    if (cameraTransform && cameraTransform->parent())
        MouseLookComponent = cameraTransform->parent()->GetComponent<SmoothMouseLook>();
    if (!InputComponent)
        engine::LogWarning("FPSPlayer: no InputControl on the player; input is ignored", name());
    // The pain overlay is the interface root's when the player names none of its own.
    if (!painFadeObj) {
        if (BloodController* blood = engine::FindObjectOfType<BloodController>(true))
            painFadeObj = blood->gameObject();
    }

    // Scales the text with the screen: a width of 1920 gives a size of about 54. The background
    // style below copies font and size, so these must be set first.
    GameStyle.fontSize = engine::Screen::width() / 35;
    m_BackgroundGUI.font = GameStyle.font;
    m_BackgroundGUI.fontSize = GameStyle.fontSize;
    m_BackgroundGUI.fontStyle = engine::FontStyle::Bold;
    m_BackgroundGUI.normal.textColor = kBlack;

    StartRoutine("LevelClock");

    // The stored point lies 1.5 above the starting position, so ReturnToStart drops the player in
    // from above instead of setting it into the ground.
    Data::PlayerSpawnPoint(transform()->position() + engine::Vector3::up() * 1.5f);
    Data::PlayerSpawnRotation(transform()->rotation());

    // The time scale is global, so normal speed is set here whatever pause or slow motion came
    // before.
    engine::Time::SetTimeScale(1);
    for (const auto& pair : kIgnoredLayerPairs)
        engine::Physics::IgnoreLayerCollision(pair[0], pair[1], true);

    Fade(kBlack, 2, true);

    if (showHelpText && helpGuiObj)
        helpGuiObjInstance = engine::Instantiate(*helpGuiObj);

    ShowHealth();

    if (usePlayerHunger) {
        // The overlay is created first because that records the text colours ShowNeed relies on.
        hungerGuiObjInstance = CreateNeedOverlay<HungerText>(hungerGuiObj, hungerOwnColors);
        ShowNeed<HungerText>(hungerGuiObjInstance, hungerPoints, hungerOwnColors);
    }
    if (usePlayerThirst) {
        thirstGuiObjInstance = CreateNeedOverlay<ThirstText>(thirstGuiObj, thirstOwnColors);
        ShowNeed<ThirstText>(thirstGuiObjInstance, thirstPoints, thirstOwnColors);
    }
}

void FPSPlayer::Update() {
    UpdateTimeScale();

    if (IronsightsComponent) {
        // zoomDelay is the hold time beyond which a release zooms out. At 0 practically any
        // release does; at 999 no ordinary one does, so only a second press ends the zoom; at 0.4
        // a tap toggles and a longer hold zooms while held.
        switch (IronsightsComponent->zoomMode) {
        case IronsightsZoomType::hold:
            zoomDelay = 0;
            break;
        case IronsightsZoomType::toggle:
            zoomDelay = 999;
            break;
        case IronsightsZoomType::both:
            zoomDelay = 0.4f;
            break;
        }
    }

    // The rate is per second, spread over the frames: a rate of 5 at 0.02 s per frame heals 0.1.
    // Hunger and thirst damage also move timeLastDamaged, so they hold this back just as hits do.
    if (regenerateHealth && hitPoints < maxRegenHealth &&
        Now() > timeLastDamaged + healthRegenDelay)
        HealPlayer(healthRegenRate * engine::Time::deltaTime());

    UpdateNeeds();
}

void FPSPlayer::UpdateTimeScale() {
    if (InputComponent && InputComponent->pausePress) {
        if (engine::Time::timeScale() > 0) {
            // The scale is kept so that the second press returns to it: a pause taken at 0.5
            // resumes at 0.5, not at 1.
            pausedTime = engine::Time::timeScale();
            engine::Time::SetTimeScale(0);
        } else {
            engine::Time::SetTimeScale(pausedTime);
        }
    }

    if (!allowBulletTime)
        return;
    if (InputComponent && InputComponent->bulletTimePress)
        bulletTimeActive = !bulletTimeActive;
    // The sound's pitch follows the time scale, so slow motion is heard as well as seen.
    if (auto* source = GetComponent<engine::AudioSource>())
        source->SetPitch(engine::Time::timeScale());
    const float scale = engine::Time::timeScale();
    // While paused the scale must stay 0. Going on would let the steps below move it back up and
    // undo the pause.
    if (scale <= 0)
        return;
    if (bulletTimeActive) {
        // A step of 10 is larger than any usual gap between two scales, so slow motion sets in
        // within a single frame.
        engine::Time::SetTimeScale(engine::Mathf::MoveTowards(scale, bulletTimeSpeed, 10));
        engine::Log("FPSPlayer: bullet time, time scale " +
                    std::to_string(engine::Time::timeScale()));
    } else if (1 - std::fabs(scale) > 0.05f) {
        // The way back is gradual: with a deltaTime of 0.02 the scale grows by 0.06 per frame,
        // from 0.5 to 0.56 and so on.
        engine::Time::SetTimeScale(
            engine::Mathf::MoveTowards(scale, 1, engine::Time::deltaTime() * 3));
    } else {
        // Within 0.05 of normal speed the scale snaps to exactly 1. A scale above 1 also ends up
        // here at once.
        engine::Time::SetTimeScale(1);
    }
}

void FPSPlayer::UpdateNeeds() {
    const float now = Now();
    if (usePlayerHunger) {
        // One point per hungerInterval; UpdateHunger resets the timer itself.
        if (now > lastHungerTime + hungerInterval)
            UpdateHunger(1);
        // Damage starts only when hunger is at its maximum, and then comes once per starveInterval
        // while there are hit points left.
        if (hungerPoints >= maxHungerPoints && now > lastStarveTime + starveInterval &&
            hitPoints > 0) {
            // This takes health only if starveAmt is negative, since HealPlayer adds what it is
            // given.
            HealPlayer(starveAmt);
            ShowPain();
            // Starving to death does not call Die at once. It opens the dialog drawn by OnGUI, and
            // the answer there decides.
            if (hitPoints < 1)
                starveDialogOpen = true;
            timeLastDamaged = now;
            lastStarveTime = now;
        }
    }
    if (usePlayerThirst) {
        if (now > lastThirstTime + thirstInterval)
            UpdateThirst(1);
        if (thirstPoints >= maxThirstPoints && now > lastThirstDamTime + thirstDamInterval &&
            hitPoints > 0) {
            // Works like starvation, with a negative amount costing health, but running out here
            // leads straight to Die without a dialog.
            HealPlayer(thirstDamAmt);
            ShowPain();
            if (hitPoints < 1)
                Die();
            timeLastDamaged = now;
            lastThirstDamTime = now;
        }
    }
}

void FPSPlayer::FixedUpdate() {
    Restart();
    // Must run before UpdateCrosshair, which reads the zoomed flag and the zoomStopTime written
    // here.
    UpdateZoom();
    UpdateCrosshair();
    UpdateUseRay();
}

void FPSPlayer::Restart() {
    // One restart per press: holding the key must not start a new fade and reload every step.
    if (!InputComponent || !InputComponent->restartHold || restarting)
        return;
    engine::Time::SetTimeScale(1);
    Fade(kBlack, 2, false);
    // Nothing in this class sets it back, so the fade is started once for this player object.
    restarting = true;
    for (const auto& child : children) {
        if (!child)
            continue;
        // Switches off the behaviours below the listed children so that they stop acting while the
        // screen fades.
        for (engine::Behaviour* behaviour : child->GetComponentsInChildren<engine::Behaviour>(true))
            behaviour->SetEnabled(false);
    }
}

// Turns the held zoom key into presses and releases. zoomStartState marks a press already handled
// and zoomEndState a release already handled, so each edge acts once although this runs on each
// physics step.
void FPSPlayer::UpdateZoom() {
    const float now = Now();
    const Weapon* weapon =
        weaponManager && weaponManager->activeWeapon ? weaponManager->activeWeapon.get() : nullptr;
    const bool prone = FPSWalkerComponent && FPSWalkerComponent->proneMove;
    // If any condition drops out while the key is held, as when a reload begins, that counts as a
    // release. If the key is still down when it comes back, that counts as a new press.
    const bool wanted = InputComponent && InputComponent->zoomHold && weapon && weapon->canZoom &&
                        !(IronsightsComponent && IronsightsComponent->reloading) && !prone &&
                        !(FPSWalkerComponent && FPSWalkerComponent->hideWeapon);
    if (wanted) {
        if (!zoomStartState) {
            zoomStart = now;
            zoomStartState = true;
            zoomEndState = false;
            // A press flips the zoom, so a second tap ends what the first one started.
            zoomed = !zoomed;
        }
    } else if (!zoomEndState) {
        zoomEnd = now;
        zoomEndState = true;
        zoomStartState = false;
        // A hold longer than the delay zooms out on release; a tap keeps what the press chose.
        if (now - zoomStart > zoomDelay * engine::Time::timeScale())
            zoomed = false;
    }
    // Crawling forces the zoom off even if a tap had latched it, and marks the release as handled
    // so that getting up starts from a clean state.
    if (prone) {
        zoomEndState = true;
        zoomStartState = false;
        zoomed = false;
    }
    if (zoomed) {
        zoomBtnState = false;
    } else if (!zoomBtnState) {
        // Stamped once, on the first step without zoom; UpdateCrosshair measures its short wait
        // from here.
        zoomStopTime = now;
        zoomBtnState = true;
    }
}

void FPSPlayer::UpdateCrosshair() {
    const Weapon* weapon =
        weaponManager && weaponManager->activeWeapon ? weaponManager->activeWeapon.get() : nullptr;
    // Without an active weapon the crosshair stays as it was.
    if (!weapon)
        return;
    const float now = Now();
    const bool reloading = IronsightsComponent && IronsightsComponent->reloading;
    // Reloading or aiming hides the crosshair, except for a weapon with a melee swing delay or
    // bare hands, which keep it.
    if ((reloading || zoomed) && weapon->meleeSwingDelay == 0 && !weapon->unarmed) {
        // The flag lets the HUD be called only when the state changes.
        if (crosshairVisibleState) {
            SetCrosshairShown(false);
            crosshairVisibleState = false;
        }
    } else if (!crosshairVisibleState &&
               (weapon->bulletsPerClip == weapon->bulletsToReload ||
                weapon->reloadLastStartTime + weapon->reloadLastTime < now) &&
               now - zoomStopTime > 0.2f) {
        SetCrosshairShown(true);
        crosshairVisibleState = true;
    }
}

// Chooses the HUD picture for an object in reach: the ordinary tap sprite, or the swap sprite when
// taking the weapon would cost the player one already carried. Anything that is not a known weapon
// pickup gets the tap sprite, and without a HUD there is none.
engine::Sprite* FPSPlayer::TapSpriteFor(engine::GameObject& usable) {
    const UIGamePlay* hud = gamePlayUI.get();
    if (!hud)
        return nullptr;
    engine::Sprite* tap = hud->tapSprite();
    const WeaponPickupC17* pickup = usable.GetComponent<WeaponPickupC17>();
    if (!pickup || !weaponManager)
        return tap;
    const engine::Ref<Weapon> weapon = weaponManager->Item(pickup->weaponID);
    if (!weapon)
        return tap;
    // Only a full inventory forces an exchange: with maxWeapons 3 and totalWeapons 2 the tap
    // sprite stays.
    const bool full = weaponManager->maxWeapons == weaponManager->totalWeapons;
    const bool owned = weapon->unlocked || weapon->dropWillDupe;
    // Weapons outside the total never replace another. A weapon not owned shows the swap only if
    // useSwapReticle allows it; an owned one shows it only if the pickup stays in place after use.
    const bool replaces = weapon->addsToTotalWeaps && full &&
                          ((!owned && useSwapReticle) || (owned && !pickup->removeOnUse));
    if (!replaces)
        return tap;
    return hud->sawpSprite();
}

void FPSPlayer::UpdateUseRay() {
    if (!InputComponent)
        return;
    const bool useHold = InputComponent->useHold;
    const Weapon* weapon =
        weaponManager && weaponManager->activeWeapon ? weaponManager->activeWeapon.get() : nullptr;
    const FPSRigidBodyWalker* walker = FPSWalkerComponent ? FPSWalkerComponent.get() : nullptr;
    // The hands must be free: no reload, weapon switch or carried object. A player able to run
    // must also stand still along the forward axis, and 0.4 s must have passed since the last
    // sprint.
    const bool free =
        cameraTransform && walker && !(IronsightsComponent && IronsightsComponent->reloading) &&
        !(weapon && weapon->lastReload) && !(weaponManager && weaponManager->switching) &&
        !walker->holdingObject && (!walker->canRun || walker->inputY == 0) &&
        Now() > walker->sprintStopTime + 0.4f;
    engine::RaycastHit hit;
    bool usable = false;
    if (free) {
        const engine::Vector3 from = cameraTransform->position();
        const engine::Vector3 to = from + cameraTransform->forward() * walker->RayCastHeight();
        // The line stops at the first collider in any layer, so a usable object behind a wall is
        // not reached.
        usable = engine::Physics::Linecast(from, to, hit, engine::Physics::AllLayers) &&
                 hit.collider && hit.collider->CompareTag("Usable");
    }
    if (usable) {
        engine::Ref<engine::GameObject> target(hit.collider->gameObject());
        // pickUpBtnState is true only if the key was up on the previous step, so holding it picks
        // up one object and sweeping a held key over others takes nothing.
        if (pickUpBtnState && useHold) {
            target->SendMessageUpwards("PickUpItem");
            // Asked again because a receiver of the first message may have destroyed the object.
            if (target)
                target->SendMessageUpwards("ActivateObject");
            pickUpBtnState = false;
            // The walker needs no test here: usable can only be true when free was, and free
            // requires a walker.
            FPSWalkerComponent->cancelSprint = true;
        } else if (!useHold && target) {
            UISetTapElement(true, true, TapSpriteFor(*target));
        }
        UpdateReticle(false);
    } else if (crosshairTextureState) {
        // Runs once after the view leaves the object, since UpdateReticle(true) clears the flag.
        UpdateReticle(true);
    }
    // Stored last, so the tests above still see the key state of the previous step.
    pickUpBtnState = !useHold;
}

engine::Routine FPSPlayer::LevelClock() {
    const engine::Ref<TimeManager> timeManager = TimeManager::Instance();
    // Without records, or in the tutorial, there is nothing to beat: all counters read 0 and the
    // coroutine ends without touching the timer text.
    if (!timeManager || SceneManagement::IsTutorial()) {
        m_CurrentMinutes = m_CurrentSeconds = 0;
        countingDownMinutes = countingDownSeconds = 0;
        co_return;
    }

    const std::string sceneName = SceneManagement::Name();
    const bool modeScene = sceneName.find("Sniper") != std::string::npos ||
                           sceneName.find("Horde_Woods") != std::string::npos ||
                           sceneName.find("Linear") != std::string::npos;
    m_CurrentMinutes = m_CurrentSeconds = 0;
    if (modeScene) {
        engine::Log("<color=blue><b>Using not normal time manager</b></color>");
        // These scenes use a fixed 15:00 and record slot 1 instead of reading the tables.
        timeManager->m_LevelIndex = 1;
        countingDownMinutes = 15;
        countingDownSeconds = 0;
    } else {
        countingDownMinutes = countingDownSeconds = 0;
        // The level number is the sixth letter of "LevelN"; any other name has no table entry.
        const bool hasDigit = sceneName.size() > 5 && sceneName[5] >= '0' && sceneName[5] <= '9';
        // The tables start at 0 while level names start at 1: "Level3" gives index 2. "Level0"
        // gives -1 and is handled like a name without a number.
        const int index = hasDigit ? sceneName[5] - '0' - 1 : -1;
        std::optional<int> minutes, seconds;
        if (index >= 0) {
            timeManager->m_LevelIndex = index;
            minutes = Record(timeManager->m_MinutesToBeat, index);
            seconds = Record(timeManager->m_SecondsToBeat, index);
        }
        // Both tables must reach the level; a minute without its second would give a wrong target,
        // so 0:00 is used instead.
        if (minutes && seconds) {
            countingDownMinutes = *minutes;
            countingDownSeconds = *seconds;
        } else {
            engine::LogWarning("FPSPlayer: no time to beat for scene \"" + sceneName +
                                   "\"; the clock counts down from 0:00",
                               name());
        }
    }

    SetTimerColor(kWhite);
    while (true) {
        // The wait comes first, so the timer text is first written one second after the start.
        co_await engine::WaitForSeconds{1};
        // Elapsed time goes on counting after the countdown has run out, so the time spent stays
        // right for slow players.
        if (++m_CurrentSeconds >= 60) {
            m_CurrentSeconds = 0;
            ++m_CurrentMinutes;
        }
        // Borrows a minute when the seconds are used up: 2:00 becomes 1:59 and 1:00 becomes 0:59.
        // From 0:01 the clock goes to 0:00 still in white, and the next tick turns it red while
        // the text stays at 0:00.
        if (countingDownMinutes > 0) {
            if (countingDownSeconds == 0) {
                --countingDownMinutes;
                countingDownSeconds = 59;
            } else {
                --countingDownSeconds;
            }
        } else if (countingDownSeconds > 0) {
            --countingDownSeconds;
        } else {
            SetTimerColor(kRed);
        }
        if (engine::ui::Text* timer = HudText(&UIInformationManager::m_TimerText))
            timer->SetText(ClockText(countingDownMinutes, countingDownSeconds));
    }
}

// --- GUI and triggers ---

void FPSPlayer::OnGUI() {
    // The dialog exists only after death by hunger; UpdateNeeds opens it and either button closes
    // it.
    if (!starveDialogOpen)
        return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The rectangles are fractions of the screen, so the layout keeps its proportions: on a width
    // of 1000 the label starts at 250 and is 500 wide.
    engine::GUI::Label(engine::Rect(0.25f * w, 0.2f * h, 0.5f * w, 0.11f * h), "You just died",
                       GameStyle);
    engine::GUI::Label(engine::Rect(0.25f * w, 0.35f * h, 0.5f * w, 0.11f * h),
                       "Want to earn Health by watching an awesome Video Game Trailer?", GameStyle);
    if (engine::GUI::Button(engine::Rect(0.2f * w, 0.65f * h, 0.1f * w, 0.11f * h), "Yes",
                            GameStyle)) {
        // Adds 100 but stops at maximumHitPoints. Hunger itself is unchanged, so starvation damage
        // goes on after the next interval.
        HealPlayer(100);
        starveDialogOpen = false;
    }
    if (engine::GUI::Button(engine::Rect(0.55f * w, 0.65f * h, 0.1f * w, 0.11f * h), "No",
                            GameStyle)) {
        // Closed before the message, so the dialog is already gone when the death fade begins.
        starveDialogOpen = false;
        gameObject()->SendMessage("Die");
    }
}

void FPSPlayer::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = *other.gameObject();
    if (obj.name() == "PropPrefab") {
        // The object's name alone is not enough; it must also carry the component that holds the
        // item type.
        if (const ProbPrefabsSrc* spot = obj.GetComponent<ProbPrefabsSrc>()) {
            _ItemType = spot->_ItemType;
            engine::Log("玩家碰到道具类型" + engine::EnumName(_ItemType));
            if (UIManager* ui = UI(); ui && ui->SerchForm)
                ui->SerchForm->SetActive(true);
            // Remembers which object was touched, along with its type, for as long as no other one
            // is entered.
            triggerObj = &obj;
        }
    }
    if (obj.CompareTag("EvacuateEffect")) {
        engine::Log("玩家进入撤离点");
        // Success is shown two seconds after entry, through the operation name registered above.
        Invoke("ShowSuccess", 2);
    }
}

} // namespace game
