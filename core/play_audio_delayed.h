#pragma once
// Plays the object's audio source `timer` game seconds after the object starts.

#include "engine/core/core.h"

namespace game {

class playAudioDelayed : public engine::Behaviour {
    TESSERA_TYPE(playAudioDelayed, engine::Behaviour)
public:
    float timer = 0; // s after start

    void Start() override;

private:
    engine::Routine PlayLater();
};

} // namespace game
