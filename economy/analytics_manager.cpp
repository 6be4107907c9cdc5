/*
 * Counts watched videos, times levels and turns scene changes, menu visits and level results into
 * named analytics events. AnalyticsManager keeps counts over three spans: totals saved in
 * PlayerPrefs, session counts in memory, and counts cleared at each scene load; its increment
 * methods change them and its send methods only read them. LevelAnalytics and MenuAnalytics send
 * events from their own state without going through the manager. The A/B recorders share one slot
 * per type, held in the current engine context, which the first claims and gives up when it is
 * destroyed.
 */
#include "economy/analytics_manager.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"

namespace game {

namespace {

// Wraps the reference in a type of its own for each T, so that the context's state, looked up by
// type, holds a separate slot for each recorder class.
template <class T>
struct Single {
    engine::Ref<T> instance;
};

// Returns the slot by reference, so callers both read and assign through it. The slot belongs to
// the current engine context rather than to a global variable, so another context has its own
// instance.
template <class T>
engine::Ref<T>& Slot() {
    return engine::Context::Current().State<Single<T>>().instance;
}

// The first recorder of its type keeps the instance; a later one removes its object.
template <class T>
bool Claim(T& recorder) {
    // An empty slot, or one that already holds this same recorder, is taken and gives true, so
    // claiming twice does no harm. On false the caller must skip its setup, because its object is
    // being destroyed.
    engine::Ref<T>& slot = Slot<T>();
    if (slot && slot.get() != &recorder) {
        engine::Destroy(recorder.gameObject());
        return false;
    }
    slot = &recorder;
    return true;
}

// Empties the slot only for the recorder that holds it. A duplicate turned away by Claim also runs
// OnDestroy, and without the comparison it would erase the first recorder's registration.
template <class T>
void Forget(T& recorder) {
    engine::Ref<T>& slot = Slot<T>();
    if (slot.get() == &recorder) {
        slot = nullptr;
    }
}

// Sends an event that carries a name and no parameters; events with figures call CustomEvent
// directly.
void Send(const std::string& name) {
    engine::Analytics::CustomEvent(name, {});
}

} // namespace

// --- AnalyticsManager ---

TESSERA_REFLECT(AnalyticsManager) {
    t.Field("m_DeathVideosWatchedTotal", &AnalyticsManager::m_DeathVideosWatchedTotal);
    t.Field("m_DeathVideosWatchedSession", &AnalyticsManager::m_DeathVideosWatchedSession);
    t.Field("m_AmmoVideosWatchedTotal", &AnalyticsManager::m_AmmoVideosWatchedTotal);
    t.Field("m_AmmoVideosWatchedSession", &AnalyticsManager::m_AmmoVideosWatchedSession);
    t.Field("m_PowerUpVideosWatchedTotal", &AnalyticsManager::m_PowerUpVideosWatchedTotal);
    t.Field("m_PowerUpVideosWatchedSession", &AnalyticsManager::m_PowerUpVideosWatchedSession);
    t.Field("m_NumberOfDeaths", &AnalyticsManager::m_NumberOfDeaths);
    t.Field("m_NumberOfDeathWatches", &AnalyticsManager::m_NumberOfDeathWatches);
    t.Field("m_NumberOfAmmoWatches", &AnalyticsManager::m_NumberOfAmmoWatches);
}

// Gives nullptr until a manager's Start has run, so callers have to check the result.
AnalyticsManager* AnalyticsManager::Instance() {
    return Slot<AnalyticsManager>().get();
}

// Loads the saved totals before the manager becomes reachable through Instance, so the first
// increment continues from the stored figure instead of overwriting it with 1. The slot is
// assigned without Claim: the manager that started last is the one Instance returns.
void AnalyticsManager::Start() {
    m_DeathVideosWatchedTotal = engine::PlayerPrefs::GetInt(kDeathTotalKey, 0);
    m_AmmoVideosWatchedTotal = engine::PlayerPrefs::GetInt(kAmmoTotalKey, 0);
    m_PowerUpVideosWatchedTotal = engine::PlayerPrefs::GetInt(kPowerUpTotalKey, 0);
    Slot<AnalyticsManager>() = this;
    RestartAnalyticStats();
}

// A scene load ends the span that the "Level" figures cover; totals and session counts carry on.
void AnalyticsManager::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) {
    RestartAnalyticStats();
}

