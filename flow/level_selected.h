#pragma once
// The level select's tappable marker of one level: a platform with a collider. A tap selects its
// level, unless the start power-up screen is open over the level select.

#include "engine/core/core.h"
#include "engine/ui/event_system.h"

namespace game {

class UIManager;

class LevelSelected : public engine::Behaviour, public engine::IPointerClickHandler {
    TESSERA_TYPE(LevelSelected, engine::Behaviour)
public:
    engine::Ref<UIManager> UI; // from the Locator on the first tap
    int level = 1;             // 1..6
    bool isLocked = true;

    void UnlockLevel() { isLocked = false; }
    bool GetState() const { return isLocked; }

    void SetLevelSelected();
    // Selects the given level instead of this marker's own (the arrival zoom).
    void SetLevelSelected(int levelToZoom);

    void OnPointerClick(engine::PointerEventData& eventData) override;
};

} // namespace game
