#pragma once
// The on-screen switch between the player's two riding animals.

#include "engine/core/core.h"

namespace game {

class mountedAnimalBehaviour;

class MountedAnimal : public engine::Behaviour {
    TESSERA_TYPE(MountedAnimal, engine::Behaviour)
public:
    int activeAnimal = 0; // 1 or 2: the mount Activatemount shows; other values show none
    engine::Ref<mountedAnimalBehaviour> mountedAnimal;
    engine::Ref<mountedAnimalBehaviour> mountedAnimal2;
    engine::Ref<engine::GameObject> mountanimal1; // the first mount's object
    engine::Ref<engine::GameObject> mountanimal2; // the second mount's object

    // For on-screen buttons.
    void Activatemount();
    void Deactivatemount();
};

} // namespace game
