#pragma once
// A placeholder screens keep in their scenes; it has no behaviour of its own.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class ToggleUIButton : public engine::Behaviour {
    TESSERA_TYPE(ToggleUIButton, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> m_Buttons;
};

} // namespace game
