/*
 * Checks how the difficulty manager turns a choice, level clears and deaths into one multiplier,
 * and how that multiplier reaches enemies. The table has nine steps in three bands of three, one
 * band per choice; the index is the band's start plus its sub-level, which begins in the middle.
 * Clears move the sub-level up, repeated deaths move it down, and neither leaves the band. Stats
 * reads the multiplier of the first living manager, and enemies already in the level are rescaled
 * when a death lowers it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/locator.h"
#include "core/stats.h"
#include "enemies/enemy_manager.h"
#include "flow/dynamic_difficulty_manager.h"
#include "tests/enemies/enemy_test_world.h"

namespace game::enemy_test {
namespace {

class DifficultyManagerTest : public EnemyWorld {
protected:
    DynamicDifficultyManager* MakeManager(float increment = 0.25f, int timesToDie = 3) {
        // A test may call this twice to get a second manager, but both must share one registry, so
        // the Locator is made only the first time.
        if (!Locator::Exists()) {
            engine::GameObject::Create("Locator")->AddComponent<Locator>();
        }
        context.BeginConstruction();
        engine::GameObject* launch = engine::GameObject::Create("LaunchSettings");
        auto* manager = launch->AddComponent<DynamicDifficultyManager>();
        manager->m_Increment = increment;
        manager->m_TimesToDieToLower = timesToDie;
        context.EndConstruction();
        context.ActivateTree(*launch);
        return manager;
    }
};

TEST_F(DifficultyManagerTest, TableAndBandsFollowTheIncrement) {
    DynamicDifficultyManager* manager = MakeManager(0.25f);
    const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2};
    ASSERT_EQ(manager->m_DifficultyLevels.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_FLOAT_EQ(manager->m_DifficultyLevels[k], expected[k]) << k;
    }
    EXPECT_EQ(manager->m_DifficultyIndex, 4);
    EXPECT_FLOAT_EQ(manager->GetDifficulty(), 1);
    EXPECT_EQ(DynamicDifficultyManager::Instance().get(), manager);
    EXPECT_EQ(Locator::Get<DynamicDifficultyManager>(), manager);

    struct Case {
        int choice;
        float multiplier;
        int highlight;
    };
    // Choice 0 lands on index 1 and gives 0.25, choice 2 on index 7 and gives 1.75. Choices
    // outside 0 to 2, here 7 and -1, have to answer the same as medium: index 4, multiplier 1,
    // highlight 1.
    for (const Case& c :
         {Case{0, 0.25f, 0}, Case{2, 1.75f, 2}, Case{1, 1, 1}, Case{7, 1, 1}, Case{-1, 1, 1}}) {
        manager->DifficultySelected(c.choice);
        EXPECT_FLOAT_EQ(manager->GetDifficulty(), c.multiplier) << c.choice;
        EXPECT_EQ(manager->GetDifficultyHighlight(), c.highlight) << c.choice;
    }
}

TEST_F(DifficultyManagerTest, EnemiesTakeTheFactorOfTheFirstManagerWhileItLives) {
    DynamicDifficultyManager* manager = MakeManager(0.25f);
    manager->DifficultySelected(2);
    EXPECT_FLOAT_EQ(Stats::DifficultyFactor(), 1.75f);
    // Despite its name this is the step above the current one: from index 7 it reads entry 8,
    // which is 2.
    EXPECT_FLOAT_EQ(manager->GetPreviousDifficulty(), 2);

    // A second copy does not take over, and its going leaves the first in force.
    DynamicDifficultyManager* copy = MakeManager(0.5f);
    // Index 1 of a table in steps of 0.5 is 0.5, far from 1.75, so a copy that took over would be
    // noticed.
    copy->DifficultySelected(0);
    engine::Destroy(copy->gameObject());
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(Stats::DifficultyFactor(), 1.75f);

    engine::Destroy(manager->gameObject());
    context.Step(kFrame);
    EXPECT_FALSE(DynamicDifficultyManager::Instance());
    EXPECT_FLOAT_EQ(Stats::DifficultyFactor(), 1) << "no manager: enemies keep their values";
}

TEST_F(DifficultyManagerTest, ClearingRaisesTheSubLevelUpToHardAndStartDifficultiesResets) {
    DynamicDifficultyManager* manager = MakeManager(0.25f);
    manager->DifficultySelected(2);
    manager->IncrementDifficulty();
    EXPECT_EQ(manager->m_DifficultyIndex, 8);
    manager->IncrementDifficulty(); // hard stays hard
    EXPECT_EQ(manager->m_DifficultyIndex, 8);
    EXPECT_FLOAT_EQ(manager->GetDifficulty(), 2);
    // At the top there is no multiplier above; the top one answers instead of reading past it.
    EXPECT_FLOAT_EQ(manager->GetPreviousDifficulty(), 2);
    // Other choices keep their own sub-level.
    manager->DifficultySelected(0);
    EXPECT_EQ(manager->m_DifficultyIndex, 1);
    manager->StartDifficulties();
    manager->DifficultySelected(2);
    EXPECT_EQ(manager->m_DifficultyIndex, 7);
}

TEST_F(DifficultyManagerTest, DeathsLowerTheSubLevelAndRescaleLiveEnemies) {
    DynamicDifficultyManager* manager = MakeManager(0.25f, 3);
    manager->DifficultySelected(2);
    manager->IncrementDifficulty(); // index 8, multiplier 2

    engine::GameObject* level = engine::GameObject::Create("Enemies");
    auto* enemies = level->AddComponent<EnemyManager>();
    EnemyRig rig = MakeEnemy();
    rig.stats->maxHealth = 100;
    // Set multiplies maxHealth by the factor in force, 100 times 2, so the manager has to be at
    // index 8 before this call.
    rig.stats->Set();
    ASSERT_FLOAT_EQ(rig.stats->health, 200);
    enemies->enemies.push_back(rig.enemy);
    enemies->enemies.push_back(engine::Ref<Enemy>()); // a destroyed one is skipped

    manager->IncrementDeath();
    manager->IncrementDeath();
    EXPECT_EQ(manager->m_HardDeaths, 2);
    EXPECT_EQ(manager->m_DifficultyIndex, 8);
    EXPECT_FLOAT_EQ(rig.stats->health, 200);

    // The third death reaches m_TimesToDieToLower: the count starts again at 0 and the sub-level
    // drops from hard to medium.
    manager->IncrementDeath();
    EXPECT_EQ(manager->m_HardDeaths, 0);
    EXPECT_EQ(manager->m_DifficultyIndex, 7);
    EXPECT_EQ(manager->m_HardSetting, DifficultyRange::medium);
    // Live health is scaled by the new multiplier over the one above it: 200 * 1.75 / 2 = 175, the
    // same as maxHealth 100 at the new factor.
    EXPECT_FLOAT_EQ(rig.stats->health, 200 * 1.75f / 2);
}

TEST_F(DifficultyManagerTest, AtEasySubLevelDeathsChangeNothingAndAreNotReset) {
    DynamicDifficultyManager* manager = MakeManager(0.25f, 3);
    manager->DifficultySelected(1);
    for (int i = 0; i < 3; ++i) {
        manager->IncrementDeath();
    }
    ASSERT_EQ(manager->m_MediumSetting, DifficultyRange::easy);
    ASSERT_EQ(manager->m_DifficultyIndex, 3);
    // The first three deaths took index 4 to 3 and reset the count. At the bottom of the band
    // nothing is lowered, so four more deaths count up past the limit of 3 without a reset, and
    // the index does not slip to 2, which belongs to the easy choice.
    for (int i = 0; i < 4; ++i) {
        manager->IncrementDeath();
    }
    EXPECT_EQ(manager->m_MediumDeaths, 4);
    EXPECT_EQ(manager->m_DifficultyIndex, 3);
    EXPECT_EQ(manager->m_EasyDeaths, 0);
    EXPECT_EQ(manager->m_HardDeaths, 0);
}

} // namespace
} // namespace game::enemy_test
