#pragma once
// Measures the player's velocity every frame. No other component reads it.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Rigidbody;
}

namespace game {

class GetVelocity : public engine::Behaviour {
    TESSERA_TYPE(GetVelocity, engine::Behaviour)
public:
    engine::Vector3 velocity;              // the player body's velocity
    float linearVelocity = 0;              // its length
    engine::Ref<engine::Rigidbody> player; // the player's body

    void Update() override;
};

} // namespace game
