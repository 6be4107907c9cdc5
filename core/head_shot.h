#pragma once
// The head hit zone of an enemy (layer 29). The player's weapon calls Hit on a head hit and then
// damages curEnemyDmg itself; Stats reads isHeadShot to decide on slow motion.

#include <functional>

#include "engine/core/core.h"

namespace game {

class Stats;

// The UI root (UIManager, flow folder) as the head zone sees it. Filled by the flow folder;
// kept per engine context. An unset hook means there is no banner to show.
struct HeadShotHooks {
    // UIManager.m_HeadshotCanvas: the head-shot banner; nullptr when there is none. The pointer
    // is valid for the current call only.
    std::function<engine::GameObject*()> headshotCanvas;

    static HeadShotHooks& Hooks();
};

class HeadShot : public engine::Behaviour {
    TESSERA_TYPE(HeadShot, engine::Behaviour)
public:
    engine::Ref<Stats> curEnemyDmg; // the character's health, found among the parents at start
    bool isHeadShot = false;        // set by the first head hit, never cleared
    // The head-shot banner, taken from the UI root at start through HeadShotHooks.
    engine::Ref<engine::GameObject> headShotCanvas;

    // Sets isHeadShot and shows headShotCanvas (when there is one).
    void Hit();

    void Start() override;
};

} // namespace game
