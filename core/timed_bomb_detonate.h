#pragma once
// A timed bomb: countDownTimer seconds after its first frame it explodes its barrel, once.

#include "engine/core/core.h"

namespace game {

class ExplosiveObjectNew;

class timedBombDetonate : public engine::Behaviour {
    TESSERA_TYPE(timedBombDetonate, engine::Behaviour)
public:
    engine::Ref<ExplosiveObjectNew> bombToGo; // the barrel to explode; may be unset
    float countDownTimer = 0;                 // seconds from the first frame to the explosion

    // Starts the countdown in the first frame, explodes bombToGo when it ends.
    void Update() override;

private:
    float explodeTime = -1; // game time of the explosion; -1 until the first frame
    bool exploded = false;  // the countdown has ended
};

} // namespace game
