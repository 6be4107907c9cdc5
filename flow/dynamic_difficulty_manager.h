#pragma once
// The run-long difficulty: nine enemy multipliers in three bands (easy, medium, hard), with a
// hidden sub-level inside each band that rises after every cleared linear level and falls after
// a number of deaths. Lives on the launch-settings object, so it survives every scene load.
// Enemy health, enemy guns and NPC attacks read the factor of its first live instance.

#include <vector>

#include "engine/core/core.h"

namespace game {

TESSERA_ENUM(DifficultyRange, int, easy = 0, medium = 1, hard = 2)

class DynamicDifficultyManager : public engine::Behaviour {
    TESSERA_TYPE(DynamicDifficultyManager, engine::Behaviour)
public:
    static constexpr int kLevels = 9;

    float m_Increment = 0.25f;             // step between neighbouring multipliers
    std::vector<float> m_DifficultyLevels; // kLevels multipliers, built at creation
    int m_DifficultySetting = 1;           // player's choice: 0 easy, 1 medium, 2 hard
    DifficultyRange m_EasySetting = DifficultyRange::medium;   // sub-level within easy
    DifficultyRange m_MediumSetting = DifficultyRange::medium; // sub-level within medium
    DifficultyRange m_HardSetting = DifficultyRange::medium;   // sub-level within hard
    int m_TimesToDieToLower = 3; // deaths within one choice that lower its sub-level
    int m_EasyDeaths = 0;
    int m_MediumDeaths = 0;
    int m_HardDeaths = 0;
    int m_DifficultyIndex = 4; // sub-level + 3 x choice, 0..8

    DynamicDifficultyManager();

    // The first live instance, or empty.
    static engine::Ref<DynamicDifficultyManager> Instance();

    // The first instance becomes Instance and registers in the Locator.
    void Awake() override;
    // Clears Instance when it is this one.
    void OnDestroy() override;

    // difficulty 0, 1 or 2 selects that choice at its current sub-level; anything else is ignored.
    void DifficultySelected(int difficulty);
    float GetDifficulty() const;
    // The multiplier one step above the current one: what was in force before the last lowering.
    float GetPreviousDifficulty() const;
    int GetDifficultyHighlight() const { return m_DifficultySetting; }
    // Current choice's sub-level one step up (hard stays hard).
    void IncrementDifficulty();
    // Counts a death; after m_TimesToDieToLower of them the current choice's sub-level drops one
    // step and every live enemy is told "RecalculateDifficulty".
    void IncrementDeath();
    // All three sub-levels back to medium.
    void StartDifficulties();

private:
    DifficultyRange& SubLevel(int choice);
    int& Deaths(int choice);
    void BuildTable();
    void RecomputeIndex();
    void RecalculateEnemies();
};

} // namespace game
