#pragma once
// The screen fade: fades in when a level starts and fades out before the level is reloaded. It
// lives on the fade template the player instantiates; the fade image sits on layer 14, which
// world recentering never moves. The fade runs on game time and stands still at time scale 0.

#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine {
class Sprite;
class Texture2D;
namespace ui {
class Image;
} // namespace ui
} // namespace engine

namespace game {

class LevelLoadFade : public engine::Behaviour {
    TESSERA_TYPE(LevelLoadFade, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> LevelLoadFadeobj; // the object that receives the fade image

    // Starts the fade (routine "Fade"). fadeIn: alpha 1 -> 0 over fadeLength seconds, then the
    // fade object goes; otherwise alpha 0 -> 1, then the active scene is loaded again by its
    // build index and the fade object goes 1 s later.
    void FadeAndLoadLevel(const engine::Color& color, float fadeLength, bool fadeIn);

    // The fade's alpha after t seconds (fade in: 1 - t / fadeLength, out: t / fadeLength, both
    // clamped to 0..1). A length of 0 or less is over at once: 0 fading in, 1 fading out.
    static float FadeAlpha(float t, float fadeLength, bool fadeIn);

private:
    // Puts the fade image on LevelLoadFadeobj (or this object when unset), showing `color`.
    void BuildImage(const engine::Color& color);
    void DestroyFade();

    engine::Routine Fade(engine::Color color, float fadeLength, bool fadeIn);

    engine::Ref<engine::Texture2D> fadeTexture; // the 1x1 texture of the fade colour
    engine::Ref<engine::Sprite> fadeSprite;     // the generated sprite, destroyed with the fade
    engine::Ref<engine::ui::Image> fadeImage;   // on LevelLoadFadeobj
};

} // namespace game
