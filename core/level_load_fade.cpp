#include "core/level_load_fade.h"

#include "core/game_camera.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace game {

TESSERA_REFLECT(LevelLoadFade) {
    t.Field("LevelLoadFadeobj", &LevelLoadFade::LevelLoadFadeobj);
}

// --- stubs: the behaviour is written against these declarations ---

float LevelLoadFade::FadeAlpha(float, float, bool) {
    return 0;
}
void LevelLoadFade::FadeAndLoadLevel(const engine::Color&, float, bool) {}
engine::Routine LevelLoadFade::Fade(engine::Color, float, bool) {
    co_return;
}

} // namespace game
