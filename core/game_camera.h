#pragma once
// The gameplay camera's marker: registers its object in the Locator so the UI and the fades can
// find the camera that draws the level.

#include "engine/core/core.h"

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

namespace game {

class GameCamera : public engine::Behaviour {
    TESSERA_TYPE(GameCamera, engine::Behaviour)
public:
    // Locator.Add(self, false).
    void Awake() override;
};

// Sprite helper for generated textures.
class SpCreat {
public:
    // A sprite covering the whole texture with its pivot at the centre; nullptr (logged by the
    // engine) for a null texture. The sprite is owned by the engine's asset store; destroy it
    // with the object that uses it.
    static engine::Sprite* CreatSprite(engine::Texture2D* texture);
};

} // namespace game
