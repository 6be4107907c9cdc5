#pragma once
// The per-level records of the linear levels: the time to beat, the enemy count and the weapon
// won by beating the time, for six levels (record index 0..5). One per level scene; the first
// instance is reachable through Instance(), where the player's level clock and the weapon holder
// find it.

#include <string>
#include <vector>

#include "core/weapon_id.h"
#include "engine/core/core.h"

namespace game {

class TimeManager : public engine::Behaviour {
    TESSERA_TYPE(TimeManager, engine::Behaviour)
public:
    static constexpr int kRecords = 6;

    std::vector<WeaponID> unlockableWeapon; // weapon won by beating each level's time
    std::vector<int> m_WeaponsWon;          // stored "WeaponWon" + i flags
    std::vector<int> m_MinutesToBeat;       // scene values, one per record
    std::vector<int> m_SecondsToBeat;
    std::vector<int> m_EnemiesInLevel;
    int m_MinutesToTest = 0; // elapsed time of the last completed level
    int m_SecondsToTest = 0;
    int m_LevelIndex = 0; // record of the current level

    // The first live instance, or empty.
    static engine::Ref<TimeManager> Instance();

    // The first instance becomes Instance; fresh arrays; SetWeaponsWon.
    void Awake() override;
    // Clears Instance when it is this one.
    void OnDestroy() override;

    // m_WeaponsWon[i] = stored "WeaponWon" + i, 0 when the key is missing.
    void SetWeaponsWon();
    // Setters of record index; an index outside 0..5 is logged and ignored.
    void SetMinutes(int index, int value);
    void SetSeconds(int index, int value);
    void SetWeaponWonID(int index, WeaponID id);
    void SetEnemies(int index, int value);
    // Whether the last completed level beat its time (strictly); false in "Tutorial".
    bool CompletedInTime() const;

    // The record's time to beat as "m:ss", from Instance; "0:00" without one.
    static std::string FormatTimeRequire(int level);
    // The record's enemy count, from Instance; 0 without one.
    static int Enemies(int level);

    // Record values; 0 for an index the arrays do not hold.
    int MinutesToBeat(int index) const;
    int SecondsToBeat(int index) const;
};

} // namespace game
