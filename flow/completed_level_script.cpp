/*
 * Handles the buttons of the level-complete panel. Start looks up the launch controller and the
 * interface root, and NextLevel looks again for whichever is still unset. Both ways of playing on
 * put the time scale back to 1 first.
 */
#include "flow/completed_level_script.h"

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/ad_central.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(CompletedLevelScript) {
    t.Field("launchController", &CompletedLevelScript::launchController);
    t.Field("managerUI", &CompletedLevelScript::managerUI);
    t.Field("m_LevelSelectCanvas", &CompletedLevelScript::m_LevelSelectCanvas);
    t.Operation("TryAgain", &CompletedLevelScript::TryAgain);
    t.Operation("NextLevel", &CompletedLevelScript::NextLevel);
    t.Operation("GameTrailer", &CompletedLevelScript::GameTrailer);
}

void CompletedLevelScript::Start() {
    launchController = Locator::Get<LaunchController>();
    managerUI = UIManager::instance();
}

void CompletedLevelScript::TryAgain() {
    engine::Time::SetTimeScale(1);
    SceneManagement::Load(SceneManagement::Index());
}

void CompletedLevelScript::NextLevel() {
    engine::Time::SetTimeScale(1);
    if (!managerUI) {
        managerUI = UIManager::instance();
    }
    // The root is a condition only: without it the panel stays and just the time scale has
    // changed.
    if (!managerUI) {
        return;
    }
    if (!launchController) {
        launchController = Locator::Get<LaunchController>();
    }
    const int levels = launchController ? launchController->levelCount() : 0;
    // With 10 levels, index 9 hides the panel and index 10 loads "Menu". No scene is loaded in the
    // first case. Without a launch controller the count is 0, so index 0 or above goes to "Menu".
    if (SceneManagement::LevelIndex() < levels) {
        gameObject()->SetActive(false);
    } else {
        SceneManagement::Load("Menu");
    }
}

void CompletedLevelScript::GameTrailer() {
    AdCentral::ShowAd("Ad4Trailers");
}

} // namespace game
