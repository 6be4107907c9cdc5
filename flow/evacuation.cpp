/*
 * Runs the countdown that leads to a random evacuation point, and the buttons of the pause-style
 * panels. Enabling EvacuteMgr starts two clocks of the same length: Update lowers remainTime for
 * the text, while a delayed call to ShowEvacute turns on the point. The panels share PausingForm,
 * which sets the time scale to 0 when enabled and to 1 when disabled, so hiding a panel is also
 * what lets the game run again.
 */
#include "flow/evacuation.h"

#include <cmath>

#include "core/scene_management.h"
#include "economy/ad_component.h"
#include "economy/ad_utils.h"
#include "economy/block_currency.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/random.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(EvacuteMgr) {
    t.Field("EvacuteGameObjects", &EvacuteMgr::EvacuteGameObjects);
    t.Field("timer", &EvacuteMgr::timer);
    t.Field("timeText", &EvacuteMgr::timeText);
    t.Field("remainTime", &EvacuteMgr::remainTime);
    t.Field("isCounting", &EvacuteMgr::isCounting);
    t.Operation("ShowEvacute", &EvacuteMgr::ShowEvacute);
    t.Operation("OnClickYinsi", &EvacuteMgr::OnClickYinsi);
}

void EvacuteMgr::HideAll() {
    // Empty slots in the scene's list are allowed and skipped.
    for (const engine::Ref<engine::GameObject>& point : EvacuteGameObjects) {
        if (point) {
            point->SetActive(false);
        }
    }
}

void EvacuteMgr::Awake() {
    HideAll();
}

void EvacuteMgr::OnEnable() {
    Init();
}

void EvacuteMgr::Init() {
    HideAll();
    isCounting = true;
    remainTime = timer;
    if (timeText) {
        timeText->SetText("");
    }
    UpdateTimeDisplay();
    // The point appears through this delayed call, by its registered name, and not through Update.
    // Changing remainTime alone therefore moves the text but not the point.
    Invoke("ShowEvacute", timer);
}

void EvacuteMgr::UpdateTimeDisplay() {
    if (!timeText) {
        return;
    }
    // 90 s reads 1:30 and 65.4 s reads 1:05, since both parts round down and seconds are padded to
    // two digits.
    const int minutes = static_cast<int>(std::floor(remainTime / 60));
    const int seconds = static_cast<int>(std::floor(std::fmod(remainTime, 60.0f)));
    timeText->SetText(engine::StringFormat("{0}:{1:D2}后显示撤离点", minutes, seconds));
}

void EvacuteMgr::Update() {
    if (!isCounting) {
        if (timeText) {
            timeText->SetText("撤离点已刷新，速去撤离！");
        }
        return;
    }
    if (remainTime <= 0) {
        return;
    }
    remainTime -= engine::Time::deltaTime();
    if (remainTime <= 0) {
        // Clamped so that the text ends on 0:00 for this frame; from the next one the branch above
        // shows the final message.
        remainTime = 0;
        isCounting = false;
        OnCountdownEnd();
    }
    UpdateTimeDisplay();
}

void EvacuteMgr::OnCountdownEnd() {
    engine::Log("倒计时结束！");
}

void EvacuteMgr::ShowEvacute() {
    HideAll();
    if (!EvacuteGameObjects.empty()) {
        // The upper bound is excluded, so three points give an index of 0 to 2.
        const int pick = engine::Random::Range(0, static_cast<int>(EvacuteGameObjects.size()));
        if (const engine::Ref<engine::GameObject>& point =
                EvacuteGameObjects[static_cast<std::size_t>(pick)]) {
            point->SetActive(true);
        }
    }
    engine::Log("显示撤离点");
}

void EvacuteMgr::OnClickYinsi() {
    if (AdComponent* ad = PublisherRoot::Get().Ad()) {
        ad->PrivacyPolicy();
    }
}

// --- the panels ---

TESSERA_REFLECT(PausingForm) {
    t.Operation("OnClickRestart", &PausingForm::OnClickRestart);
    t.Operation("OnClickReturnToMenu", &PausingForm::OnClickReturnToMenu);
}

void PausingForm::OnEnable() {
    engine::Time::SetTimeScale(0);
}

void PausingForm::OnDisable() {
    engine::Time::SetTimeScale(1);
}

void PausingForm::OnClickRestart() {
    // Hiding comes first so that OnDisable restores the time scale before the reload starts.
    gameObject()->SetActive(false);
    UIManager::LoadScene(SceneManagement::Name());
}

void PausingForm::OnClickReturnToMenu() {
    SceneManagement::Load("Menu");
    gameObject()->SetActive(false);
}

TESSERA_REFLECT(SuccessForm) {
    t.Operation("OnClickVideoBtn", &SuccessForm::OnClickVideoBtn);
    t.Operation("VideoGetCube", &SuccessForm::VideoGetCube);
}

void SuccessForm::OnClickVideoBtn() {
    // The reward is named by string, so it must match the operation registered above.
    ADManager::Instance::ShowRewardAD(name(), "VideoGetCube");
}

void SuccessForm::VideoGetCube() {
    BlockCurrency::Add(kVideoCubes);
}

TESSERA_REFLECT(FailedForm) {
    t.Operation("OnClickGoBlack", &FailedForm::OnClickGoBlack);
    t.Operation("InternalLoadWeaponUpgrade", &FailedForm::InternalLoadWeaponUpgrade);
}

void FailedForm::OnClickGoBlack() {
    gameObject()->SetActive(false);
    if (UIManager* ui = UIManager::instance()) {
        ui->gameObject()->SetActive(false);
    }
    SceneManagement::Load("WeaponUpgrade");
}

} // namespace game
