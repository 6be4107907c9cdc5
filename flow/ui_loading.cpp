/*
 * Runs a scene load behind a visible screen. LoadAsync activates the object, starts the load and
 * launches Progress, which copies the load's progress to the bar and label once per frame. When
 * the bar value reaches 100 the object is deactivated; OnDisable then cleans up and runs the
 * onClose listeners, and the onLoaded listeners follow. The screen has to be active before the
 * routine starts, so the order inside LoadAsync matters.
 */
#include "flow/ui_loading.h"

#include "flow/back_button.h"

#include <cmath>

#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "flow/ui_manager.h"

namespace game {

// 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38.
int LoadingPercent(float progress) {
    return static_cast<int>(std::nearbyint(progress * 100));
}

TESSERA_REFLECT(UILoading) {
    t.Field("elementIndex", &UILoading::elementIndex);
    t.Field("managerUI", &UILoading::managerUI);
    t.Field("loadingLabel", &UILoading::loadingLabel);
    t.Field("loadingBar", &UILoading::loadingBar);
    t.Field("element", &UILoading::element);
    t.Operation("RemovePopup", &UILoading::RemovePopup);
    t.Operation("InternalLoadAsync", &UILoading::InternalLoadAsync);
}

void UILoading::Awake() {
    Locator::Add(this, true);
}

void UILoading::Start() {
    managerUI = Locator::Get<UIManager>();
    // The root's tip slider and loading text are pointed at this screen's own widgets, replacing
    // its scene values.
    if (UIManager* ui = managerUI.get()) {
        ui->m_TipSlider = loadingBar;
        ui->m_LoadingText = loadingLabel;
    }
}

void UILoading::LoadAsync(const std::string& sceneName) {
    // Shown first because InternalLoadAsync refuses to start a routine on an inactive object; the
    // operation is stored before the routine that reads it.
    Show();
    asyncOperation = SceneManagement::LoadAsync(sceneName);
    InternalLoadAsync();
}

void UILoading::LoadAsync(const std::string& sceneName, Listener loaded) {
    LoadAsync(sceneName);
    // Adding the listener after the start is in time: the bar was just reset to 0, so the routine
    // needs at least one more frame to finish.
    if (loaded)
        onLoaded.push_back(std::move(loaded));
}

void UILoading::AddOnClose(Listener call) {
    // Empty functions are kept out because RunAndClear calls the entries unchecked.
    if (call)
        onClose.push_back(std::move(call));
}

void UILoading::InternalLoadAsync() {
    // One progress routine per load: a new load takes over the bar from the old routine.
    if (loadingRoutine)
        StopRoutine(loadingRoutine);
    loadingRoutine = {};
    SetBar(0);
    if (!gameObject()->activeInHierarchy()) {
        engine::LogWarning("UILoading: the loading screen is inside a hidden object and cannot "
                           "follow the load",
                           this);
        return;
    }
    loadingRoutine = StartRoutine(Progress());
}

// From 20 to 80 at time 0.5 the bar gets 50; at time 2 it gets 80.
void UILoading::SetLoadingBar(float from, float to, float time) {
    SetBar(from + (to - from) * engine::Mathf::Clamp01(time));
}

void UILoading::SetBar(float value) {
    barValue_ = value;
    if (engine::ui::Slider* bar = loadingBar.get())
        bar->SetValue(value);
}

engine::Routine UILoading::Progress() {
    float t = 0;
    while (true) {
        // The routine's own value is tested, not the slider's: a slider whose range stops
        // short of 100 would otherwise keep the screen up for ever.
        if (barValue_ >= 100 || !gameObject()->activeInHierarchy()) {
            // Hiding triggers OnDisable, so the onClose listeners run before the onLoaded ones.
            Hide();
            RunAndClear(onLoaded);
            co_return;
        }
        // The easing factor reaches 1 after half a second, which keeps even an instant load on
        // screen that long. With progress at 0.5 and 0.25 s gone, the bar stands at 25 while the
        // label already says 50%.
        t += 2 * engine::Time::deltaTime();
        // A load that could not even start counts as ended, so the screen still closes.
        const float progress = asyncOperation ? asyncOperation->progress() : 1.0f;
        const float target = progress * 100;
        SetBar(target * engine::Mathf::Clamp01(t));
        if (engine::ui::Text* label = loadingLabel.get()) {
            label->SetText(
                engine::StringFormat("加载中 {0}%", static_cast<int>(std::nearbyint(target))));
        }
        co_await engine::NextFrame{};
    }
}

void UILoading::Show() {
    gameObject()->SetActive(true);
}

void UILoading::Hide() {
    gameObject()->SetActive(false);
}

void UILoading::OnEnable() {
    // Done before the early return, so a screen without tips still receives the back key.
    BackButton::AddPopup(this);
    const int n = static_cast<int>(element.size());
    if (n <= 0)
        return;
    elementIndex = engine::Random::Range(0, n);
    if (engine::GameObject* tip = element[static_cast<size_t>(elementIndex)].get()) {
        tip->SetActive(true);
        // Remembered by reference, so OnDisable hides this very tip even if elementIndex or the
        // list has changed.
        shownTip = tip;
    }
}

void UILoading::OnDisable() {
    if (engine::GameObject* tip = shownTip.get())
        tip->SetActive(false);
    shownTip = {};
    BackButton::RemovePopup(this);
    // Deactivating the object ends the progress routine too.
    loadingRoutine = {};
    // Last, so listeners find the tip hidden and the screen off the popup stack.
    RunAndClear(onClose);
}

void UILoading::RunAndClear(std::vector<Listener>& listeners) {
    // Taken out first: a listener may add a listener for the next load.
    std::vector<Listener> calls;
    calls.swap(listeners);
    for (auto& call : calls)
        call();
}

// In other scenes the back key does nothing and the load goes on. The menu is loaded directly, not
// through LoadAsync of this screen.
void UILoading::RemovePopup() {
    const std::string& scene = SceneManagement::Name();
    if (SceneManagement::IsLevel() || scene == "Tutorial" || scene == "LevelSelect")
        SceneManagement::Load("Menu");
}

} // namespace game
