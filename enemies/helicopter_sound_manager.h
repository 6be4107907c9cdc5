#pragma once
// The NPC helicopter's sound hook. It has no fields and no operations yet: the other helicopter
// components fetch it so that the sounds can be added in one place later.

#include "engine/core/core.h"

namespace game {

class HelicopterSoundManager : public engine::Behaviour {
    TESSERA_TYPE(HelicopterSoundManager, engine::Behaviour)
};

} // namespace game