void AnalyticsManager::RestartAnalyticStats() {
    m_NumberOfDeaths = 0;
    m_NumberOfDeathWatches = 0;
    m_NumberOfAmmoWatches = 0;
}

// One watched video raises all three spans, and the new total is written to PlayerPrefs at once.
// With a stored total of 4 in a fresh run, the first call gives total 5, session 1 and scene 1.
void AnalyticsManager::IncrementDeathWatches() {
    ++m_DeathVideosWatchedTotal;
    ++m_DeathVideosWatchedSession;
    ++m_NumberOfDeathWatches;
    engine::PlayerPrefs::SetInt(kDeathTotalKey, m_DeathVideosWatchedTotal);
}

void AnalyticsManager::IncrementAmmoWatches() {
    ++m_AmmoVideosWatchedTotal;
    ++m_AmmoVideosWatchedSession;
    ++m_NumberOfAmmoWatches;
    engine::PlayerPrefs::SetInt(kAmmoTotalKey, m_AmmoVideosWatchedTotal);
}

// Power-up videos have no count per scene, so only the total and the session figure move, and
// their event carries no "Level" value.
void AnalyticsManager::IncrementPowerUpWatches() {
    ++m_PowerUpVideosWatchedTotal;
    ++m_PowerUpVideosWatchedSession;
    engine::PlayerPrefs::SetInt(kPowerUpTotalKey, m_PowerUpVideosWatchedTotal);
}

// Reports the counters as they stand and changes none, so the increment has to come first for the
// event to include the video just watched. "Level" is the number of watches since the last scene
// load, not a level number.
void AnalyticsManager::SendOffDeathVideos() {
    engine::Analytics::CustomEvent("DeathVideoWatched", {{"Total", m_DeathVideosWatchedTotal},
                                                         {"Session", m_DeathVideosWatchedSession},
                                                         {"Level", m_NumberOfDeathWatches}});
}

void AnalyticsManager::SendOffAmmoVideos() {
    engine::Analytics::CustomEvent("AmmoVideoWatched", {{"Total", m_AmmoVideosWatchedTotal},
                                                        {"Session", m_AmmoVideosWatchedSession},
                                                        {"Level", m_NumberOfAmmoWatches}});
}

void AnalyticsManager::SendOffPowerUpVideos() {
    engine::Analytics::CustomEvent(
        "PowerUpVideoWatched",
        {{"Total", m_PowerUpVideosWatchedTotal}, {"Session", m_PowerUpVideosWatchedSession}});
}

// --- LevelAnalytics ---

TESSERA_REFLECT(LevelAnalytics) {
    t.Field("levelName", &LevelAnalytics::levelName);
    t.Field("deathAds", &LevelAnalytics::deathAds);
    t.Field("ammoAds", &LevelAnalytics::ammoAds);
    t.Field("levelTime", &LevelAnalytics::levelTime);
    t.Field("isActive", &LevelAnalytics::isActive);
    t.Field("waves", &LevelAnalytics::waves);
    t.Field("isLevelfinished", &LevelAnalytics::isLevelfinished);
    t.Operation("OnLevelCompleted", &LevelAnalytics::OnLevelCompleted);
    t.Operation("SendAnalytics", &LevelAnalytics::SendAnalytics);
}

// With levelName "Level3" this sends "Level3Started". isActive suppresses the start event and the
// clock only; the completed and played events do not look at it.
void LevelAnalytics::Start() {
    if (!isActive) {
        return;
    }
    const std::string event = levelName + "Started";
    Send(event);
    engine::Log(engine::StringFormat("Analytics: {0}", event), name());
}

void LevelAnalytics::Update() {
    // The clock adds frame times until isLevelfinished is set, so the reported time stays at the
    // moment of finishing even while the scene remains open.
    if (isActive && !isLevelfinished) {
        levelTime += engine::Time::deltaTime();
    }
}

void LevelAnalytics::OnDestroy() {
    // A finished level is skipped here, so its figures go out only if SendAnalytics was called for
    // it; otherwise leaving the scene would send them a second time.
    if (!isLevelfinished) {
        SendAnalytics();
    }
}

// Sends the completion event alone. It leaves isLevelfinished as it is, and that flag is what
// stops the clock and decides whether OnDestroy reports.
void LevelAnalytics::OnLevelCompleted() {
    const std::string event = levelName + "Completed";
    Send(event);
    engine::Log(engine::StringFormat("Analytics: {0}", event), name());
}

