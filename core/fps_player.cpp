#include "core/fps_player.h"

#include <algorithm>
#include <cmath>

#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/launch_controller.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "core/weapon_effects.h"
#include "core/world_recenter.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/texture.h"

namespace game {

FPSPlayerHooks& FPSPlayerHooks::Hooks() {
    return engine::Context::Current().State<FPSPlayerHooks>();
}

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
    t.Routine("SlowMo", &FPSPlayer::SlowMo);
    t.Routine("resetInvencibility", &FPSPlayer::resetInvencibility);
    t.Routine("LevelClock", &FPSPlayer::LevelClock);
}

// --- small pure rules ---

int FPSPlayer::RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

engine::Color FPSPlayer::HealthTextColor(float hp) {
    if (hp <= 25)
        return {1, 0, 0, 1};
    if (hp <= 40)
        return {1, 0.92156863f, 0.015686275f, 1};
    return {1, 1, 1, 1};
}

engine::Color FPSPlayer::NeedTextColor(float points, const engine::Color& own) {
    if (points <= 65)
        return own;
    if (points <= 85)
        return {1, 0.92156863f, 0.015686275f, 1};
    return {1, 0, 0, 1};
}

int FPSPlayer::KickAngle(int drawn) {
    if (drawn > 0 && drawn < 50)
        return 50;
    if (drawn < 0 && drawn > -50)
        return -50;
    return drawn;
}

float FPSPlayer::KickFraction(int damage, float kickAmt, bool isZoomed) {
    float fraction = static_cast<float>(damage) / (kickAmt * 10);
    if (isZoomed)
        fraction /= 3;
    return std::clamp(fraction, 0.0f, 0.15f);
}

std::string FPSPlayer::ClockText(int minutes, int seconds) {
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

// --- stubs: the behaviour is written against these declarations ---

void FPSPlayer::ApplyDamage(int) {}
void FPSPlayer::HealPlayer(float) {}
void FPSPlayer::UpdateHunger(float) {}
void FPSPlayer::UpdateThirst(float) {}
void FPSPlayer::setInvencibilityTimer(int) {}
void FPSPlayer::Die() {}
void FPSPlayer::Respawn() {}
void FPSPlayer::ReturnToStart() {}
void FPSPlayer::ReenableCamera() {}
void FPSPlayer::Enterbullettime() {}
void FPSPlayer::Exitbullettime() {}
engine::Routine FPSPlayer::SlowMo() {
    co_return;
}
void FPSPlayer::StopClock() {}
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
void FPSPlayer::UISetTapElement(bool, bool, engine::Sprite*) {}
void FPSPlayer::UpdateReticle(bool) {}
void FPSPlayer::ShowSuccess() {}
void FPSPlayer::Awake() {}
void FPSPlayer::Start() {}
void FPSPlayer::Update() {}
void FPSPlayer::FixedUpdate() {}
void FPSPlayer::OnGUI() {}
void FPSPlayer::OnTriggerEnter(engine::Collider&) {}
engine::Routine FPSPlayer::resetInvencibility(int) {
    co_return;
}
engine::Routine FPSPlayer::LevelClock() {
    co_return;
}
void FPSPlayer::ShowHealth() {}
void FPSPlayer::ShowPain() {}
void FPSPlayer::Fade(const engine::Color&, float, bool) {}

} // namespace game
