#pragma once
// The loading screen under the interface root: most scene changes run through it. It shows a
// random tip, eases its bar up to the load's progress and closes one frame after the bar is full,
// then runs the listeners of that load. While shown it sits on the back-key popup stack, where
// the back key sends the player from a level or the level select straight to the menu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/i_popup.h"

namespace game {

class UIManager;

// The label's percentage for a load progress of 0..1: to the nearest integer, halves to even.
int LoadingPercent(float progress);

class UILoading : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(UILoading, engine::Behaviour)
public:
    using Listener = std::function<void()>;

    int elementIndex = 0;                 // index of the tip shown
    engine::Ref<UIManager> managerUI;     // fetched when it starts
    engine::RoutineHandle loadingRoutine; // the running progress routine; empty: none
    std::shared_ptr<engine::AsyncOperation> asyncOperation; // the load in progress
    std::vector<Listener> onLoaded;                         // run once after the load, then emptied
    std::vector<Listener> onClose; // run once when the screen hides, then emptied
    // --- scene values ---
    engine::Ref<engine::ui::Text> loadingLabel;
    engine::Ref<engine::ui::Slider> loadingBar;           // 0..100
    std::vector<engine::Ref<engine::GameObject>> element; // tips, one shown per load

    void LoadAsync(const std::string& sceneName);
    void LoadAsync(const std::string& sceneName, Listener loaded);
    void AddOnClose(Listener call);
    // Starts a progress routine for the load already under way.
    void InternalLoadAsync();
    // bar = from + (to - from) * clamp(time, 0, 1).
    void SetLoadingBar(float from, float to, float time);
    // The back key while the loading screen is on top of the popup stack.
    void RemovePopup() override;

    // The bar's value as the progress routine set it (the slider may clamp what it shows).
    float barValue() const { return barValue_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Progress();
    void SetBar(float value);
    void Show();
    void Hide();
    void RunAndClear(std::vector<Listener>& listeners);

    float barValue_ = 0;
    engine::Ref<engine::GameObject> shownTip;
};

} // namespace game
