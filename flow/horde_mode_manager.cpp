/*
 * Drives the waves as a chain of routines that start each other by registered name. Start delays
 * InitialWait, which runs Counter, and Counter starts SpawnController. That routine spawns the
 * wave while EnemyCounterWatch runs beside it; once the field is clear the watch starts
 * WaitForNewWave, which either goes back to Counter or ends the level and opens the result screen.
 * The routines share currentWave, the two spawn counts and the helicopter count, which must be
 * reset or lowered in step or a wave will not end.
 */
#include "flow/horde_mode_manager.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/analytics_manager.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/services/analytics.h"
#include "flow/enemy_counter.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"

namespace game {

namespace {

constexpr int kCountdownFrom = 3;
constexpr float kCountdownLead = 0.5f; // s between the panel's start and the first number
constexpr float kFirstWatchDelay = 3;  // s from a wave's first spawn to its first watch wait
constexpr float kWaveEndLead = 0.3f;   // s between the panel's wave end and its text
constexpr float kSpawnYaw = 270;       // ground enemies face down the negative x axis
constexpr int kHelicopterHeights = 8;  // a helicopter starts 0..7 units up
constexpr float kDropSpread = 5.5f;    // a drop lands up to this far along x from its point
constexpr float kHuntRange = 1000;     // a wave's enemies hear and follow the player anywhere
constexpr float kDefaultSpawnRate = 1;

// A case-sensitive substring test, used on scene and object names, so "Horde_Woods" also matches
// any longer name that contains it.
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

void SetText(engine::ui::Text* text, std::string value) {
    if (text != nullptr) {
        text->SetText(std::move(value));
    }
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool active) {
    if (obj) {
        obj->SetActive(active);
    }
}

// Picks with equal odds and gives null for an empty list. The upper bound is excluded, so four
// entries give an index of 0 to 3. The pointer leads into the list itself and holds only while the
// list is not changed.
template <class T>
const T* PickFrom(const std::vector<T>& list) {
    if (list.empty()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

} // namespace

TESSERA_REFLECT(ABTest_HordeModeManager) {
    using M = ABTest_HordeModeManager;
    t.Field("hordePanel", &M::hordePanel);
    t.Field("enemyManagerObject", &M::enemyManagerObject);
    t.Field("radarPanel", &M::radarPanel);
    t.Field("uiResultScreen", &M::uiResultScreen);
    t.Field("enemyCounterTxt", &M::enemyCounterTxt);
    t.Field("waveNumberTxt", &M::waveNumberTxt);
    t.Field("endWaveTxt", &M::endWaveTxt);
    t.Field("waveTimerTxt", &M::waveTimerTxt);
    t.Field("waveAudio", &M::waveAudio);
    t.Field("beepSound", &M::beepSound);
    t.Field("WaveStartSound", &M::WaveStartSound);
    t.Field("WaveEndSound", &M::WaveEndSound);
    t.Field("runButton", &M::runButton);
    t.Field("staminaButton", &M::staminaButton);
    t.Field("jumputton", &M::jumputton);
    t.Field("zoomButton1", &M::zoomButton1);
    t.Field("zoomButton2", &M::zoomButton2);
    t.Field("weaponswap1", &M::weaponswap1);
    t.Field("weaponswap2", &M::weaponswap2);
    t.Field("strafearrows", &M::strafearrows);
    t.Field("UIMan", &M::UIMan);
    t.Field("spawnPoints", &M::spawnPoints);
    t.Field("wavesSpawnRate", &M::wavesSpawnRate);
    t.Field("wavesNumberOfTotalEnemies", &M::wavesNumberOfTotalEnemies);
    t.Field("timeToWaitBetweenWaves", &M::timeToWaitBetweenWaves);
    t.Field("objectsSpawnPoints", &M::objectsSpawnPoints);
    t.Field("objectSpawnRate", &M::objectSpawnRate);
    t.Field("healthPack", &M::healthPack);
    t.Field("weaponsList", &M::weaponsList);
    t.Field("wave1Enemies", &M::wave1Enemies);
    t.Field("wave2Enemies", &M::wave2Enemies);
    t.Field("wave3Enemies", &M::wave3Enemies);
    t.Field("wave4Enemies", &M::wave4Enemies);
    t.Field("wave5Enemies", &M::wave5Enemies);
    t.Field("wave6Enemies", &M::wave6Enemies);
    t.Field("wave7Enemies", &M::wave7Enemies);
    t.Field("wave8Enemies", &M::wave8Enemies);
    t.Field("wave9Enemies", &M::wave9Enemies);
    t.Field("wave10Enemies", &M::wave10Enemies);
    t.Field("currentWave", &M::currentWave);
    t.Field("enemyCounter", &M::enemyCounter);
    t.Field("otherEnemyCounter", &M::otherEnemyCounter);
    t.Field("enemyManager", &M::enemyManager);
    t.Field("baseEnemy", &M::baseEnemy);
    t.Field("hordePanelAnim", &M::hordePanelAnim);
    t.Field("isLevelTimeRunning", &M::isLevelTimeRunning);
    t.Field("levelTimer", &M::levelTimer);
    t.Field("isSpecialShot", &M::isSpecialShot);
    t.Field("currentSpawnIndex", &M::currentSpawnIndex);
    t.Field("OffScreenScript", &M::OffScreenScript);
    t.Operation("InitialWait", &M::InitialWait);
    t.Operation("SpawnEnemy", &M::SpawnEnemy);
    t.Operation("StartResultScreen", &M::StartResultScreen);
    t.Routine("Counter", &M::Counter);
    t.Routine("SpawnController", &M::SpawnController);
    // Registered under a name that differs from the method's. StartRoutine and StopRoutine must
    // use "EnemyCounter".
    t.Routine("EnemyCounter", &M::EnemyCounterWatch);
    t.Routine("WaitForNewWave", &M::WaitForNewWave);
    t.Routine("OpenResultScreen", &M::OpenResultScreen);
    t.Routine("SpawnObjects", &M::SpawnObjects);
}

ABTest_HordeModeManager* ABTest_HordeModeManager::Find() {
    return engine::FindObjectOfType<ABTest_HordeModeManager>();
}

// --- lookups ---

engine::GameObject* ABTest_HordeModeManager::FindObject(std::string_view objectName) {
    const std::vector<engine::GameObject*> all = engine::Context::Current().AllObjects(true);
    engine::Log(engine::StringFormat("Number of objects: {0}", all.size()));
    for (engine::GameObject* obj : all) {
        if (obj->name() == objectName) {
            engine::Log(engine::StringFormat("{0} found", objectName));
            return obj;
        }
    }
    engine::Log(engine::StringFormat("{0} not found", objectName));
    return nullptr;
}

engine::ui::Text* ABTest_HordeModeManager::TextNamed(engine::Ref<engine::ui::Text>& text,
                                                     std::string_view objectName) {
    // The search walks all the engine's objects, so a found text is kept in the reference. A
    // search that finds nothing is repeated at the next call.
    if (!text) {
        if (engine::GameObject* obj = FindObject(objectName)) {
            text = obj->GetComponent<engine::ui::Text>();
        }
    }
    return text.get();
}

const std::vector<engine::Ref<engine::GameObject>>&
ABTest_HordeModeManager::WaveEnemies(int wave) const {
    // The order is the wave order: entry 0 is wave 1 and entry 9 is wave 10. Raising kWaves needs
    // a further list here, or the new entry would be a null pointer.
    const std::vector<engine::Ref<engine::GameObject>>* lists[kWaves] = {
        &wave1Enemies, &wave2Enemies, &wave3Enemies, &wave4Enemies, &wave5Enemies,
        &wave6Enemies, &wave7Enemies, &wave8Enemies, &wave9Enemies, &wave10Enemies};
    return wave >= 0 && wave < kWaves ? *lists[wave] : wave1Enemies;
}

float ABTest_HordeModeManager::SpawnRate(int wave) const {
    if (wave < 0 || wave >= static_cast<int>(wavesSpawnRate.size())) {
        return kDefaultSpawnRate;
    }
    return wavesSpawnRate[static_cast<std::size_t>(wave)];
}

int ABTest_HordeModeManager::TotalEnemies(int wave) const {
    // With a total of 0 the wave still gets its one unchecked spawn, after which both the spawner
    // and the watch take the spawning as complete.
    if (wave < 0 || wave >= static_cast<int>(wavesNumberOfTotalEnemies.size())) {
        return 0;
    }
    return wavesNumberOfTotalEnemies[static_cast<std::size_t>(wave)];
}

// Counts the filled references in the manager's list and skips the empty ones. Helicopters are not
// placed under the manager when spawned and are tracked apart in otherEnemyCounter, so a wave's
// end has to test both.
int ABTest_HordeModeManager::LiveEnemies() const {
    if (!enemyManager) {
        return 0;
    }
    int live = 0;
    for (const engine::Ref<Enemy>& enemy : enemyManager->enemies) {
        live += enemy ? 1 : 0;
    }
    return live;
}

void ABTest_HordeModeManager::ShowEnemyCount(int count) {
    SetText(TextNamed(enemyCounterTxt, "enemy_counter_text"), std::to_string(count));
}

void ABTest_HordeModeManager::SetTrigger(std::string_view trigger) {
    if (hordePanelAnim) {
        hordePanelAnim->SetTrigger(trigger);
    }
}

void ABTest_HordeModeManager::Play(const engine::Ref<engine::AudioClip>& clip) {
    if (waveAudio && clip) {
        waveAudio->PlayOneShot(clip.get());
    }
}

// --- lifecycle ---

void ABTest_HordeModeManager::Start() {
    currentWave = 0;
    enemyCounter = 0;
    // An assigned object takes precedence, and the locator is asked only when there is none.
    // Without a manager LiveEnemies stays 0, so the ground enemies no longer hold a wave open.
    enemyManager = enemyManagerObject ? enemyManagerObject->GetComponent<EnemyManager>()
                                      : Locator::Get<EnemyManager>();
    if (!enemyManager) {
        engine::LogWarning("ABTest_HordeModeManager: no enemy container; waves count no enemies",
                           name());
    }
    const std::string& scene = SceneManagement::Name();
    if (!Contains(scene, "Sniper")) {
        OffScreenScript = engine::FindObjectOfType<engine::ui::OffScreenIndicator>();
    }
    isLevelTimeRunning = true;

    // The lookup by name replaces whatever the scene assigned, and leaves null when no such object
    // exists.
    hordePanel = FindObject("horde_wave_panel");
    if (hordePanel) {
        hordePanelAnim = hordePanel->GetComponent<engine::Animator>();
        hordePanel->SetActive(true);
    }
    radarPanel = FindObject("radar_panel");

    // Horde_Woods keeps its own button layout. OnDisable makes the same test, so that it undoes
    // the layout only where it was applied; keep the two in step.
    if (!Contains(scene, "Horde_Woods")) {
        UIMan = Locator::Get<UIGamePlay>();
        if (!UIMan) {
            UIMan = UIGamePlay::Instance();
        }
        if (UIMan) {
            // The HUD record's buttons replace those assigned in the scene. Without a record the
            // scene's own references stay in use below.
            runButton = UIMan->runButton;
            staminaButton = UIMan->staminaButton;
            jumputton = UIMan->jumputton;
            zoomButton1 = UIMan->zoomButton1;
            zoomButton2 = UIMan->zoomButton2;
            weaponswap1 = UIMan->weaponswap1;
            weaponswap2 = UIMan->weaponswap2;
            strafearrows = UIMan->strafearrows;
        }
        for (const auto* button :
             {&runButton, &staminaButton, &jumputton, &weaponswap1, &weaponswap2, &zoomButton1}) {
            SetActive(*button, false);
        }
        // On foot the second zoom button takes the place of the first; in vehicle scenes the
        // strafe arrows and the aiming crosshairs are shown instead.
        if (!Contains(scene, "Vehicle")) {
            SetActive(zoomButton2, true);
        } else {
            SetActive(strafearrows, true);
            if (UIMan) {
                SetActive(UIMan->crosshairsAim, true);
            }
        }
    }

    SetActive(radarPanel, false);
    ShowEnemyCount(0);
    Invoke("InitialWait", kInitialWait);
}

void ABTest_HordeModeManager::Update() {
    if (isLevelTimeRunning) {
        levelTimer += engine::Time::deltaTime();
    }
    isSpecialShot = enemyManager && enemyManager->enemies.size() == 1;
}

// Gives the screen back to the normal HUD: the wave panel goes, the radar returns and the buttons
// hidden by Start come back. The two controls that Start may have shown are hidden whichever of
// them it was.
void ABTest_HordeModeManager::OnDisable() {
    SetActive(hordePanel, false);
    SetActive(radarPanel, true);
    if (Contains(SceneManagement::Name(), "Horde_Woods")) {
        return;
    }
    for (const auto* button :
         {&runButton, &staminaButton, &jumputton, &weaponswap1, &weaponswap2, &zoomButton1}) {
        SetActive(*button, true);
    }
    SetActive(zoomButton2, false);
    SetActive(strafearrows, false);
}

void ABTest_HordeModeManager::OnDestroy() {
    SendLevelEvent("未完成", "TimeOnLevel");
}

// Builds the event name from a fixed prefix, the level title and the outcome, so the title "3"
// with "完成" gives "关卡3完成". The title comes from the HUD's label if there is one, else from the
// scene name. The timeKey argument chooses the name under which levelTimer is sent, which keeps
// finished and unfinished times apart.
void ABTest_HordeModeManager::SendLevelEvent(const std::string& outcome,
                                             const std::string& timeKey) {
    const UIInformationManager* info = UIInformationManager::Instance();
    const std::string title = info != nullptr && info->m_LevelText
                                  ? info->m_LevelText->text()
                                  : EnemyCounter::LevelTitle(SceneManagement::Name());
    // Without the analytics facade the counters read 0.
    const AnalyticsManager* analytics = AnalyticsManager::Instance();
    engine::Analytics::CustomEvent(
        "关卡" + title + outcome,
        {{"NumberOfDeaths", analytics ? analytics->m_NumberOfDeaths : 0},
         {"NumberOfDeathWatches", analytics ? analytics->m_NumberOfDeathWatches : 0},
         {"NumberOfAmmoWatches", analytics ? analytics->m_NumberOfAmmoWatches : 0},
         {timeKey, levelTimer}});
}

// --- the wave cycle ---

void ABTest_HordeModeManager::InitialWait() {
    engine::Log("Initial wait");
    StartRoutine("Counter");
}

// Shows 3, 2, 1 and 0 for a second each after a lead of 0.5 s, so the spawner starts 4.5 s after
// this routine does. For the first wave the initial 2 s come on top, making 6.5 s from Start.
engine::Routine ABTest_HordeModeManager::Counter() {
    SetTrigger("startWave");
    // Waves are counted from 0 in the code and from 1 on the screen.
    SetText(TextNamed(waveNumberTxt, "wave_number_text"), std::to_string(currentWave + 1));
    co_await engine::WaitForSeconds{kCountdownLead};
    for (int count = kCountdownFrom; count >= 0; --count) {
        SetText(TextNamed(waveTimerTxt, "wave_timer_text"), std::to_string(count));
        Play(beepSound);
        co_await engine::WaitForSeconds{1};
    }
    SetTrigger("finishCounter");
    Play(WaveStartSound);
    StartRoutine("SpawnController");
}

// Spawns a wave at its own interval, then hands over to the drops. Two counts rise together with
// each spawn: enemyCounter, raised inside SpawnEnemy, tells this routine when to stop, and
// currentSpawnIndex, raised here, tells the watch that the wave is fully spawned.
engine::Routine ABTest_HordeModeManager::SpawnController() {
    const int wave = currentWave;
    StartRoutine("EnemyCounter");
    // The first enemy of a wave comes without a check: a wave of none still has one.
    ++currentSpawnIndex;
    SpawnEnemy();
    co_await engine::WaitForSeconds{SpawnRate(wave)};
    for (;;) {
        engine::Log("CURRENT WAVE " + std::to_string(wave));
        // With a total of 3, the unchecked first spawn makes the count 1, the next two passes make
        // it 2 and 3, and the pass after that ends the routine: three spawns in all.
        if (enemyCounter >= TotalEnemies(wave)) {
            engine::Log("The wave has finished spawning");
            // The drop loop of the wave before may still be running. Stopping it first keeps a
            // single loop alive; otherwise each wave would add another and drops would come ever
            // faster.
            StopRoutine("SpawnObjects");
            StartRoutine("SpawnObjects");
            co_return;
        }
        ++currentSpawnIndex;
        SpawnEnemy();
        co_await engine::WaitForSeconds{SpawnRate(wave)};
    }
}

// Polls the field until the wave is over. At a spawn interval of 2 s the first count comes 3 + 3 =
// 6 s after the routine starts and the later ones every 3 s, so the end of a wave may be noticed
// up to one such interval late.
engine::Routine ABTest_HordeModeManager::EnemyCounterWatch() {
    const int wave = currentWave;
    co_await engine::WaitForSeconds{kFirstWatchDelay};
    for (;;) {
        co_await engine::WaitForSeconds{SpawnRate(wave) + 1};
        if (enemyManager) {
            // The list is refreshed before it is counted, so that the number shown and the test
            // below work on current enemies.
            enemyManager->FindEnemies();
        }
        const int live = LiveEnemies();
        ShowEnemyCount(live);
        // All three parts are needed. With 3 of 5 enemies spawned and all of them dead, the field
        // is empty, yet the index of 3 keeps the wave open until the rest have come. The
        // helicopter count does the same for enemies outside the manager's list.
        if (live == 0 && otherEnemyCounter == 0 && currentSpawnIndex >= TotalEnemies(wave)) {
            StartRoutine("WaitForNewWave");
            co_return;
        }
    }
}

// Closes a wave. The end text comes 0.3 s after the panel's animation is triggered, and after the
// pause between waves the routine either sets up the next wave or finishes the level.
engine::Routine ABTest_HordeModeManager::WaitForNewWave() {
    const int wave = currentWave;
    SetTrigger("finishWave");
    co_await engine::WaitForSeconds{kWaveEndLead};
    Play(WaveEndSound);
    SetText(TextNamed(endWaveTxt, "end_wave_text"), "波次结束" + std::to_string(wave + 1));
    co_await engine::WaitForSeconds{timeToWaitBetweenWaves};

    // Reset before the next countdown, since a value carried over would let the next watch take
    // its wave as fully spawned from the start.
    currentSpawnIndex = 0;
    LevelAnalytics* levelAnalytics = engine::FindObjectOfType<LevelAnalytics>();
    // Indexes 0 to 8 lead on to another wave; index 9, the tenth, falls through to the end of the
    // level.
    if (wave < kWaves - 1) {
        currentWave = wave + 1;
        if (levelAnalytics != nullptr) {
            levelAnalytics->waves = currentWave + 1;
        }
        // Must be 0 before the next spawner runs, or its first check would find the old total
        // reached and stop after one enemy.
        enemyCounter = 0;
        engine::Log("The new wave has begunnnnn");
        StartRoutine("Counter");
        co_return;
    }

    engine::Log("The game has finished");
    isLevelTimeRunning = false;
    // The drop loop has no end of its own and runs until it is stopped by name.
    StopRoutine("SpawnObjects");
    // The watch can end a wave while the spawner is still in the wait after its last spawn.
    // Stopped here, it can't wake up and start the drops again.
    StopRoutine("SpawnController");
    StopRoutine("EnemyCounter");
    SendLevelEvent("完成", "TimeToFinishLevel");
    if (levelAnalytics != nullptr) {
        levelAnalytics->isLevelfinished = true;
        levelAnalytics->OnLevelCompleted();
        levelAnalytics->SendAnalytics();
    }
    StartRoutine("OpenResultScreen");
}

engine::Routine ABTest_HordeModeManager::OpenResultScreen() {
    // Waits in real time, so the screen still opens if the time scale is 0.
    co_await engine::WaitForSecondsRealtime{kResultScreenDelay};
    StartResultScreen();
}

void ABTest_HordeModeManager::StartResultScreen() {
    PointSystemManager* score = Locator::Get<PointSystemManager>();
    if (!score) {
        return;
    }
    // Set even when the level is not marked complete; only the bonus and the screen depend on
    // levelcomplete.
    score->levelEndTriggered = true;
    if (!score->levelcomplete) {
        return;
    }
    score->SetTimeBonusPoints();
    if (ResultScreenController* screen = Locator::Get<ResultScreenController>()) {
        screen->Open();
        // Cleared once the screen is open, so that a second call neither adds the bonus step nor
        // opens it again. Without a screen the flag stays set.
        score->levelcomplete = false;
    }
}

// Waits one interval before the first drop, then makes a draw at each interval until stopped from
// outside.
engine::Routine ABTest_HordeModeManager::SpawnObjects() {
    co_await engine::WaitForSeconds{objectSpawnRate};
    for (;;) {
        // The draw is 0, 1 or 2 with equal odds: 0 drops nothing, 1 the health pack and 2 a random
        // weapon. An empty weapon list or a missing health pack also means no drop for that turn.
        const int kind = engine::Random::Range(0, 3);
        const engine::GameObject* drop = nullptr;
        if (kind == 2) {
            const engine::Ref<engine::GameObject>* weapon = PickFrom(weaponsList);
            drop = weapon != nullptr ? weapon->get() : nullptr;
        } else if (kind == 1) {
            drop = healthPack.get();
        }
        const engine::Ref<engine::Transform>* point = PickFrom(objectsSpawnPoints);
        if (drop != nullptr && point != nullptr && *point) {
            engine::Vector3 position = (*point)->position();
            // Shifted along positive x only: a point at x = 10 gives a drop between 10 and 15.5.
            position.x += engine::Random::Range(0.0f, kDropSpread);
            engine::Instantiate(*drop, position, engine::Quaternion::identity(), nullptr);
        }
        co_await engine::WaitForSeconds{objectSpawnRate};
    }
}

// --- spawning ---

engine::GameObject* ABTest_HordeModeManager::GetCorrectEnemy() const {
    // Each entry has the same chance, so a template listed twice among three entries comes up two
    // times in three.
    const engine::Ref<engine::GameObject>* pick = PickFrom(WaveEnemies(currentWave));
    return pick != nullptr ? pick->get() : nullptr;
}

// Creates one enemy of the current wave at a random point. Ground enemies are placed on the
// navigation mesh, put under the manager and given an off-screen marker; helicopters are only
// placed and counted. The kind is read from the new object's name, so renaming a helicopter
// template changes how it is handled.
void ABTest_HordeModeManager::SpawnEnemy() {
    // A wave with nothing to spawn still counts the spawn, so that it can end.
    ++enemyCounter;
    const engine::GameObject* original = GetCorrectEnemy();
    const engine::Ref<engine::Transform>* point = PickFrom(spawnPoints);
    if (original == nullptr || point == nullptr || !*point) {
        engine::LogWarning("ABTest_HordeModeManager: wave " + std::to_string(currentWave + 1) +
                               " has no enemy template or no spawn point",
                           name());
        return;
    }
    engine::GameObject* enemy = engine::Instantiate(*original);
    engine::Log(engine::StringFormat("enemy type: {0}", enemy->name()));
    const engine::Vector3 position = (*point)->position();

    if (Contains(enemy->name(), "Helicopter")) {
        enemy->SetActive(true);
        const auto height = static_cast<float>(engine::Random::Range(0, kHelicopterHeights));
        // Only x and z come from the spawn point; the height is a whole number from 0 to 7,
        // whatever the point's own height.
        enemy->transform()->SetPosition({position.x, height, position.z});
        // Keeps the wave open until the count is lowered again, as the watch waits for it to reach
        // 0.
        ++otherEnemyCounter;
    } else {
        engine::Transform* body = enemy->transform();
        body->SetRotation(engine::Quaternion::Euler(0, kSpawnYaw, 0));
        auto* agent = enemy->GetComponent<engine::NavMeshAgent>();
        // An enemy with an agent is moved through Warp so that the agent's own position goes with
        // it. The transform is set directly only when there is no agent or the warp fails.
        if (agent == nullptr || !agent->Warp(position)) {
            body->SetPosition(position);
        }
        if (enemyManager) {
            body->SetParent(enemyManager->transform());
        }
        baseEnemy = enemy->GetComponent<Enemy>();
        if (baseEnemy) {
            baseEnemy->distance().follow = kHuntRange;
            baseEnemy->distance().listen = kHuntRange;
        }
        // Looked up here while the reference is still empty, which covers scenes where Start did
        // not look for it or found none.
        if (!OffScreenScript) {
            OffScreenScript = engine::FindObjectOfType<engine::ui::OffScreenIndicator>();
        }
        if (OffScreenScript) {
            OffScreenScript->AddIndicator(body);
            engine::Log("AddEnemyToOffScreen.......................");
        }
        if (enemyManager) {
            // The list is brought up to date after the enemy is in place and parented, ahead of
            // the count shown below.
            enemyManager->FindEnemies();
            enemyManager->SetEnemies();
        }
    }
    ShowEnemyCount(LiveEnemies());
}

} // namespace game
