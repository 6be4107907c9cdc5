/*
 * Start reads the stored values and starts a routine that, after a short wait, has the chosen
 * marker select its level.
 */
#include "flow/level_selection_manager.h"

#include "engine/data/services.h"
#include "flow/level_selected.h"

namespace game {

namespace {
// The routine is registered and started under this one name, so the two cannot drift apart.
constexpr const char* kZoom = "ZoomInToLevel";
}

TESSERA_REFLECT(LevelSelectionManager) {
    t.Field("levelSelectedList", &LevelSelectionManager::levelSelectedList);
    t.Field("timeToWaitForZoom", &LevelSelectionManager::timeToWaitForZoom);
    t.Field("levelToZoom", &LevelSelectionManager::levelToZoom);
    t.Routine(kZoom, &LevelSelectionManager::ZoomInToLevel);
}

void LevelSelectionManager::Start() {
    if (engine::PlayerPrefs::GetInt("ComesFromMenu") != 1)
        return;
    timeToWaitForZoom = 0.1f;
    levelToZoom = engine::PlayerPrefs::GetInt("LevelToZoom");
    StartRoutine(kZoom);
}

engine::Routine LevelSelectionManager::ZoomInToLevel() {
    co_await engine::WaitForSeconds{timeToWaitForZoom};
    // The level must fit both the six levels and the markers listed: with four markers, 5 is
    // dropped, and so is a stored 0.
    if (levelToZoom < 1 || levelToZoom > 6 ||
        levelToZoom > static_cast<int>(levelSelectedList.size()))
        co_return;
    if (LevelSelected* marker = levelSelectedList[static_cast<std::size_t>(levelToZoom - 1)].get())
        marker->SetLevelSelected(levelToZoom);
}

} // namespace game
