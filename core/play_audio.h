#pragma once
// Plays the object's audio source every time the component is enabled.

#include "engine/core/core.h"

namespace game {

class PlayAudio : public engine::Behaviour {
    TESSERA_TYPE(PlayAudio, engine::Behaviour)
public:
    void OnEnable() override;
};

} // namespace game
