/*
 * Turns a press on a mode button into a scene load, a switch from menu to gameplay canvas and, for
 * some modes, an analytics call. One table ties the button name to its scene and analytics method,
 * and both SceneOfMode and OnButtonclick read it through FindMode. The popup registers with
 * BackButton while enabled, and a name preset in selectOnEnable is handled as if its button had
 * been pressed.
 */
#include "flow/select_mode_controller.h"

#include "economy/analytics_manager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "flow/back_button.h"
#include "flow/show_object.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

struct Mode {
    const char* button;
    const char* scene;
    void (MenuAnalytics::*analytics)(); // nullptr: none
};

// A new mode needs just a row here. For example, "level2" loads "Level1SniperDefence" and calls
// EnteredSniperMode, while "level5" loads "Level1Linear" and reports nothing.
constexpr Mode kModes[] = {
    {"level1", "Level1SniperVehicleDefence", &MenuAnalytics::EnterVehicleMode},
    {"level2", "Level1SniperDefence", &MenuAnalytics::EnteredSniperMode},
    {"level3", "Level1", &MenuAnalytics::EnteredAssaultMode},
    {"level4", "Level1_Horde_Woods", nullptr},
    {"level5", "Level1Linear", nullptr},
    {"level6", "Level2Linear", nullptr},
};

// The name must match exactly, including case, and the first matching row wins. The returned
// pointer refers to the constant table, so it stays valid; an unknown name gives null.
const Mode* FindMode(const std::string& buttonName) {
    for (const Mode& mode : kModes) {
        if (buttonName == mode.button)
            return &mode;
    }
    return nullptr;
}

} // namespace

TESSERA_REFLECT(SelectModeController) {
    t.Field("uIManager", &SelectModeController::uIManager);
    t.Field("selectModePopup", &SelectModeController::selectModePopup);
    t.Field("menuUI", &SelectModeController::menuUI);
    t.Field("gameplayUI", &SelectModeController::gameplayUI);
    t.Field("menuAnalytics", &SelectModeController::menuAnalytics);
    t.Field("selectOnEnable", &SelectModeController::selectOnEnable);
    t.Operation("OnButtonclick", &SelectModeController::OnButtonclick);
}

// An unknown button gives an empty string, so callers can test for it instead of handling a null
// pointer.
std::string SelectModeController::SceneOfMode(const std::string& buttonName) {
    const Mode* mode = FindMode(buttonName);
    return mode ? mode->scene : std::string();
}

void SelectModeController::OnEnable() {
    if (!menuAnalytics)
        menuAnalytics = engine::FindObjectOfType<MenuAnalytics>();
    // Set before the preset selection below, because OnButtonclick hides whatever this field
    // holds. It overwrites any object assigned earlier.
    selectModePopup = gameObject();
    BackButton::AddPopup(this);
    if (!selectOnEnable.empty())
        OnButtonclick(selectOnEnable);
}

void SelectModeController::OnDisable() {
    BackButton::RemovePopup(this);
}

void SelectModeController::RemovePopup() {
    // Only deactivates the object; the BackButton entry is taken out in OnDisable.
    gameObject()->SetActive(false);
}

void SelectModeController::OnButtonclick(const std::string& buttonName) {
    engine::Log(engine::StringFormat("OnClick button pressed: {0}", buttonName), this);
    if (!uIManager)
        uIManager = UIManager::instance();
    if (!menuAnalytics)
        menuAnalytics = engine::FindObjectOfType<MenuAnalytics>();
    const Mode* mode = FindMode(buttonName);
    const std::string scene = mode ? mode->scene : std::string();
    if (!scene.empty()) {
        UIManager* root = uIManager.get();
        // Loading goes through the interface root's loading screen. If the root or its loader is
        // missing, the scene is not loaded and a warning names it.
        if (UILoading* loading = root ? root->Loader() : nullptr) {
            loading->LoadAsync(scene);
        } else {
            engine::LogWarning("SelectModeController: no interface root with a loading screen; " +
                                   scene + " is not loaded",
                               this);
        }
    }
    // Canvases not set on the popup are the interface root's own.
    if (UIManager* root = uIManager.get()) {
        if (!menuUI)
            menuUI = root->m_MenuCanvas;
        if (!gameplayUI)
            gameplayUI = root->m_GamePlayCanvas;
    }
    // The canvases are switched whether or not a load was started above.
    ShowObject(selectModePopup, false);
    ShowObject(menuUI, false);
    ShowObject(gameplayUI, true);
    MenuAnalytics* analytics = menuAnalytics.get();
    // The method pointer is tested as well as the object, because rows without analytics hold
    // nullptr and calling through it would be undefined.
    if (mode && mode->analytics && analytics)
        (analytics->*(mode->analytics))();
}

// Walks the transforms and returns the first object whose name matches exactly, so with duplicate
// names the list order decides. The cost grows with the number of objects, and null means no
// match.
engine::GameObject* SelectModeController::FindObject(const std::string& name) const {
    const std::vector<engine::Transform*> all = engine::FindObjectsOfType<engine::Transform>(true);
    engine::Log(engine::StringFormat("Number of objects: {0}", static_cast<int>(all.size())), this);
    for (engine::Transform* transform : all) {
        if (transform->gameObject()->name() == name) {
            engine::Log(engine::StringFormat("{0} found", name), this);
            return transform->gameObject();
        }
    }
    engine::Log(engine::StringFormat("{0} not found", name), this);
    return nullptr;
}

} // namespace game
