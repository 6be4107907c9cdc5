/*
 * Puts the camera behaviour in the Locator as it awakes, and builds sprites that span a whole
 * texture.
 */
#include "core/game_camera.h"

#include "core/locator.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/texture.h"

namespace game {

TESSERA_REFLECT(GameCamera) {}

engine::Sprite* SpCreat::CreatSprite(engine::Texture2D* texture) {
    if (!texture)
        return engine::Sprite::Create(nullptr, engine::Rect(), engine::Vector2(0.5f, 0.5f));
    // The rect is in pixels: a 256 by 128 texture gives (0, 0, 256, 128).
    const engine::Rect whole(0, 0, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height()));
    return engine::Sprite::Create(texture, whole, engine::Vector2(0.5f, 0.5f));
}

void GameCamera::Awake() {
    Locator::Add(this, false);
}

} // namespace game
