/*
 * Switches the "GiftOpen" and "Open" flags on animators passed in by the caller, and closes the
 * daily reward popup some time after a box opens. EnableBox starts that countdown, and ClosePanel
 * ends it through the manager Start found on the same object.
 */
#include "economy/play_animation.h"

#include "economy/daily_reward_manager.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"

namespace game {

namespace {

// A missing animator is logged with the parameter's name and skipped, so the caller carries on
// with its remaining steps.
void SetBool(engine::Animator* anim, const char* parameter, bool value, const PlayAnimation& by) {
    if (!anim) {
        engine::LogWarning(std::string("PlayAnimation: no animator for ") + parameter, &by);
        return;
    }
    anim->SetBool(parameter, value);
}

} // namespace

TESSERA_REFLECT(PlayAnimation) {
    t.Field("timeToClose", &PlayAnimation::timeToClose);
    t.Field("dailyRewardManager", &PlayAnimation::dailyRewardManager);
    t.Operation("EnableAnimation", &PlayAnimation::EnableAnimation);
    t.Operation("DisableAnimation", &PlayAnimation::DisableAnimation);
    t.Operation("EnableBox", &PlayAnimation::EnableBox);
    t.Operation("DisableBox", &PlayAnimation::DisableBox);
    t.Routine("ClosePanel", &PlayAnimation::ClosePanel);
}

void PlayAnimation::Start() {
    dailyRewardManager = GetComponent<DailyRewardManager>();
}

void PlayAnimation::EnableAnimation(engine::Animator* anim) {
    SetBool(anim, "GiftOpen", true, *this);
    engine::Log("PlayAnimation.EnableAnimation");
}

void PlayAnimation::DisableAnimation(engine::Animator* anim) {
    SetBool(anim, "GiftOpen", false, *this);
    engine::Log("PlayAnimation.DisableAnimation");
}

void PlayAnimation::EnableBox(engine::Animator* anim) {
    SetBool(anim, "Open", true, *this);
    // Started by the name registered in the reflection block, so the two must match. The countdown
    // begins even when the animator is missing.
    StartRoutine("ClosePanel");
    engine::Log("PlayAnimation.EnableBox");
}

void PlayAnimation::DisableBox(engine::Animator* anim) {
    SetBool(anim, "Open", false, *this);
    engine::Log("PlayAnimation.DisableBox");
}

engine::Routine PlayAnimation::ClosePanel() {
    co_await engine::WaitForSeconds{timeToClose};
    // The manager is looked up after the wait, so with none at that point the routine simply ends.
    if (DailyRewardManager* manager = dailyRewardManager.get()) {
        manager->ClosePopUp();
    }
}

} // namespace game
