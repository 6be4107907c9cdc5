#pragma once
// The game's analytics: the facade that counts watched rewarded videos (AnalyticsManager), the
// per-level recorder (LevelAnalytics), the menu recorder (MenuAnalytics), the scene funnel
// (UnityAnalyticsIntegration) and the A/B-test recorders, whose reporting hooks do nothing.
// Events go to the engine's analytics sink (analytics.jsonl on the desktop).

#include <string>

#include "engine/core/core.h"

namespace game {

class AnalyticsManager : public engine::Behaviour {
    TESSERA_TYPE(AnalyticsManager, engine::Behaviour)
public:
    static constexpr const char* kDeathTotalKey = "DVWTotal";
    static constexpr const char* kAmmoTotalKey = "AVWTotal";
    static constexpr const char* kPowerUpTotalKey = "PVWTotal";

    int m_DeathVideosWatchedTotal = 0;   // over every run of the game
    int m_DeathVideosWatchedSession = 0; // this run
    int m_AmmoVideosWatchedTotal = 0;
    int m_AmmoVideosWatchedSession = 0;
    int m_PowerUpVideosWatchedTotal = 0;
    int m_PowerUpVideosWatchedSession = 0;
    int m_NumberOfDeaths = 0;       // nothing raises it: always 0
    int m_NumberOfDeathWatches = 0; // this scene
    int m_NumberOfAmmoWatches = 0;  // this scene

    // The facade set when it started; nullptr before.
    static AnalyticsManager* Instance();

    void Start() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;

    void IncrementDeathWatches();
    void IncrementAmmoWatches();
    void IncrementPowerUpWatches();
    void SendOffDeathVideos();
    void SendOffAmmoVideos();
    void SendOffPowerUpVideos();
    void RestartAnalyticStats();
};

class LevelAnalytics : public engine::Behaviour {
    TESSERA_TYPE(LevelAnalytics, engine::Behaviour)
public:
    std::string levelName; // prefix of the level's event names
    int deathAds = 0;      // revives taken in this level
    int ammoAds = 0;       // ammunition and rocket refills taken in this level
    float levelTime = 0;   // game seconds spent until the level is finished
    bool isActive = true;  // sends the start event and runs the clock
    int waves = 1;         // the last wave started
    bool isLevelfinished = false;

    void Start() override;
    void Update() override;
    // The level was left: an unfinished level reports what it has.
    void OnDestroy() override;

    void OnLevelCompleted(); // "<levelName>Completed"
    void SendAnalytics();    // "<levelName>_Played" with the level's figures
};

class MenuAnalytics : public engine::Behaviour {
    TESSERA_TYPE(MenuAnalytics, engine::Behaviour)
public:
    void Start() override;
    void EnterWeaponStore();
    void EnterVehicleMode();
    void EnteredAssaultMode();
    void EnteredSniperMode();
    void GetAdPowerUp();
};

// The scene funnel: "MainMenu" until the level select was first seen, "LevelSelect" once, and
// "Level<digit>Started" for every level scene.
class UnityAnalyticsIntegration : public engine::Behaviour {
    TESSERA_TYPE(UnityAnalyticsIntegration, engine::Behaviour)
public:
    bool m_FirstTime = true;
    std::string m_MyEvent;

    void Start() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
};

// --- A/B-test recorders: the first to start keeps the instance, a later one removes its
// object. Their hooks report nothing.

class ABTest_AdCounter : public engine::Behaviour {
    TESSERA_TYPE(ABTest_AdCounter, engine::Behaviour)
public:
    int adCount = 0;
    static ABTest_AdCounter* instance();
    int AdCount() const { return adCount; }
    void Start() override;
    void OnDestroy() override;
    void IncreaseAdCounter() { ++adCount; }
    void AdShownEvent(const std::string& /*adProviderName*/, const std::string& /*adSection*/,
                      const std::string& /*adSubSection*/) {}
};

class ABTest_BiggerLevel : public engine::Behaviour {
    TESSERA_TYPE(ABTest_BiggerLevel, engine::Behaviour)
public:
    int numberOfEnemies = 0;
    int secondsToBeat = 0;
    int minutesToBeat = 0;
    bool isBiggerLevel1 = false;
    static ABTest_BiggerLevel* instance();
    int NumberOfEnemies() const { return numberOfEnemies; }
    int SecondsToBeat() const { return secondsToBeat; }
    int MinutesToBeat() const { return minutesToBeat; }
    bool IsBiggerLevel1() const { return isBiggerLevel1; }
    void Awake() override;
    void OnDestroy() override;
    void LoadTest() {}
};

class ABTest_HordeModeEventRecorder : public engine::Behaviour {
    TESSERA_TYPE(ABTest_HordeModeEventRecorder, engine::Behaviour)
public:
    float timer = 0;
    bool isCounting = true;
    static ABTest_HordeModeEventRecorder* instance();
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
    void EnterHordeMode() {}
    void EnterWave(int /*waveNumber*/) {}
    void HordeModeFinished() {}
};

class ABTest_Level1Measurements : public engine::Behaviour {
    TESSERA_TYPE(ABTest_Level1Measurements, engine::Behaviour)
public:
    bool isLevel1 = false;
    bool isLevel2 = false;
    static ABTest_Level1Measurements* instance();
    void Start() override;
    void OnDestroy() override;
    void Level1Started() {}
    void Level2Started() {}
    void Level1Finished() {}
    void Level1AdsCount(const std::string& /*adSubSection*/) {}
};

class ABTest_LevelTimer : public engine::Behaviour {
    TESSERA_TYPE(ABTest_LevelTimer, engine::Behaviour)
public:
    float timer = 0;
    bool isCounting = false;
    std::string currentLevel;
    int minutes = 0;
    int seconds = 0;
    static ABTest_LevelTimer* instance();
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LevelStarted() {}
    void LevelFinished() {}
};

class ABTest_SwitchManager {};

} // namespace game
