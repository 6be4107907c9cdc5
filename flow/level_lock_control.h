#pragma once
// The older level select's pieces, kept for the scenes that still hold them: lock icons that
// open by the legacy keys "levelUnlocked" + build index, and a 3D level button that loads its
// level when that key (or its being the first level) allows.

#include <string>
#include <vector>

#include "core/launch_controller.h"
#include "engine/core/core.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"

namespace game {

class UIManager;

class LevelLockControl : public engine::Behaviour {
    TESSERA_TYPE(LevelLockControl, engine::Behaviour)
public:
    engine::Ref<LaunchController> launchController;     // from the Locator when it starts
    std::vector<engine::Ref<engine::GameObject>> locks; // lock icon of each level, in order

    void Start() override;
    // While "locksChanged" is 1: hides the first lock and each lock whose legacy key is 1.
    void Update() override;
};

class LevelButton : public engine::Behaviour, public engine::IPointerClickHandler {
    TESSERA_TYPE(LevelButton, engine::Behaviour)
public:
    engine::Ref<LaunchController> launchController; // from the Locator when it starts
    engine::Ref<UIManager> managerUI;               // from the Locator when it starts
    bool EnginePro = false;  // the stored "EnginePro": load behind the loading screen
    std::string LevelToLoad; // scene; empty: the object's own name
    engine::GUIStyle style;  // of its label

    void Start() override;
    // The level's digit is the last character of the object's name.
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

} // namespace game
