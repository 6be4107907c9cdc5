#pragma once
// Buttons of the small level-complete panel: try again, next level, game trailer.

#include <string>

#include "core/launch_controller.h"
#include "engine/core/core.h"

namespace game {

class UIManager;

class CompletedLevelScript : public engine::Behaviour {
    TESSERA_TYPE(CompletedLevelScript, engine::Behaviour)
public:
    engine::Ref<LaunchController> launchController;
    engine::Ref<UIManager> managerUI;
    engine::Ref<engine::GameObject> m_LevelSelectCanvas; // carried; nothing reads it

    void Start() override;
    // Time scale 1 and the current scene again.
    void TryAgain();
    // Time scale 1; hides the panel while levels remain, else back to "Menu".
    void NextLevel();
    void GameTrailer();
};

} // namespace game
