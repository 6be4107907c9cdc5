#pragma once
// The head hit zone of an enemy (layer 29). The player's weapon calls Hit on a head hit and then
// damages curEnemyDmg itself; Stats reads isHeadShot to decide on slow motion.

#include "engine/core/core.h"

namespace game {

class Stats;

class HeadShot : public engine::Behaviour {
    TESSERA_TYPE(HeadShot, engine::Behaviour)
public:
    engine::Ref<Stats> curEnemyDmg; // the character's health, found among the parents at start
    bool isHeadShot = false;        // set by the first head hit, never cleared
    // The head-shot banner, taken from the UI root (UIManager) at start.
    engine::Ref<engine::GameObject> headShotCanvas;

    // Sets isHeadShot and shows headShotCanvas (when there is one).
    void Hit();

    void Start() override;
};

} // namespace game
