#pragma once
// Keeps an object turned toward the player: straight at him, or only about the vertical axis
// and smoothly when neutral_Y is set.

#include "engine/core/core.h"

namespace game {

class LookAtPlayer : public engine::Behaviour {
    TESSERA_TYPE(LookAtPlayer, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> player_ref; // the main camera's CameraKick player, at start
    bool neutral_Y = false;                     // turn about the vertical axis only, by damping
    float damping = 0; // per s: fraction of the turn made each second (neutral_Y)

    void Start() override;
    void Update() override;
};

} // namespace game
