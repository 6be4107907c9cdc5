#pragma once
// A placeholder screens keep in their scenes; it has no behaviour of its own.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class GamePauseTool : public engine::Behaviour {
    TESSERA_TYPE(GamePauseTool, engine::Behaviour)
public:
    // Kept for the callers; pausing for ads is not part of this build.
    static void PauseTheGame() {}
    static void ResumeTheGame() {}
    // Never read; one per engine context.
    static bool& gamePausedByAd();
};

} // namespace game
