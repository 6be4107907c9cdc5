/*
 * Copies the player body's velocity and its length on every update; without a body both keep their
 * last values.
 */
#include "enemies/tank_get_velocity.h"

#include "engine/physics/rigidbody.h"

namespace game {

TESSERA_REFLECT(GetVelocity) {
    t.Field("velocity", &GetVelocity::velocity);
    t.Field("linearVelocity", &GetVelocity::linearVelocity);
    t.Field("player", &GetVelocity::player);
}

void GetVelocity::Update() {
    if (!player) {
        return;
    }
    velocity = player->velocity();
    linearVelocity = velocity.magnitude();
}

} // namespace game
