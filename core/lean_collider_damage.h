#pragma once
// On the player's lean collider: enemy guns and NPC attacks that hit it damage the player.

#include "engine/core/core.h"

namespace game {

class FPSPlayer;

class LeanColliderDamage : public engine::Behaviour {
    TESSERA_TYPE(LeanColliderDamage, engine::Behaviour)
public:
    // Forwards the damage, truncated toward zero, to FPSPlayer.ApplyDamage. Also the message
    // "ApplyDamage".
    void ApplyDamage(float damage);

    void Start() override;

private:
    engine::Ref<FPSPlayer> player; // from the Locator at start
};

} // namespace game