void LevelAnalytics::SendAnalytics() {
    const std::string event = levelName + "_Played";
    engine::Log(engine::StringFormat("Analytic Event sent: {0}", event), name());
    // The finished flag travels as the text "True" or "False", built as a std::string so that it
    // is passed as text and not as a bare character pointer.
    engine::Analytics::CustomEvent(
        event, {{"DeathWatches", deathAds},
                {"AmmoWatches", ammoAds},
                {"LevelTime", levelTime},
                {"isLevelFinished", std::string(isLevelfinished ? "True" : "False")},
                {"numberOfWavesPlayed", waves}});
}

// --- MenuAnalytics ---

TESSERA_REFLECT(MenuAnalytics) {
    t.Operation("EnterWeaponStore", &MenuAnalytics::EnterWeaponStore);
    t.Operation("EnterVehicleMode", &MenuAnalytics::EnterVehicleMode);
    t.Operation("EnteredAssaultMode", &MenuAnalytics::EnteredAssaultMode);
    t.Operation("EnteredSniperMode", &MenuAnalytics::EnteredSniperMode);
    t.Operation("GetAdPowerUp", &MenuAnalytics::GetAdPowerUp);
}

// Runs once for each menu object that starts, so returning to a freshly loaded menu counts as
// another entry.
void MenuAnalytics::Start() {
    Send("EnteredMainMenu");
    engine::Log("Analitics: Entered Main menu", name());
}

void MenuAnalytics::EnterWeaponStore() {
    // The event name is what the collected data is grouped by, while the log line is only for
    // reading; changing the spelling here would start a separate series.
    Send("EnteredWeaponsstore");
    engine::Log("Analitics: Entered weapon store", name());
}

void MenuAnalytics::EnterVehicleMode() {
    Send("EnteredVehicleMode");
    engine::Log("Analitics: Entered Vehicle Mode", name());
}

void MenuAnalytics::EnteredAssaultMode() {
    Send("EnteredAssaultMode");
    engine::Log("Analitics: Entered Assault Mode", name());
}

void MenuAnalytics::EnteredSniperMode() {
    Send("EnteredSniperMode");
    engine::Log("Analitics: Entered Sniper Mode", name());
}

void MenuAnalytics::GetAdPowerUp() {
    Send("AdPowerUp");
    engine::Log("Analitics: GetAdPowerUp", name());
}

// --- UnityAnalyticsIntegration ---

TESSERA_REFLECT(UnityAnalyticsIntegration) {
    t.Field("m_FirstTime", &UnityAnalyticsIntegration::m_FirstTime);
    t.Field("m_MyEvent", &UnityAnalyticsIntegration::m_MyEvent);
}

// Covers the menu in which this component itself starts; later menus are handled by OnSceneLoaded.
void UnityAnalyticsIntegration::Start() {
    Send("MainMenu");
}

void UnityAnalyticsIntegration::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    const std::string& name = scene.name();
    // The flag stays set here, so each menu load counts until the level select is reached. After
    // that a "Menu" scene fails this test and matches no later branch either.
    if (name == "Menu" && m_FirstTime) {
        Send("MainMenu");
    } else if (name == "LevelSelect") {
        // The flag is tested inside the branch so that a repeat visit to "LevelSelect" ends here.
        // Moved into the outer condition, it would let the name reach the level branch and send
        // "LevelSStarted".
        if (m_FirstTime) {
            m_FirstTime = false;
            Send("LevelSelect");
        }
    } else if (engine::Contains(name, "Level") && name.size() >= 6) {
        // "Level3" and "Level1Linear" give "Level3Started" and "Level1Started".
        m_MyEvent = "Level" + name.substr(5, 1) + "Started";
        Send(m_MyEvent);
    }
}

// --- A/B-test recorders ---

TESSERA_REFLECT(ABTest_AdCounter) {
    t.Field("adCount", &ABTest_AdCounter::adCount);
}

ABTest_AdCounter* ABTest_AdCounter::instance() {
    return Slot<ABTest_AdCounter>().get();
}

void ABTest_AdCounter::Start() {
    // The count restarts at zero only in the recorder that wins the slot; a duplicate leaves the
    // running count alone.
    if (Claim(*this)) {
        adCount = 0;
    }
}

void ABTest_AdCounter::OnDestroy() {
    Forget(*this);
}

