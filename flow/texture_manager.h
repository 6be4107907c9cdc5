#pragma once
// Keeps the button textures of the death and level-won screens for the whole run; one live
// instance, a later copy removes its object at once. Nothing reads the lists.

#include <vector>

#include "engine/core/core.h"
#include "engine/render/texture.h"

namespace game {

class TextureManager : public engine::Behaviour {
    TESSERA_TYPE(TextureManager, engine::Behaviour)
public:
    static TextureManager* Instance();

    std::vector<engine::Ref<engine::Texture>> m_DeathScriptTextureButtons;
    std::vector<engine::Ref<engine::Texture>> m_LevelWonTextureButtons;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
