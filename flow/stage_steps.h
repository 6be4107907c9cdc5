#pragma once
// What the tutorial and the scripted levels share: the HUD wait while the loading screen is up,
// the settling time of a stage, and the tests and actions a stage's table is made of.

#include <functional>
#include <vector>

#include "core/stats.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"

namespace game {

class UIManager;

using ObjectList = std::vector<engine::Ref<engine::GameObject>>;
// The enemies a stage waits for, as their objects: a scene file refers to a placed template by
// its root object, and the root carries the enemy's Stats.
using EnemyGroup = std::vector<engine::Ref<engine::GameObject>>;

// A stage's condition is tested from this long after it began; its clock stops at kStageClockCap.
inline constexpr float kStageSettle = 3;
inline constexpr float kStageClockCap = 3.5f;

// True while the interface root's loading screen is up: a stage machine waits for it to go.
bool LoadingScreenUp(const UIManager* ui);

// Sets every present object of the list active or inactive; empty entries are skipped.
void SetAllActive(const ObjectList& objects, bool active);
// Destroys every present object of the list.
void DestroyAll(const ObjectList& objects);
// True when no entry of the list exists any more (an empty list counts as gone).
bool AllGone(const ObjectList& objects);

// Remembers the last health of each enemy of a group, since a destroyed enemy can no longer be
// read: the group is dead when every entry is destroyed with its last health at most 0. An enemy
// never seen alive counts with health 0; an empty group counts as dead.
// One row of a scripted level's stage table: when it is done, its hints are hidden, its stage
// objects destroyed, the next stage's hints shown, and its extra action run, in that order.
struct StageRow {
    std::function<bool()> done;
    std::vector<const ObjectList*> hides;
    const ObjectList* destroys = nullptr;
    std::vector<const ObjectList*> shows;
    std::function<void()> extra;
};

// The boss stage's repeated step once the boss is down: its hints hidden, its objects destroyed,
// the level's ambience switched off.
void EndBossStage(const ObjectList& hints, const ObjectList& objects,
                  const std::vector<engine::Ref<engine::AudioSource>>& ambience);

// Shows or hides the panel the HUD's enemy count sits in; false while the HUD's text registry is
// not awake yet.
bool ShowEnemyTextPanel(bool shown);

// Tests the row and, when it is done, runs its exit actions; true when the stage should advance.
bool FinishStage(const StageRow& row);

class GroupWatch {
public:
    bool Dead(const EnemyGroup& group);

private:
    std::vector<float> lastHealth;
};

} // namespace game
