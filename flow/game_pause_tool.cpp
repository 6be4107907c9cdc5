/*
 * Keeps the paused-by-ad flag in engine context state and hands out a reference.
 */
#include "flow/game_pause_tool.h"

namespace game {

TESSERA_REFLECT(GamePauseTool) {}

namespace {
struct PausedByAd {
    bool value = false;
};
} // namespace

bool& GamePauseTool::gamePausedByAd() {
    return engine::Context::Current().State<PausedByAd>().value;
}

} // namespace game
