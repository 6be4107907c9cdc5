/*
 * Exercises the per-level records of TimeManager: the stored weapon flags, the time and enemy
 * count to beat, the strict comparison that decides a win, and the weapon names copied in by
 * PlayerWeapons. Each test gets its manager from MakeTimeManager, which fills the lists before the
 * object is activated. The static calls read the live instance, so a manager has to exist before
 * they can return a record. Stored preferences must also be written first, because creation reads
 * them.
 */
#include <gtest/gtest.h>

#include "core/player_weapon_settings.h"
#include "core/player_weapons.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "flow/time_manager.h"

namespace game {
namespace {

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Fields are set between BeginConstruction and EndConstruction, and ActivateTree comes last,
    // so start-up already finds six records. Record 0 is 3 minutes 7 seconds with 12 enemies;
    // records 3 to 5 stay zero for tests that write their own.
    TimeManager* MakeTimeManager() {
        context.BeginConstruction();
        engine::GameObject* obj = engine::GameObject::Create("TimeManager");
        auto* manager = obj->AddComponent<TimeManager>();
        manager->m_MinutesToBeat = {3, 2, 0, 0, 0, 0};
        manager->m_SecondsToBeat = {7, 5, 30, 0, 0, 0};
        manager->m_EnemiesInLevel = {12, 8, 0, 0, 0, 0};
        context.EndConstruction();
        context.ActivateTree(*obj);
        return manager;
    }

    engine::Context context;
};

TEST_F(TimeManagerTest, CreationReadsTheStoredWeaponFlags) {
    engine::PlayerPrefs::SetInt("WeaponWon1", 1);
    engine::PlayerPrefs::SetInt("WeaponWon4", 1);
    TimeManager* manager = MakeTimeManager();
    // The number in the key is the index in the list: WeaponWon1 and WeaponWon4 set entries 1 and
    // 4, and keys that were not stored read as 0.
    EXPECT_EQ(manager->m_WeaponsWon, (std::vector<int>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(manager->unlockableWeapon.size(), 6u);
    EXPECT_EQ(TimeManager::Instance().get(), manager);
}

TEST_F(TimeManagerTest, FormatsTimesAndCountsAndIgnoresBadIndices) {
    TimeManager* manager = MakeTimeManager();
    EXPECT_EQ(TimeManager::FormatTimeRequire(0), "3:07");
    EXPECT_EQ(TimeManager::FormatTimeRequire(1), "2:05");
    EXPECT_EQ(TimeManager::FormatTimeRequire(2), "0:30");
    EXPECT_EQ(TimeManager::FormatTimeRequire(9), "0:00");
    EXPECT_EQ(TimeManager::Enemies(0), 12);
    EXPECT_EQ(TimeManager::Enemies(-1), 0);

    manager->SetMinutes(5, 4);
    manager->SetSeconds(5, 9);
    manager->SetEnemies(5, 20);
    manager->SetWeaponWonID(5, WeaponID::AK47);
    EXPECT_EQ(TimeManager::FormatTimeRequire(5), "4:09");
    EXPECT_EQ(TimeManager::Enemies(5), 20);
    EXPECT_EQ(manager->unlockableWeapon[5], WeaponID::AK47);

    // Index 6 is one past the six records and -1 is before them. Such writes are dropped; they
    // neither fail nor grow the lists.
    manager->SetMinutes(6, 1);
    manager->SetEnemies(-1, 1);
    manager->SetWeaponWonID(6, WeaponID::M4);
    EXPECT_EQ(manager->m_MinutesToBeat.size(), 6u);
    EXPECT_EQ(manager->unlockableWeapon.size(), 6u);
}

TEST_F(TimeManagerTest, CompletedInTimeIsStrictlyBelowTheTimeToBeat) {
    TimeManager* manager = MakeTimeManager();
    manager->m_LevelIndex = 0; // 3:07 to beat
    struct Case {
        int minutes, seconds;
        bool inTime;
    };
    // The limit is 187 seconds. 2:59 has more seconds than 3:07 but fewer minutes, and 4:00 the
    // reverse, so comparing the two fields separately would get these cases wrong. An equal time,
    // 3:07, is a loss.
    for (const Case& c : {Case{2, 59, true}, Case{3, 6, true}, Case{3, 7, false}, Case{3, 8, false},
                          Case{4, 0, false}}) {
        manager->m_MinutesToTest = c.minutes;
        manager->m_SecondsToTest = c.seconds;
        EXPECT_EQ(manager->CompletedInTime(), c.inTime) << c.minutes << ":" << c.seconds;
    }
    manager->m_LevelIndex = 42; // no such record: nothing can beat 0:00
    manager->m_MinutesToTest = 0;
    manager->m_SecondsToTest = 0;
    EXPECT_FALSE(manager->CompletedInTime());
}

TEST_F(TimeManagerTest, TheWeaponHolderFillsTheLiveRecordsWeaponsWonOnly) {
    auto* settings = context.CreateAsset<PlayerWeaponSettings>();
    settings->unlockables = {WeaponID::Shotgun, WeaponID::M4, WeaponID::Sniper};
    engine::GameObject* holder = engine::GameObject::Create("Weapons");
    holder->SetActive(false); // its own start-up is not what this is about
    auto* weapons = holder->AddComponent<PlayerWeapons>();
    weapons->settings = settings;
    weapons->AddWeaponNamesToTimeManager(); // no records: nothing to fill, nothing fails

    TimeManager* manager = MakeTimeManager();
    TimeManager* copy = MakeTimeManager(); // a later copy is not the level's records
    weapons->AddWeaponNamesToTimeManager();
    EXPECT_EQ(manager->unlockableWeapon,
              (std::vector<WeaponID>{WeaponID::Shotgun, WeaponID::M4, WeaponID::Sniper,
                                     WeaponID::Unarmed, WeaponID::Unarmed, WeaponID::Unarmed}));
    EXPECT_EQ(copy->unlockableWeapon[0], WeaponID::Unarmed);

    // Destroy takes effect during the following step, so the instance is checked only after it.
    engine::Destroy(manager->gameObject());
    context.Step(0.02);
    EXPECT_FALSE(TimeManager::Instance()) << "the copy does not take over";
}

} // namespace
} // namespace game
