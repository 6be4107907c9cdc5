#pragma once
// The wave manager of the sniper-defence, vehicle-defence and horde scenes: ten waves of enemies
// spawned one at a time at random spawn points, a 3-2-1-0 countdown before each wave, weapon and
// health drops once a wave has finished spawning, the HUD's wave panel, and the result screen
// after the tenth wave. In these scenes the enemy counter only titles the level; this ends it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/text.h"

namespace game {

class Enemy;
class EnemyManager;
class UIGamePlay;

class ABTest_HordeModeManager : public engine::Behaviour {
    TESSERA_TYPE(ABTest_HordeModeManager, engine::Behaviour)
public:
    static constexpr int kWaves = 10;
    static constexpr float kInitialWait = 2;       // s from the start to the first countdown
    static constexpr float kResultScreenDelay = 3; // real s from the last wave to the result

    // --- scene values ---
    engine::Ref<engine::GameObject> hordePanel; // "horde_wave_panel", found at start
    engine::Ref<engine::GameObject> enemyManagerObject;
    engine::Ref<engine::GameObject> radarPanel;     // "radar_panel", found at start
    engine::Ref<engine::GameObject> uiResultScreen; // carried; nothing reads it
    // Found by object name when first needed.
    engine::Ref<engine::ui::Text> enemyCounterTxt, waveNumberTxt, endWaveTxt, waveTimerTxt;
    engine::Ref<engine::AudioSource> waveAudio;
    engine::Ref<engine::AudioClip> beepSound, WaveStartSound, WaveEndSound;
    // The HUD's buttons, copied from the HUD record outside the horde scene.
    engine::Ref<engine::GameObject> runButton, staminaButton, jumputton, zoomButton1, zoomButton2,
        weaponswap1, weaponswap2, strafearrows;
    engine::Ref<UIGamePlay> UIMan;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    std::vector<float> wavesSpawnRate;          // by wave: s between two spawns
    std::vector<int> wavesNumberOfTotalEnemies; // by wave: enemies to spawn
    float timeToWaitBetweenWaves = 5;
    std::vector<engine::Ref<engine::Transform>> objectsSpawnPoints;
    float objectSpawnRate = 20; // s between two drops
    engine::Ref<engine::GameObject> healthPack;
    std::vector<engine::Ref<engine::GameObject>> weaponsList;
    std::vector<engine::Ref<engine::GameObject>> wave1Enemies, wave2Enemies, wave3Enemies,
        wave4Enemies, wave5Enemies, wave6Enemies, wave7Enemies, wave8Enemies, wave9Enemies,
        wave10Enemies;

    // --- state ---
    int currentWave = 0;       // 0..9
    int enemyCounter = 0;      // enemies spawned in this wave
    int otherEnemyCounter = 0; // live helicopters; a dying helicopter lowers it
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<Enemy> baseEnemy; // the last spawned ground enemy
    engine::Ref<engine::Animator> hordePanelAnim;
    bool isLevelTimeRunning = false;
    float levelTimer = 0;
    bool isSpecialShot = false; // one enemy left: the sniper's weapon may fire its special shot
    int currentSpawnIndex = 0;  // spawns started in this wave
    engine::Ref<engine::ui::OffScreenIndicator> OffScreenScript;

    // The scene's manager; nullptr without one.
    static ABTest_HordeModeManager* Find();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void InitialWait();
    engine::Routine Counter();
    engine::Routine SpawnController();
    engine::Routine EnemyCounterWatch();
    engine::Routine WaitForNewWave();
    engine::Routine OpenResultScreen();
    engine::Routine SpawnObjects();

    void SpawnEnemy();
    // A random template of the current wave's list; null when the list is empty.
    engine::GameObject* GetCorrectEnemy() const;
    void StartResultScreen();
    // The first object of every one the engine holds, active or not, with that name.
    static engine::GameObject* FindObject(std::string_view objectName);

    // The wave's list by index, 0 for wave 1; any other index gives wave 1's.
    const std::vector<engine::Ref<engine::GameObject>>& WaveEnemies(int wave) const;
    // The wave's spawn interval and enemy count; a wave beyond the tables gets 1 s and 0.
    float SpawnRate(int wave) const;
    int TotalEnemies(int wave) const;

private:
    void SetHudButtons(bool modeLayout);
    void SendLevelEvent(const std::string& outcome, const std::string& timeKey);
    int LiveEnemies() const;
    void ShowEnemyCount(int count);
    void SetTrigger(std::string_view trigger);
    void Play(const engine::Ref<engine::AudioClip>& clip);
    engine::ui::Text* TextNamed(engine::Ref<engine::ui::Text>& text, std::string_view objectName);
};

} // namespace game
