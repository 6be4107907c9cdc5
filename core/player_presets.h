#pragma once
// Marks the object that carries the player's presets. It has no behaviour of its own.

#include "engine/core/core.h"

namespace game {

class PlayerPresets : public engine::Behaviour {
    TESSERA_TYPE(PlayerPresets, engine::Behaviour)
};

} // namespace game
