#pragma once
// Turns depth writes on for the 13th material of its renderer when the object starts: that slot
// of the model's material list is a blended material that must still occlude what lies behind.

#include "engine/core/core.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

namespace game {

class ZbufferFix : public engine::Behaviour {
    TESSERA_TYPE(ZbufferFix, engine::Behaviour)
public:
    static constexpr int kMaterialSlot = 12; // the slot that needs "_ZWrite" = 1

    engine::Ref<engine::Renderer> _renderer; // its own renderer, taken at start
    engine::Ref<engine::Material> _mat;      // the fixed material; empty with fewer slots

    void Start() override;
};

} // namespace game
