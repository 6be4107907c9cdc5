#pragma once
// Sits on the tank's parent object and wires the tank to the player and the cube manager; scene
// events call SetTankReferences.

#include "engine/core/core.h"

namespace game {

class GetVelocity;
class TankAIController;
class TankStateController;

class GetTankReferences : public engine::Behaviour {
    TESSERA_TYPE(GetTankReferences, engine::Behaviour)
public:
    engine::Ref<GetVelocity> _gv;
    engine::Ref<TankStateController> _tsc; // of the second child
    engine::Ref<TankAIController> _taic;   // of the second child

    // Wires the player (the second object tagged "Player") and the cube manager.
    void SetTankReferences();
};

} // namespace game
