#pragma once
// Turns its object about the world's up axis; the newest weapon-pickup layout carries it.

#include "engine/core/core.h"

namespace game {

class Spin : public engine::Behaviour {
    TESSERA_TYPE(Spin, engine::Behaviour)
public:
    float speed = 10; // degrees per second of game time

    void Update() override;
};

} // namespace game
