#pragma once
// Starts the voxel model's destructor effect `Delay` seconds after the object starts, by
// activating the child named "Destructor" that carries the effect.

#include "engine/core/core.h"

namespace game {

class DestructorDelay : public engine::Behaviour {
    TESSERA_TYPE(DestructorDelay, engine::Behaviour)
public:
    float Delay = 0.5f; // s after start

    void Start() override;
    // Called by name after the delay.
    void StartDestructor();
};

} // namespace game
