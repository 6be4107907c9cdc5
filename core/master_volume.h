#pragma once
// Marks the object that carries the game's master volume. It has no behaviour of its own.

#include "engine/core/core.h"

namespace game {

class MasterVolume : public engine::Behaviour {
    TESSERA_TYPE(MasterVolume, engine::Behaviour)
};

} // namespace game
