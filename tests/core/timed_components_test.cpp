/*
 * Checks countdown components that destroy or deactivate their object, and a dispatcher that calls
 * operations by name. The countdown tests spawn a component with its time already set, then
 * advance the context in 0.02 s frames and look on either side of the deadline. Engine references
 * show whether an object still exists without touching freed memory, while the log capture counts
 * countdown starts and dispatch problems.
 */
#include <gtest/gtest.h>

#include "core/delegate_dispatcher.h"
#include "core/timed_components.h"
#include "engine/base/log.h"
#include "engine/core/core.h"

namespace game::timed_components_test {

using engine::GameObject;

class TimedComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // As a scene load does it: fields first, then Awake and OnEnable.
    template <class T, class V>
    T* Spawn(V time) {
        // The time has to be written between these two construction calls, because enabling the
        // component starts the countdown with whatever value the field holds then.
        context.BeginConstruction();
        T* timed = GameObject::Create("timed")->AddComponent<T>();
        timed->time = time;
        context.EndConstruction();
        context.ActivateTree(*timed->gameObject());
        return timed;
    }

    engine::Context context;
    engine::LogCapture capture;
};

TEST_F(TimedComponentsTest, DestroyFiresAfterItsGameTimeAndLogsEachStart) {
    auto* timed = Spawn<timedDestroy>(0.1f);
    engine::Ref<GameObject> ref(timed->gameObject());
    EXPECT_EQ(capture.Count(engine::LogLevel::Info), 1);
    EXPECT_TRUE(capture.Contains("Start timer"));

    // Four frames make 0.08 s, short of the 0.1 s delay. Two more make 0.12 s, clear of the
    // deadline and of any rounding at exactly 0.1.
    context.StepFrames(4, 0.02);
    EXPECT_TRUE(ref);
    context.StepFrames(2, 0.02);
    EXPECT_FALSE(ref);
}

TEST_F(TimedComponentsTest, DisablingCancelsAndReenablingStartsAFullCountdown) {
    auto* timed = Spawn<timedDestroy>(0.1f);
    engine::Ref<GameObject> ref(timed->gameObject());

    context.StepFrames(3, 0.02); // 0.06 s of the first countdown
    timed->SetEnabled(false);
    context.StepFrames(5, 0.02); // past the first countdown's end
    EXPECT_TRUE(ref);

    timed->SetEnabled(true);
    // The second log line shows that enabling began a new countdown.
    EXPECT_EQ(capture.Count(engine::LogLevel::Info), 2);
    // A resumed countdown would have had 0.04 s left and would end within these 0.08 s. Survival
    // shows the full 0.1 s was restarted.
    context.StepFrames(4, 0.02);
    EXPECT_TRUE(ref);
    context.StepFrames(2, 0.02);
    EXPECT_FALSE(ref);

    engine::Ref<timedDestroy> other(Spawn<timedDestroy>(0.1f));
    other->gameObject()->SetActive(false); // deactivating the object ends the countdown too
    context.StepFrames(10, 0.02);
    EXPECT_TRUE(other);
}

TEST_F(TimedComponentsTest, DeactivateNeverFiresWhileTheTimeScaleIsZero) {
    engine::Time::SetTimeScale(0);
    auto* timed = Spawn<timedDeactivate>(1);
    GameObject* obj = timed->gameObject();
    // These frames add up to 2 s of unscaled time, twice the delay, yet the game clock has not
    // moved.
    context.StepFrames(100, 0.02);
    EXPECT_TRUE(obj->activeSelf());

    engine::Time::SetTimeScale(1);
    // 51 frames give 1.02 s of game time, just past the delay of 1.
    context.StepFrames(51, 0.02);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FALSE(obj->destroyed());
}

// Counts the calls it receives by name.
class DispatchTarget : public engine::Behaviour {
    TESSERA_TYPE(DispatchTarget, engine::Behaviour)
public:
    int opened = 0;
    void Open() { ++opened; }
};
TESSERA_REFLECT(DispatchTarget) {
    // Registers the method under a string, which is what lets the dispatcher find it by name.
    t.Operation("Open", &DispatchTarget::Open);
}

TEST_F(TimedComponentsTest, DispatcherSendsEveryListedCallAndReportsBrokenOnes) {
    auto* target = GameObject::Create("door")->AddComponent<DispatchTarget>();
    auto* dispatcher = GameObject::Create("button")->AddComponent<DelegateDispatcher>();
    // Two good calls surround an unknown operation and a null target. A count of 2 therefore
    // proves that a broken entry does not stop the ones after it.
    dispatcher->eventToDispatch = {{target->gameObject(), "Open"},
                                   {target->gameObject(), "Missing"},
                                   {nullptr, "Open"},
                                   {target->gameObject(), "Open"}};

    dispatcher->gameObject()->SendMessage("dispatchEvent");
    EXPECT_EQ(target->opened, 2);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

} // namespace game::timed_components_test
