#pragma once
// The mode-select popup of the menu: a mode button's name picks a level scene, which loads
// behind the loading screen while the menu gives way to the in-level HUD. While open it sits on
// the back-key popup stack, so the back key closes it before it would quit from the menu.

#include <string>

#include "engine/core/core.h"
#include "flow/i_popup.h"

namespace game {

class MenuAnalytics;
class UIManager;

class SelectModeController : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(SelectModeController, engine::Behaviour)
public:
    engine::Ref<UIManager> uIManager;                // found by type on first use when unset
    engine::Ref<engine::GameObject> selectModePopup; // its own object, taken when enabled
    engine::Ref<engine::GameObject> menuUI;          // the menu canvas; unset: the root's
    engine::Ref<engine::GameObject> gameplayUI;      // the in-level HUD canvas; unset: the root's
    engine::Ref<MenuAnalytics> menuAnalytics;        // found by type when enabled and on use
    // The mode button pressed as soon as the popup opens, as the quick-play build had it
    // ("level4", the horde mode). Empty: the popup waits for the player's choice.
    std::string selectOnEnable = "level4";

    // The scene of a mode button ("level1" .. "level5"); empty for any other name.
    static std::string SceneOfMode(const std::string& buttonName);

    // Loads the mode's scene through the loading screen (an unknown name loads nothing) and, in
    // every case, hides the popup and the menu and shows the HUD.
    void OnButtonclick(const std::string& buttonName);
    // Every object of the loaded scenes and the surviving ones, active or not, named `name`;
    // nullptr when there is none.
    engine::GameObject* FindObject(const std::string& name) const;

    // The back key: closes the popup, back to the menu.
    void RemovePopup() override;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
