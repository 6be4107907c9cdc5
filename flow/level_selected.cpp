/*
 * Passes a tap on a level marker to NewLevelSelectManager, which does the selecting. The marker's
 * isLocked flag is not consulted on the way, so a locked level is passed on too.
 */
#include "flow/level_selected.h"

#include "core/locator.h"
#include "flow/new_level_select_manager.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(LevelSelected) {
    t.Field("UI", &LevelSelected::UI);
    t.Field("level", &LevelSelected::level);
    t.Field("isLocked", &LevelSelected::isLocked);
    // The cast picks the overload without arguments, since the name alone is ambiguous.
    t.Operation("SetLevelSelected",
                static_cast<void (LevelSelected::*)()>(&LevelSelected::SetLevelSelected));
    t.Operation("UnlockLevel", &LevelSelected::UnlockLevel);
}

void LevelSelected::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    if (!UI)
        UI = Locator::Get<UIManager>();
    // If no UIManager is found, the tap counts as unblocked.
    if (const UIManager* root = UI.get()) {
        const engine::GameObject* powerUps = root->m_PowerUpCanvas.get();
        if (powerUps && powerUps->activeInHierarchy())
            return;
    }
    SetLevelSelected();
}

void LevelSelected::SetLevelSelected() {
    SetLevelSelected(level);
}

void LevelSelected::SetLevelSelected(int levelToZoom) {
    if (NewLevelSelectManager* manager = NewLevelSelectManager::instance())
        manager->SetLevel(levelToZoom);
}

} // namespace game
