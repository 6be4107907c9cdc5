#pragma once
// A placeholder screens keep in their scenes; it has no behaviour of its own.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class StaminaCanvasFix : public engine::Behaviour {
    TESSERA_TYPE(StaminaCanvasFix, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_CanvasRender;
};

} // namespace game
