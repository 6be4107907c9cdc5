#pragma once
// The gift box of the daily reward popup: its controls and animation events open and close the
// box through the box animator's booleans "GiftOpen" and "Open"; once the box is open the popup
// closes after timeToClose seconds of game time.

#include "engine/core/core.h"

namespace engine {
class Animator;
}

namespace game {

class DailyRewardManager;

class PlayAnimation : public engine::Behaviour {
    TESSERA_TYPE(PlayAnimation, engine::Behaviour)
public:
    float timeToClose = 2; // seconds from the open box to the closed popup
    engine::Ref<DailyRewardManager> dailyRewardManager; // the one on this object, at start

    // "GiftOpen" on or off. A missing animator is logged and left alone.
    void EnableAnimation(engine::Animator* anim);
    void DisableAnimation(engine::Animator* anim);
    // "Open" on, then ClosePanel; "Open" off.
    void EnableBox(engine::Animator* anim);
    void DisableBox(engine::Animator* anim);

    void Start() override;

private:
    engine::Routine ClosePanel();
};

} // namespace game
