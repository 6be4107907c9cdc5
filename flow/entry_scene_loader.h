#pragma once
// The launch scene's way on: as soon as it starts it loads the game's entry scene, build index 1
// (the logo). It stands where the publisher's play-time check will stand, which does the same
// when the check is switched off.

#include "engine/core/core.h"

namespace game {

class EntrySceneLoader : public engine::Behaviour {
    TESSERA_TYPE(EntrySceneLoader, engine::Behaviour)
public:
    int entrySceneIndex = 1; // build index of the entry scene

    void Start() override;
};

} // namespace game
