#pragma once
// The level select's arrival zoom: coming back from a finished level ("ComesFromMenu" = 1), the
// camera flies to the level "LevelToZoom" names a moment after the scene starts.

#include <vector>

#include "engine/core/core.h"

namespace game {

class LevelSelected;

class LevelSelectionManager : public engine::Behaviour {
    TESSERA_TYPE(LevelSelectionManager, engine::Behaviour)
public:
    std::vector<engine::Ref<LevelSelected>> levelSelectedList; // the six markers
    float timeToWaitForZoom = 0.1f;                            // seconds
    int levelToZoom = 0;

    void Start() override;

private:
    engine::Routine ZoomInToLevel();
};

} // namespace game
