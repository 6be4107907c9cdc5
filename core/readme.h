#pragma once
// Marks a scene object that carries notes for level designers. It has no behaviour of its own.

#include "engine/core/core.h"

namespace game {

class README : public engine::Behaviour {
    TESSERA_TYPE(README, engine::Behaviour)
};

} // namespace game
