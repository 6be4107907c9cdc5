/*
 * Stores time, enemy and weapon records by level and answers from them. Awake claims the context's
 * instance slot if it is free, then resets the weapon arrays and reads the won flags from
 * PlayerPrefs; the time and enemy arrays keep their values until a setter changes them. The static
 * readers go through the slot, so they answer from the instance that claimed it, not from a later
 * one.
 */
#include "flow/time_manager.h"

#include "core/scene_management.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"

namespace game {

namespace {
struct TimeManagerInstance {
    engine::Ref<TimeManager> instance;
};
TimeManagerInstance& Slot() {
    return engine::Context::Current().State<TimeManagerInstance>();
}

bool InRecords(int index) {
    return index >= 0 && index < TimeManager::kRecords;
}

// The bound is the array's real size, not kRecords: an array with four entries reads 0 for index 4
// instead of running past its end.
int At(const std::vector<int>& values, int index) {
    if (index < 0 || index >= static_cast<int>(values.size())) {
        return 0;
    }
    return values[static_cast<size_t>(index)];
}

// Scene arrays may be shorter than six records; grow them before a setter writes.
void Store(std::vector<int>& values, int index, int value) {
    // Only the size is handled here; callers must have checked the index with InRecords.
    if (values.size() < static_cast<size_t>(TimeManager::kRecords)) {
        values.resize(static_cast<size_t>(TimeManager::kRecords), 0);
    }
    values[static_cast<size_t>(index)] = value;
}

} // namespace

TESSERA_REFLECT(TimeManager) {
    t.Field("unlockableWeapon", &TimeManager::unlockableWeapon);
    t.Field("m_WeaponsWon", &TimeManager::m_WeaponsWon);
    t.Field("m_MinutesToBeat", &TimeManager::m_MinutesToBeat);
    t.Field("m_SecondsToBeat", &TimeManager::m_SecondsToBeat);
    t.Field("m_EnemiesInLevel", &TimeManager::m_EnemiesInLevel);
    t.Field("m_MinutesToTest", &TimeManager::m_MinutesToTest);
    t.Field("m_SecondsToTest", &TimeManager::m_SecondsToTest);
    t.Field("m_LevelIndex", &TimeManager::m_LevelIndex);
    t.Operation("SetWeaponsWon", &TimeManager::SetWeaponsWon);
}

engine::Ref<TimeManager> TimeManager::Instance() {
    return Slot().instance;
}

void TimeManager::Awake() {
    TimeManagerInstance& slot = Slot();
    if (!slot.instance) {
        slot.instance = this;
    }
    // This runs for an instance that did not get the slot too. Weapon ids set before Awake are
    // overwritten here.
    unlockableWeapon.assign(kRecords, WeaponID::Unarmed);
    m_WeaponsWon.assign(kRecords, 0);
    SetWeaponsWon();
}

void TimeManager::OnDestroy() {
    TimeManagerInstance& slot = Slot();
    if (slot.instance.get() != this) {
        return;
    }
    // Another living instance does not take over, since the slot is claimed only in Awake.
    slot.instance = {};
}

void TimeManager::SetWeaponsWon() {
    // Cleared first, so that a key deleted since the last call reads 0 and not its former value.
    m_WeaponsWon.assign(kRecords, 0);
    for (int i = 0; i < kRecords; ++i) {
        const std::string key = "WeaponWon" + std::to_string(i);
        if (engine::PlayerPrefs::HasKey(key)) {
            m_WeaponsWon[static_cast<size_t>(i)] = engine::PlayerPrefs::GetInt(key);
        }
    }
}

void TimeManager::SetMinutes(int index, int value) {
    if (!InRecords(index)) {
        engine::LogWarning("TimeManager: record index out of range; minutes ignored", name());
        return;
    }
    Store(m_MinutesToBeat, index, value);
}

void TimeManager::SetSeconds(int index, int value) {
    if (!InRecords(index)) {
        engine::LogWarning("TimeManager: record index out of range; seconds ignored", name());
        return;
    }
    Store(m_SecondsToBeat, index, value);
}

void TimeManager::SetWeaponWonID(int index, WeaponID id) {
    if (!InRecords(index)) {
        engine::LogWarning("TimeManager: record index out of range; weapon ignored", name());
        return;
    }
    // Missing entries are filled with Unarmed, the value Awake starts from.
    if (unlockableWeapon.size() < static_cast<size_t>(kRecords)) {
        unlockableWeapon.resize(static_cast<size_t>(kRecords), WeaponID::Unarmed);
    }
    unlockableWeapon[static_cast<size_t>(index)] = id;
}

void TimeManager::SetEnemies(int index, int value) {
    if (!InRecords(index)) {
        engine::LogWarning("TimeManager: record index out of range; enemies ignored", name());
        return;
    }
    Store(m_EnemiesInLevel, index, value);
}

int TimeManager::MinutesToBeat(int index) const {
    return At(m_MinutesToBeat, index);
}

int TimeManager::SecondsToBeat(int index) const {
    return At(m_SecondsToBeat, index);
}

bool TimeManager::CompletedInTime() const {
    if (SceneManagement::IsTutorial()) {
        return false;
    }
    const int minutes = MinutesToBeat(m_LevelIndex);
    const int seconds = SecondsToBeat(m_LevelIndex);
    // Minutes decide first and seconds only break a tie: against 2:30, both 1:59 and 2:29 win,
    // while 2:30 itself does not. A level without a record has 0:00 to beat, which no elapsed time
    // can undercut.
    return m_MinutesToTest < minutes || (m_MinutesToTest == minutes && m_SecondsToTest < seconds);
}

std::string TimeManager::FormatTimeRequire(int level) {
    const engine::Ref<TimeManager> manager = Instance();
    if (!manager) {
        engine::LogWarning("TimeManager: no time manager; time to beat reads 0:00");
        return "0:00";
    }
    const int minutes = manager->MinutesToBeat(level);
    const int seconds = manager->SecondsToBeat(level);
    // Seconds are padded to two digits and minutes are not: 2 and 5 give "2:05".
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

int TimeManager::Enemies(int level) {
    const engine::Ref<TimeManager> manager = Instance();
    if (!manager) {
        return 0;
    }
    return At(manager->m_EnemiesInLevel, level);
}

} // namespace game
