#pragma once
// Starts the voxel model's constructor effect `Delay` seconds after the object starts, by
// activating the child named "Constructor" that carries the effect.

#include "engine/core/core.h"

namespace game {

class ConstructorDelay : public engine::Behaviour {
    TESSERA_TYPE(ConstructorDelay, engine::Behaviour)
public:
    float Delay = 0.5f; // s after start

    void Start() override;
    // Called by name after the delay.
    void StartConstructor();
};

} // namespace game
