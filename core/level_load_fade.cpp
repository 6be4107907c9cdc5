/*
 * Covers the screen with a one-pixel image in the fade colour and animates its alpha.
 * FadeAndLoadLevel builds the image, then starts the Fade routine, which asks FadeAlpha for the
 * value of each frame. A fade out ends by reloading the active scene and waiting a second; both
 * directions finish in DestroyFade, which removes the generated assets and the fade objects.
 */
#include "core/level_load_fade.h"

#include <algorithm>

#include "core/game_camera.h"
#include "core/layers.h"
#include "core/scene_management.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace game {

TESSERA_REFLECT(LevelLoadFade) {
    t.Field("LevelLoadFadeobj", &LevelLoadFade::LevelLoadFadeobj);
}

namespace {} // namespace

// With a length of 2 s, at 0.5 s progress is 0.25, giving alpha 0.75 when fading in and 0.25 when
// fading out.
float LevelLoadFade::FadeAlpha(float t, float fadeLength, bool fadeIn) {
    // A fade without length is over at once in either direction; dividing by it would give
    // infinity or NaN for the image's alpha.
    if (fadeLength <= 0)
        return fadeIn ? 0.0f : 1.0f;
    const float progress = std::clamp(t / fadeLength, 0.0f, 1.0f);
    return fadeIn ? 1 - progress : progress;
}

void LevelLoadFade::BuildImage(const engine::Color& color) {
    if (!LevelLoadFadeobj) {
        engine::LogWarning("LevelLoadFade: no LevelLoadFadeobj; the fade image goes on its own "
                           "object",
                           name());
        LevelLoadFadeobj = gameObject();
    }
    engine::Texture2D* texture = engine::Texture2D::Create(1, 1);
    texture->SetPixel(0, 0, color);
    texture->Apply();
    fadeTexture = texture;

    engine::GameObject& target = *LevelLoadFadeobj;
    target.SetLayer(layers::kScreenFade);
    engine::ui::Image* image = target.GetComponent<engine::ui::Image>();
    // An image already on the target is reused and its sprite and colour replaced.
    if (!image)
        image = target.AddComponent<engine::ui::Image>();
    target.transform()->SetPosition(engine::Vector3(0.5f, 0.5f, 1000));
    fadeSprite = SpCreat::CreatSprite(texture);
    fadeImage = image;
    if (image) {
        image->SetSprite(fadeSprite.get());
        image->SetColor(color);
    }
}

// The image has to exist before the routine starts, as Fade writes through fadeImage. Without an
// image the alpha steps do nothing, but the timing, the reload and the cleanup still run.
void LevelLoadFade::FadeAndLoadLevel(const engine::Color& color, float fadeLength, bool fadeIn) {
    BuildImage(color);
    StartRoutine(Fade(color, fadeLength, fadeIn));
}

void LevelLoadFade::DestroyFade() {
    if (fadeSprite)
        engine::Destroy(fadeSprite.get());
    if (fadeTexture)
        engine::Destroy(fadeTexture.get());
    // The image object may sit outside this one; then it goes too.
    if (LevelLoadFadeobj && !LevelLoadFadeobj->transform()->IsChildOf(*transform()))
        engine::Destroy(LevelLoadFadeobj.get());
    engine::Destroy(gameObject());
}

engine::Routine LevelLoadFade::Fade(engine::Color color, float fadeLength, bool fadeIn) {
    // Only the colour's red, green and blue count here; its own alpha is replaced, so the fade
    // spans the full 0 to 1 range.
    auto setAlpha = [this, color](float alpha) {
        if (!fadeImage)
            return;
        engine::Color shown = color;
        shown.a = alpha;
        fadeImage->SetColor(shown);
    };
    if (fadeIn)
        setAlpha(0);
    else
        engine::Log("CORRECTFADE");

    // Game time: the fade stands still while the time scale is 0.
    float t = 0;
    while (true) {
        // Written before the end test, so the final alpha is reached exactly even when the last
        // frame overshoots the length.
        setAlpha(FadeAlpha(t, fadeLength, fadeIn));
        if (t >= fadeLength)
            break;
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }

    if (!fadeIn) {
        // A scene without a build index cannot be reloaded this way; the fade is then still
        // removed after the same wait.
        const int index = SceneManagement::Index();
        if (index >= 0)
            SceneManagement::Load(index);
        else
            engine::LogWarning("LevelLoadFade: the active scene has no build index; no reload",
                               name());
        // Keeps the screen covered at full alpha for a while after the load has been requested.
        co_await engine::WaitForSeconds{1};
    }
    DestroyFade();
}

} // namespace game
