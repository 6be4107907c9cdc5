/*
 * Turns the player's choice and a hidden sub-level into an index into a table of nine multipliers,
 * which GetDifficulty then reads. Cleared levels move the current choice's sub-level up and
 * repeated deaths move it down, each choice keeping its own sub-level and death count. The index
 * is derived state: code that changes the choice or a sub-level has to run RecomputeIndex before
 * the new factor shows. The first live instance is held in a slot of the current engine context.
 */
#include "flow/dynamic_difficulty_manager.h"

#include <algorithm>

#include "core/locator.h"
#include "core/stats.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/base/log.h"

namespace game {

namespace {
struct DifficultyInstance {
    engine::Ref<DynamicDifficultyManager> instance;
};
DifficultyInstance& Slot() {
    return engine::Context::Current().State<DifficultyInstance>();
}
} // namespace

TESSERA_REFLECT(DynamicDifficultyManager) {
    t.Field("m_Increment", &DynamicDifficultyManager::m_Increment);
    t.Field("m_DifficultyLevels", &DynamicDifficultyManager::m_DifficultyLevels);
    t.Field("m_DifficultySetting", &DynamicDifficultyManager::m_DifficultySetting);
    t.Field("m_EasySetting", &DynamicDifficultyManager::m_EasySetting);
    t.Field("m_MediumSetting", &DynamicDifficultyManager::m_MediumSetting);
    t.Field("m_HardSetting", &DynamicDifficultyManager::m_HardSetting);
    t.Field("m_TimesToDieToLower", &DynamicDifficultyManager::m_TimesToDieToLower);
    t.Field("m_EasyDeaths", &DynamicDifficultyManager::m_EasyDeaths);
    t.Field("m_MediumDeaths", &DynamicDifficultyManager::m_MediumDeaths);
    t.Field("m_HardDeaths", &DynamicDifficultyManager::m_HardDeaths);
    t.Field("m_DifficultyIndex", &DynamicDifficultyManager::m_DifficultyIndex);
    t.Operation("DifficultySelected", &DynamicDifficultyManager::DifficultySelected);
    t.Operation("IncrementDifficulty", &DynamicDifficultyManager::IncrementDifficulty);
    t.Operation("IncrementDeath", &DynamicDifficultyManager::IncrementDeath);
    t.Operation("StartDifficulties", &DynamicDifficultyManager::StartDifficulties);
}

DynamicDifficultyManager::DynamicDifficultyManager() : m_DifficultyLevels(kLevels, 0.0f) {}

engine::Ref<DynamicDifficultyManager> DynamicDifficultyManager::Instance() {
    return Slot().instance;
}

void DynamicDifficultyManager::Awake() {
    DifficultyInstance& slot = Slot();
    // A second instance still builds its own table and index below, but it neither takes over the
    // slot nor registers in the Locator.
    if (!slot.instance) {
        slot.instance = this;
        Locator::Add(this, false);
    }
    StartDifficulties();
    BuildTable();
    // Overwrites whatever the reflected field held, so an instance begins at medium within medium:
    // index 1 + 3 x 1 = 4, multiplier 1.
    m_DifficultySetting = 1;
    RecomputeIndex();
}

void DynamicDifficultyManager::OnDestroy() {
    DifficultyInstance& slot = Slot();
    // Only the holder may empty the slot; otherwise destroying a duplicate would take the first
    // instance away from its readers.
    if (slot.instance.get() != this) {
        return;
    }
    slot.instance = {};
}

void DynamicDifficultyManager::BuildTable() {
    m_DifficultyLevels.assign(kLevels, 0.0f);
    for (int k = 0; k < kLevels; ++k) {
        // Centred on k = 4, which gives 1. With the default step of 0.25, k = 0 gives 0, k = 3
        // gives 0.75 and k = 8 gives 2.
        m_DifficultyLevels[static_cast<size_t>(k)] = 1 + static_cast<float>(k - 4) * m_Increment;
    }
}

DifficultyRange& DynamicDifficultyManager::SubLevel(int choice) {
    switch (choice) {
    case 0:
        return m_EasySetting;
    case 2:
        return m_HardSetting;
    default:
        return m_MediumSetting;
    }
}

int& DynamicDifficultyManager::Deaths(int choice) {
    switch (choice) {
    case 0:
        return m_EasyDeaths;
    case 2:
        return m_HardDeaths;
    default:
        return m_MediumDeaths;
    }
}

void DynamicDifficultyManager::RecomputeIndex() {
    if (m_DifficultySetting < 0 || m_DifficultySetting > 2) {
        engine::LogWarning("DynamicDifficultyManager: difficulty setting out of range; medium used",
                           name());
        m_DifficultySetting = 1;
    }
    // The bands do not overlap: easy covers 0..2, medium 3..5, hard 6..8. Hard at its easy
    // sub-level gives 0 + 3 x 2 = 6, one step above medium at its hard sub-level, 5.
    m_DifficultyIndex = static_cast<int>(SubLevel(m_DifficultySetting)) + 3 * m_DifficultySetting;
}

void DynamicDifficultyManager::DifficultySelected(int difficulty) {
    if (difficulty < 0 || difficulty > 2) {
        return;
    }
    m_DifficultySetting = difficulty;
    RecomputeIndex();
}

float DynamicDifficultyManager::GetDifficulty() const {
    if (m_DifficultyLevels.empty()) {
        return 1;
    }
    const int last = static_cast<int>(m_DifficultyLevels.size()) - 1;
    // Table and index are both reflected fields, so the clamp keeps the read inside the table
    // whatever they were set to.
    return m_DifficultyLevels[static_cast<size_t>(std::clamp(m_DifficultyIndex, 0, last))];
}

float DynamicDifficultyManager::GetPreviousDifficulty() const {
    if (m_DifficultyLevels.empty()) {
        return 1;
    }
    // At the top of the table there is no step above; the top multiplier itself is the answer.
    const int last = static_cast<int>(m_DifficultyLevels.size()) - 1;
    // Undoes one lowering: after a drop from index 4 to 3, this reads entry 4 again.
    return m_DifficultyLevels[static_cast<size_t>(std::clamp(m_DifficultyIndex + 1, 0, last))];
}

void DynamicDifficultyManager::IncrementDifficulty() {
    // A reference to the stored sub-level, so the assignments below change the field itself. Hard
    // matches neither branch, which keeps a raise from crossing into the next choice's band.
    DifficultyRange& sub = SubLevel(m_DifficultySetting);
    if (sub == DifficultyRange::easy) {
        sub = DifficultyRange::medium;
    } else if (sub == DifficultyRange::medium) {
        sub = DifficultyRange::hard;
    }
    RecomputeIndex();
}

void DynamicDifficultyManager::IncrementDeath() {
    const int choice = std::clamp(m_DifficultySetting, 0, 2);
    int& deaths = Deaths(choice);
    deaths += 1;
    // With the default of 3, two deaths only count; the third lowers the sub-level and restarts
    // the count at 0.
    if (deaths < m_TimesToDieToLower) {
        return;
    }
    DifficultyRange& sub = SubLevel(choice);
    // Nothing is left to lower, and the count is not reset here. It stays at or above the
    // threshold, so after a later raise the next death lowers the sub-level at once.
    if (sub == DifficultyRange::easy) {
        return;
    }
    deaths = 0;
    sub = sub == DifficultyRange::hard ? DifficultyRange::medium : DifficultyRange::easy;
    // Has to come before the enemies are told, so that a receiver asking for GetDifficulty gets
    // the lowered factor.
    RecomputeIndex();
    RecalculateEnemies();
}

// Touches neither the index nor the death counts; Awake recomputes the index afterwards.
void DynamicDifficultyManager::StartDifficulties() {
    m_EasySetting = DifficultyRange::medium;
    m_MediumSetting = DifficultyRange::medium;
    m_HardSetting = DifficultyRange::medium;
}

void DynamicDifficultyManager::RecalculateEnemies() {
    EnemyManager* manager = Locator::Get<EnemyManager>();
    if (manager == nullptr) {
        return;
    }
    // Copy the handles: a receiver may change the list while it rescales.
    const std::vector<engine::Ref<Enemy>> enemies = manager->enemies;
    for (const engine::Ref<Enemy>& enemy : enemies) {
        if (enemy) {
            enemy->gameObject()->SendMessage("RecalculateDifficulty");
        }
    }
}

} // namespace game
