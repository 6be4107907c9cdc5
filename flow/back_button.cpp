#include "flow/back_button.h"

#include <algorithm>
#include <string>

#include "core/locator.h"
#include "core/pending_calls.h"
#include "core/scene_management.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/window/application.h"
#include "flow/pause_manager.h"
#include "flow/tutorial_manager.h"

namespace game {

namespace {

// The popup stack of one engine context. Entries are kept as handles to the popups' components
// so that a popup destroyed without being hidden drops out instead of dangling.
struct BackButtonState {
    std::vector<engine::Ref<engine::Component>> popup; // oldest first

    void PruneDestroyed() {
        std::erase_if(popup, [](const engine::Ref<engine::Component>& entry) { return !entry; });
    }
};

BackButtonState& Stack() {
    BackButtonState& state = engine::Context::Current().State<BackButtonState>();
    state.PruneDestroyed();
    return state;
}

IPopup* AsPopup(const engine::Ref<engine::Component>& entry) {
    return dynamic_cast<IPopup*>(entry.get());
}

// The way back when no popup is open, by the current scene.
void NavigateBack() {
    if (SceneManagement::IsLevel()) {
        // A level with a pause popup pauses; its menu button is the way out.
        if (PauseManager::Find())
            PauseManager::OpenFromKey();
        else
            SceneManagement::Load("Menu");
        return;
    }
    const std::string& scene = SceneManagement::Name();
    const PendingCalls& pending = PendingCalls::Get();
    if (scene == "Menu") {
        engine::Application::Quit();
    } else if (scene == "Tutorial") {
        if (TutorialManager* tutorial = Locator::Get<TutorialManager>()) {
            tutorial->SkipWithBackButton();
        }
        SceneManagement::Load("Menu");
    } else if (scene == "LevelSelect") {
        SceneManagement::Load("Menu");
    } else if (scene == "WeaponUpgrade") {
        if (pending.weaponUpgradeScreen.close) {
            pending.weaponUpgradeScreen.close();
        }
        SceneManagement::Load("Menu");
    }
}

} // namespace

std::vector<IPopup*> BackButton::popup() {
    std::vector<IPopup*> shown;
    for (const engine::Ref<engine::Component>& entry : Stack().popup) {
        shown.push_back(AsPopup(entry));
    }
    return shown;
}

IPopup* BackButton::TopPopup() {
    const BackButtonState& state = Stack();
    return state.popup.empty() ? nullptr : AsPopup(state.popup.back());
}

void BackButton::AddPopup(IPopup* value) {
    auto* component = dynamic_cast<engine::Component*>(value);
    if (!component) {
        engine::LogWarning("BackButton.AddPopup: a popup must be a component; not added");
        return;
    }
    Stack().popup.emplace_back(component);
}

void BackButton::RemovePopup(const IPopup* value) {
    std::vector<engine::Ref<engine::Component>>& stack = Stack().popup;
    const auto found =
        std::find_if(stack.begin(), stack.end(), [value](const engine::Ref<engine::Component>& e) {
            return value && AsPopup(e) == value;
        });
    if (found != stack.end()) {
        stack.erase(found);
    }
}

void BackButton::Update() {
    if (engine::Input::GetKeyUp(engine::Input::backKey)) {
        Press();
    }
    PauseManager::HandlePauseKey();
}

void BackButton::Press() {
    if (IPopup* top = TopPopup()) {
        // It leaves the stack itself when it hides.
        top->RemovePopup();
        return;
    }
    NavigateBack();
}

} // namespace game
