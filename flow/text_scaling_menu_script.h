#pragma once
// A placeholder screens keep in their scenes; it has no behaviour of its own.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class TextScalingMenuScript : public engine::Behaviour {
    TESSERA_TYPE(TextScalingMenuScript, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> m_VideoGameTrailerText;
};

} // namespace game