TESSERA_REFLECT(ABTest_BiggerLevel) {
    t.Field("numberOfEnemies", &ABTest_BiggerLevel::numberOfEnemies);
    t.Field("secondsToBeat", &ABTest_BiggerLevel::secondsToBeat);
    t.Field("minutesToBeat", &ABTest_BiggerLevel::minutesToBeat);
    t.Field("isBiggerLevel1", &ABTest_BiggerLevel::isBiggerLevel1);
}

ABTest_BiggerLevel* ABTest_BiggerLevel::instance() {
    return Slot<ABTest_BiggerLevel>().get();
}

// Claims in Awake, before any Start on the same object, and keeps the object across scene loads so
// that its figures remain readable in later scenes.
void ABTest_BiggerLevel::Awake() {
    if (Claim(*this)) {
        engine::DontDestroyOnLoad(gameObject());
    }
}

void ABTest_BiggerLevel::OnDestroy() {
    Forget(*this);
}

TESSERA_REFLECT(ABTest_HordeModeEventRecorder) {
    t.Field("timer", &ABTest_HordeModeEventRecorder::timer);
    t.Field("isCounting", &ABTest_HordeModeEventRecorder::isCounting);
}

ABTest_HordeModeEventRecorder* ABTest_HordeModeEventRecorder::instance() {
    return Slot<ABTest_HordeModeEventRecorder>().get();
}

// The recorder outlives scene loads, so it counts from its own start whatever the scene is; from
// then on OnSceneLoaded decides when the clock runs.
void ABTest_HordeModeEventRecorder::Start() {
    if (Claim(*this)) {
        engine::DontDestroyOnLoad(gameObject());
        timer = 0;
        isCounting = true;
    }
}

void ABTest_HordeModeEventRecorder::OnDestroy() {
    Forget(*this);
}

void ABTest_HordeModeEventRecorder::Update() {
    if (isCounting) {
        timer += engine::Time::deltaTime();
    }
}

void ABTest_HordeModeEventRecorder::OnSceneLoaded(const engine::Scene& scene,
                                                  engine::LoadSceneMode) {
    // Any scene with "Horde" in its name restarts the clock from zero. Another scene only stops
    // it, so the last run's time can still be read there.
    if (engine::Contains(scene.name(), "Horde")) {
        timer = 0;
        isCounting = true;
    } else {
        isCounting = false;
    }
}

TESSERA_REFLECT(ABTest_Level1Measurements) {
    t.Field("isLevel1", &ABTest_Level1Measurements::isLevel1);
    t.Field("isLevel2", &ABTest_Level1Measurements::isLevel2);
}

ABTest_Level1Measurements* ABTest_Level1Measurements::instance() {
    return Slot<ABTest_Level1Measurements>().get();
}

void ABTest_Level1Measurements::Start() {
    if (!Claim(*this)) {
        return;
    }
    // The flags are set once, from the scene that is active at start, and "Level1var1" counts as
    // level 1. In other scenes both flags keep their values.
    const std::string& scene = engine::SceneManager::GetActiveScene().name();
    if (scene == "Level2") {
        isLevel2 = true;
    } else if (scene == "Level1" || scene == "Level1var1") {
        isLevel1 = true;
    }
}

void ABTest_Level1Measurements::OnDestroy() {
    Forget(*this);
}

TESSERA_REFLECT(ABTest_LevelTimer) {
    t.Field("timer", &ABTest_LevelTimer::timer);
    t.Field("isCounting", &ABTest_LevelTimer::isCounting);
    t.Field("currentLevel", &ABTest_LevelTimer::currentLevel);
    t.Field("minutes", &ABTest_LevelTimer::minutes);
    t.Field("seconds", &ABTest_LevelTimer::seconds);
}

ABTest_LevelTimer* ABTest_LevelTimer::instance() {
    return Slot<ABTest_LevelTimer>().get();
}

void ABTest_LevelTimer::Start() {
    if (!Claim(*this)) {
        return;
    }
    timer = 0;
    isCounting = true;
    currentLevel = engine::SceneManager::GetActiveScene().name();
    // The variant scene is recorded under the plain name, so times from both forms of the first
    // level fall under "Level1".
    if (currentLevel == "Level1var1") {
        currentLevel = "Level1";
    }
}

void ABTest_LevelTimer::OnDestroy() {
    Forget(*this);
}

void ABTest_LevelTimer::Update() {
    if (isCounting) {
        timer += engine::Time::deltaTime();
    }
}

} // namespace game
