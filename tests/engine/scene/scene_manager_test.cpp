/*
 * Exercises the static SceneManager one Context::Step at a time: a test makes a request, checks
 * that little or nothing has changed yet, steps a frame, then checks scenes, time and callbacks.
 * All of it runs against the fixture's own Context, whose Journal state gathers lines from Caller
 * and from the behaviours in the loaded scenes. Order is proved by comparing positions of those
 * lines, so tests clear the journal before the stretch they measure. Handlers added to the scene
 * events fill local vectors and counters, which are compared once enough frames have run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/scene_test_components.h"

namespace engine::scene_test {

// Asks for a load at once from its first Update and notes what it sees right after the call
// (in the journal: the caller itself is gone once the load takes effect).
class Caller : public Behaviour {
    TESSERA_TYPE(Caller, Behaviour)
public:
    std::string scene;

    void Update() override {
        // The scene name is assigned after AddComponent, so an empty name means "not set up yet".
        // The flag keeps a refused request from being repeated on each later frame.
        if (!scene.empty() && !asked_) {
            asked_ = true;
            // The active scene is read after the call returns but within the same Update, so a
            // deferred load still reports the old scene: "Caller.asked accepted in Alpha" when
            // Beta was requested.
            const bool accepted = SceneManager::LoadScene(scene);
            Context::Current().State<Journal>().lines.push_back(
                std::string("Caller.asked ") + (accepted ? "accepted" : "refused") + " in " +
                SceneManager::GetActiveScene().name());
        }
    }

private:
    bool asked_ = false;
};
TESSERA_REFLECT(Caller) {}

// Waits for an asynchronous load in a routine.
class AsyncWaiter : public Behaviour {
    TESSERA_TYPE(AsyncWaiter, Behaviour)
public:
    int resumedAtFrame = 0;
    void Start() override { StartRoutine(Wait()); }

private:
    Routine Wait() {
        // The load has to be additive: a Single load would take away the scene this component
        // lives in, and with it the routine that must resume. The handle is a local of the
        // coroutine and therefore lasts across the suspension.
        auto load = SceneManager::LoadSceneAsync("Beta", LoadSceneMode::Additive);
        co_await *load;
        resumedAtFrame = Time::frameCount();
    }
};
TESSERA_REFLECT(AsyncWaiter) {}

namespace {

constexpr double kFrame = 1.0 / 60.0;

ContextOptions TestContent() {
    ContextOptions options;
    options.contentRoot = "tests/data";
    return options;
}

// Gives the short form used in expected lists, such as "Alpha/Single". A mode other than Single
// reads as Additive.
std::string Describe(const Scene& scene, LoadSceneMode mode) {
    return scene.name() + (mode == LoadSceneMode::Single ? "/Single" : "/Additive");
}

class SceneManagerTest : public ::testing::Test {
protected:
    // This is the same Journal that the behaviours reach through Context::Current(), so their
    // lines show up here without any wiring.
    Journal& journal() { return context.State<Journal>(); }
    // Loads a scene at once and runs the frame in which it takes effect.
    void Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
        // A failed ASSERT leaves just this helper, not the calling test: the Step is then skipped
        // and the test carries on with the old scene.
        ASSERT_TRUE(SceneManager::LoadScene(name, mode));
        context.Step(kFrame);
    }

    // The framework builds a new fixture for each test, so scenes, journal, handlers and frame
    // count start afresh.
    Context context{TestContent()};
};

TEST_F(SceneManagerTest, LoadAtOnceTakesEffectAtTheEndOfTheFrame) {
    Load("Alpha");
    // Start comes a frame after loading, so this extra frame gets Alpha's first callbacks over
    // with before the journal is cleared.
    context.Step(kFrame);
    Caller* caller = GameObject::Create("Caller")->AddComponent<Caller>();
    caller->scene = "Beta";
    journal().lines.clear();

    // One Step covers the whole exchange: Caller's Update asks, the frame goes on in Alpha, then
    // Alpha is torn down and Beta is woken.
    context.Step(kFrame);

    // A reference, not a copy: the lines added by the later Step are read through it too.
    const Journal& j = journal();
    // The caller went on in the old scene.
    ASSERT_TRUE(j.Has("Caller.asked accepted in Alpha"));
    for (const std::string name : {"AlphaOne", "AlphaChild", "AlphaTwo"}) {
        SCOPED_TRACE(name);
        // Presence is asserted first because IndexOf gives -1 for a missing line, and -1 would
        // pass as the smaller side of the comparisons below.
        ASSERT_TRUE(j.Has(name + ".OnDisable"));
        ASSERT_TRUE(j.Has(name + ".OnDestroy"));
        EXPECT_LT(j.IndexOf("Caller.asked accepted in Alpha"), j.IndexOf(name + ".OnDisable"));
        EXPECT_LT(j.IndexOf(name + ".OnDisable"), j.IndexOf(name + ".OnDestroy"));
        // Checked for each of the three objects, this shows that the old scene's objects are
        // destroyed before BetaOne wakes, so the two never overlap.
        EXPECT_LT(j.IndexOf(name + ".OnDestroy"), j.IndexOf("BetaOne.Awake"));
    }
    EXPECT_LT(j.IndexOf("BetaOne.Awake"), j.IndexOf("BetaOne.OnEnable"));
    EXPECT_LT(j.IndexOf("BetaOne.OnEnable"), j.IndexOf("BetaOne.OnSceneLoaded(Beta, Single)"));
    EXPECT_FALSE(j.Has("BetaSleeper.Awake")); // inactive in the file
    EXPECT_FALSE(j.Has("BetaOne.Start"));     // Start waits for the next frame

    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Beta");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneByName("Alpha"), nullptr);
    EXPECT_TRUE(SceneManager::GetActiveScene().isLoaded());
    // No time has passed since the switch, so the load time must equal the current time exactly.
    // After one more Step the difference is one frame length.
    EXPECT_DOUBLE_EQ(context.time().levelLoadTime, context.time().time);

    context.Step(kFrame);
    EXPECT_LT(j.IndexOf("BetaOne.Start"), j.IndexOf("BetaOne.Update"));
    EXPECT_NEAR(Time::timeSinceLevelLoad(), kFrame, 1e-6);
}

TEST_F(SceneManagerTest, AsyncLoadProgressesThenWaitsForActivation) {
    auto load = SceneManager::LoadSceneAsync("Beta");
    // Activation is withheld before the first Step, so the load can prepare Beta but can't switch
    // to it.
    load->SetAllowSceneActivation(false);
    int completed = 0;
    // The handler must get the very operation it was added to, and must run after the switch, when
    // Beta is already active.
    load->OnCompleted([&](AsyncOperation& op) {
        ++completed;
        EXPECT_EQ(&op, load.get());
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Beta");
    });
    EXPECT_FLOAT_EQ(load->progress(), 0);

    std::vector<float> progress;
    for (int frame = 0; frame < 6; ++frame) {
        context.Step(kFrame);
        progress.push_back(load->progress());
    }
    // Preparation takes two frames here: 0.5 after the first, 0.9 after the second. The other four
    // frames show that it holds at 0.9 while activation is off. The floats are compared exactly,
    // so a change in how progress is computed shows up here.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(load->isDone());
    // A prepared scene that is not activated stays hidden: lookup by name doesn't find it and none
    // of its Awake calls has been noted.
    EXPECT_EQ(SceneManager::GetSceneByName("Beta"), nullptr);
    EXPECT_FALSE(journal().Has("BetaOne.Awake"));
    EXPECT_EQ(completed, 0);

    // Giving permission does nothing visible by itself; the next Step activates Beta, ends the
    // operation and calls the handler.
    load->SetAllowSceneActivation(true);
    context.Step(kFrame);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->status(), AsyncStatus::Done);
    EXPECT_FLOAT_EQ(load->progress(), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(journal().Has("BetaOne.OnSceneLoaded(Beta, Single)"));

    context.StepFrames(2, kFrame);
    EXPECT_EQ(completed, 1);
    int late = 0;
    load->OnCompleted([&](AsyncOperation&) { ++late; }); // already ended: called at once
    EXPECT_EQ(late, 1);
}

TEST_F(SceneManagerTest, RoutineWaitsForAnAsyncLoad) {
    // The waiter goes into the scene the context starts with, which is why the count is 2 once
    // Beta has been added.
    AsyncWaiter* waiter = GameObject::Create("Waiter")->AddComponent<AsyncWaiter>();
    int loadedAtFrame = 0;
    // Zero stands for "never loaded", which the ASSERT_GT rules out before the frames are
    // compared.
    SceneManager::sceneLoaded().Add(
        [&](Scene&, LoadSceneMode) { loadedAtFrame = Time::frameCount(); });
    context.StepFrames(6, kFrame);
    ASSERT_GT(loadedAtFrame, 0);
    // Loading is finished at the end of a frame, after routines have had their turn, so the waiter
    // goes on one frame later: loaded in frame 4, say, it resumes in frame 5.
    EXPECT_EQ(waiter->resumedAtFrame, loadedAtFrame + 1);
    EXPECT_EQ(SceneManager::sceneCount(), 2); // additive: the waiter's scene stays
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsBothScenes) {
    Load("Alpha");
    // Kept to show that an additive load leaves the level's load time alone; a Single load sets
    // it.
    const double alphaLoadTime = context.time().levelLoadTime;
    context.Step(kFrame);
    // Drops what Alpha's own load wrote, so the OnDisable check below speaks of the additive load
    // alone.
    journal().lines.clear();

    Load("Beta", LoadSceneMode::Additive);

    ASSERT_EQ(SceneManager::sceneCount(), 2);
    // Scenes are listed in the order they were loaded, and adding one doesn't make it the active
    // one.
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "Alpha");
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Beta");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_NE(GameObject::Find("AlphaOne"), nullptr);
    EXPECT_NE(GameObject::Find("BetaOne"), nullptr);
    EXPECT_FALSE(journal().Has("AlphaOne.OnDisable"));
    // Behaviours of the scene that stayed hear of the new one too.
    EXPECT_TRUE(journal().Has("AlphaOne.OnSceneLoaded(Beta, Additive)"));
    EXPECT_TRUE(journal().Has("BetaOne.OnSceneLoaded(Beta, Additive)"));
    EXPECT_DOUBLE_EQ(context.time().levelLoadTime, alphaLoadTime);

    std::vector<std::string> unloaded;
    SceneManager::sceneUnloaded().Add(
        [&](const Scene& scene) { unloaded.push_back(scene.name()); });
    // Like a load, the unload is merely queued here: the operation is still open until the next
    // Step.
    auto unload = SceneManager::UnloadSceneAsync("Beta");
    EXPECT_FALSE(unload->isDone());
    context.Step(kFrame);
    EXPECT_EQ(unload->status(), AsyncStatus::Done);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_LT(journal().IndexOf("BetaOne.OnDisable"), journal().IndexOf("BetaOne.OnDestroy"));

    // Two different refusals follow: Alpha is now the last scene left, and Beta has already gone.
    const LogCapture log;
    EXPECT_FALSE(SceneManager::UnloadScene("Alpha"));
    EXPECT_TRUE(log.Contains("it is the last loaded scene"));
    EXPECT_FALSE(SceneManager::UnloadScene("Beta"));
    EXPECT_TRUE(log.Contains("Scene 'Beta' can't be unloaded: it is not loaded"));
}

TEST_F(SceneManagerTest, SurvivorsSurviveAndALaterDuplicateRemovesItself) {
    Load("Keep");
    // Ref turns false when its object is destroyed, so the handles can still be asked after the
    // load; a raw pointer to KeepLocal would dangle.
    Ref<GameObject> keeper(GameObject::Find("Keeper"));
    Ref<GameObject> local(GameObject::Find("KeepLocal"));
    ASSERT_TRUE(keeper && local);
    EXPECT_EQ(keeper->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(local->scene()->name(), "Keep");

    Load("Alpha");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_FALSE(journal().Has("Keeper.OnDisable"));
    EXPECT_TRUE(journal().Has("Keeper.OnSceneLoaded(Alpha, Single)"));
    EXPECT_EQ(SceneManager::sceneCount(), 1); // the scene of survivors is not counted

    // Loading Keep again brings a second Keeper, which finds the first one registered and destroys
    // itself in Awake. The extra frame lets that removal finish before objects are counted.
    Load("Keep");
    context.Step(kFrame);
    ASSERT_TRUE(keeper);
    const std::vector<Keeper*> keepers = FindObjectsOfType<Keeper>(true);
    ASSERT_EQ(keepers.size(), 1u);
    // Serial numbers follow waking order, so 1 identifies the original; the duplicate had taken 2.
    EXPECT_EQ(keepers[0]->serial, 1);
    EXPECT_EQ(keepers[0]->gameObject(), keeper.get());
    EXPECT_EQ(journal().Count("Keeper.OnDestroy"), 1); // the duplicate
    // The duplicate, on its way out, is not told of the load; the original is, twice in all.
    EXPECT_EQ(journal().Count("Keeper.OnSceneLoaded(Keep, Single)"), 2);
    EXPECT_NE(GameObject::Find("KeepLocal"), nullptr);
}

TEST_F(SceneManagerTest, SceneLoadedFiresOncePerLoadWithNameAndMode) {
    std::vector<std::string> seen;
    // Two ways to end a subscription are compared: this one by its id, the next by the life of its
    // owner.
    const int id = SceneManager::sceneLoaded().Add(
        [&](Scene& scene, LoadSceneMode mode) { seen.push_back(Describe(scene, mode)); });
    std::vector<int> indices;
    GameObject* owner = GameObject::Create("Listener");
    // The Single load of Alpha would otherwise destroy the owner and end its subscription before
    // anything is counted.
    DontDestroyOnLoad(owner);
    SceneManager::sceneLoaded().Add(
        *owner, [&](Scene& scene, LoadSceneMode) { indices.push_back(scene.buildIndex()); });

    Load("Alpha");
    context.Step(kFrame);
    Load("Beta", LoadSceneMode::Additive);
    SceneManager::LoadSceneAsync("Keep", LoadSceneMode::Additive);
    context.StepFrames(5, kFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha/Single", "Beta/Additive", "Keep/Additive"}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));

    // One handler is removed by id and the other loses its owner, so the further load of Alpha
    // must leave both lists at three entries.
    SceneManager::sceneLoaded().Remove(id);
    Destroy(owner);
    context.Step(kFrame);
    Load("Alpha");
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(indices.size(), 3u);
    EXPECT_EQ(SceneManager::sceneLoaded().count(), 0); // the dead owner's handler is dropped
}

TEST_F(SceneManagerTest, ModulesReadSceneSettingsBeforeAwake) {
    std::vector<std::string> seen;
    SceneManager::sceneBuilt().Add([&](Scene& scene, const Json& settings) {
        // The journal's length is recorded at the moment of the event. Nothing was loaded before,
        // so "woken=0" means that no journalled callback of Alpha has run yet, though its settings
        // can be read.
        seen.push_back(scene.name() + " fog=" + settings["render"]["fog"].dump() +
                       " woken=" + std::to_string(journal().lines.size()));
    });
    Load("Alpha");
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha fog=true woken=0"}));
    EXPECT_EQ(SceneManager::GetSceneSettings(SceneManager::GetActiveScene())["render"]["fog"],
              true);
    // The settings stay available after the load, but without the file's object list.
    EXPECT_FALSE(
        SceneManager::GetSceneSettings(SceneManager::GetActiveScene()).contains("objects"));
}

TEST_F(SceneManagerTest, LoadAtOnceCancelsAPendingAsyncLoad) {
    auto pending = SceneManager::LoadSceneAsync("Beta");
    // One frame gets the load under way without finishing it, so the cancellation meets a load in
    // progress.
    context.Step(kFrame);
    int completed = 0;
    pending->OnCompleted([&](AsyncOperation&) { ++completed; });

    const LogCapture log;
    // Called directly rather than through the Load helper, whose Step would hide the state between
    // the request and the frame's end.
    ASSERT_TRUE(SceneManager::LoadScene("Alpha"));
    EXPECT_EQ(pending->status(), AsyncStatus::Cancelled);
    EXPECT_TRUE(pending->isDone());
    EXPECT_EQ(log.records().size(), 1u);
    EXPECT_TRUE(log.Contains("LoadScene('Alpha') cancels the pending asynchronous load of 'Beta'"));
    EXPECT_EQ(completed, 0); // told at the frame's end

    // Five frames are more than Beta would have needed, so its absence shows that the load was
    // dropped, not just delayed.
    context.StepFrames(5, kFrame);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_EQ(SceneManager::GetSceneByName("Beta"), nullptr);
    EXPECT_FALSE(journal().Has("BetaOne.Awake"));
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedAndChangeNothing) {
    Load("Alpha");
    const LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_FALSE(SceneManager::LoadScene(42, LoadSceneMode::Additive));
    EXPECT_TRUE(log.Contains("build index 42 couldn't be loaded: the build list has 3 scenes"));
    EXPECT_FALSE(SceneManager::LoadScene(-1));
    // A refused asynchronous load still returns an operation, already ended as Failed, so the
    // caller can query it like any other.
    auto load = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->status(), AsyncStatus::Failed);
    // One error for each refusal: "Nowhere", 42, -1 and the asynchronous "Nowhere".
    EXPECT_EQ(log.Count(LogLevel::Error), 4);

    context.StepFrames(3, kFrame);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_NE(GameObject::Find("AlphaOne"), nullptr);
}

TEST_F(SceneManagerTest, BuildListGivesIndicesInOrder) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Keep"), 2);
    EXPECT_EQ(SceneManager::GetBuildIndexByName("RoundTrip"), -1);
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(1), "Beta");
    // With three scenes the valid indices are 0 to 2, so 3 is the first one past the end and gives
    // an empty name.
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(3), "");

    ASSERT_TRUE(SceneManager::LoadScene(1));
    context.Step(kFrame);
    Scene& active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name(), "Beta");
    EXPECT_EQ(active.buildIndex(), 1);
    EXPECT_EQ(active.path(), "scenes/Beta.json");
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), &active);
}

} // namespace

} // namespace engine::scene_test
