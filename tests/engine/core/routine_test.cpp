/*
 * Runs coroutines and delayed calls on behaviours and checks the frame in which each wait ends.
 * Worker's routines append to a trace or bump a counter on either side of a co_await, so the tests
 * can read off how far each one got. Nothing advances by itself: starting a routine runs it up to
 * its first wait, and after that Context::Step or StepFrames moves the clocks and resumes what is
 * due. The last test drives a separate behaviour, Deadlines, over many durations and frame rates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/core/scheduler.h"

namespace engine::routine_test {

class Worker : public Behaviour {
    TESSERA_TYPE(Worker, Behaviour)
public:
    std::vector<std::string> trace;
    int ticks = 0;
    int pings = 0;

    // Counts before it waits, so a start adds one tick at once and each later frame adds one more.
    Routine Counter() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    // The label is taken by value so that it is copied into the coroutine's frame. A reference
    // could dangle once the caller's string is gone, as the label is used again after the wait.
    Routine Tagged(std::string label) {
        trace.push_back(label + " begins");
        co_await NextFrame{};
        trace.push_back(label + " after a frame");
    }
    Routine GameWait() {
        co_await WaitForSeconds{0.5f};
        trace.push_back("game wait done");
    }
    Routine RealWait() {
        co_await WaitForSecondsRealtime{0.5f};
        trace.push_back("real wait done");
    }
    Routine Inner() {
        trace.push_back("inner begins");
        co_await NextFrame{};
        trace.push_back("inner ends");
    }
    Routine Outer() {
        trace.push_back("outer begins");
        co_await Inner();
        trace.push_back("outer ends");
    }
    Routine UntilFlag() {
        // The predicate captures this, so it reads the current flag each time it is called, not
        // the value at the start of the wait.
        co_await WaitUntil{[this] { return flag; }};
        trace.push_back("flag seen");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        trace.push_back("after fixed step");
    }
    void Ping() { ++pings; }
    bool flag = false;
};

// Only what is registered here can be started or invoked by its name. The other routines are
// started by passing the Routine object.
TESSERA_REFLECT(Worker) {
    t.Routine("Counter", &Worker::Counter);
    t.Routine("Tagged", &Worker::Tagged);
    t.Operation("Ping", &Worker::Ping);
}

class RoutineTest : public ::testing::Test {
protected:
    Context context;
    Worker* worker = GameObject::Create("worker")->AddComponent<Worker>();
};

TEST_F(RoutineTest, StartRunsSynchronouslyToTheFirstWait) {
    worker->StartRoutine("Tagged", std::string("job"));
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"job begins"}));
    context.Step(0.01);
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"job begins", "job after a frame"}));
}

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatName) {
    worker->StartRoutine("Counter");
    worker->StartRoutine("Counter");
    // Runs the same function, but started from a Routine object it carries no name, so
    // StopRoutine("Counter") passes it by. Three starts give 3 ticks; two more frames with one
    // survivor give 5.
    RoutineHandle unnamed = worker->StartRoutine(worker->Counter());
    EXPECT_EQ(worker->ticks, 3);
    worker->StopRoutine("Counter");
    context.StepFrames(2, 0.01);
    EXPECT_EQ(worker->ticks, 5); // only the one started by handle goes on
    worker->StopRoutine(unnamed);
    context.Step(0.01);
    EXPECT_EQ(worker->ticks, 5);
}

// The count is 1 at the start and 2 after a frame spent disabled. Deactivating ends the routine
// for good: activating the object again does not bring it back, so three more frames leave 2.
TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesButDisablingDoesNot) {
    worker->StartRoutine("Counter");
    worker->SetEnabled(false);
    context.Step(0.01);
    EXPECT_EQ(worker->ticks, 2);
    worker->SetEnabled(true);
    worker->gameObject()->SetActive(false);
    worker->gameObject()->SetActive(true);
    context.StepFrames(3, 0.01);
    EXPECT_EQ(worker->ticks, 2);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    LogCapture log;
    worker->gameObject()->SetActive(false);
    // The returned handle tests false, and the body has not run even up to its first wait.
    EXPECT_FALSE(worker->StartRoutine("Counter"));
    EXPECT_EQ(worker->ticks, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, RealTimeWaitsAdvanceAtTimeScaleZero) {
    worker->StartRoutine(worker->GameWait());
    worker->StartRoutine(worker->RealWait());
    // Scale 0 stops game time only. The real-time wait of 0.5 s ends within the 0.8 s stepped
    // here, while the game wait has made no progress and needs the later 30 frames, 0.6 s at scale
    // 1.
    Time::SetTimeScale(0);
    context.StepFrames(40, 0.02); // 0.8 s of real time
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"real wait done"}));
    Time::SetTimeScale(1);
    context.StepFrames(30, 0.02);
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"real wait done", "game wait done"}));
}

TEST_F(RoutineTest, NestedRoutineResumesItsCallerWhenItEnds) {
    worker->StartRoutine(worker->Outer());
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"outer begins", "inner begins"}));
    // One step is enough for both endings: the caller goes on in the same frame in which the inner
    // routine finishes, with no extra frame between.
    context.Step(0.01);
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"outer begins", "inner begins", "inner ends",
                                                       "outer ends"}));
}

TEST_F(RoutineTest, ConditionAndFixedStepWaits) {
    worker->StartRoutine(worker->UntilFlag());
    worker->StartRoutine(worker->Fixed());
    context.Step(0.01); // no fixed step yet
    EXPECT_TRUE(worker->trace.empty());
    worker->flag = true;
    context.Step(0.01); // reaches 0.02: one fixed step
    // The flag routine was started first yet comes second, because within a frame the fixed steps
    // run before the condition is checked.
    EXPECT_EQ(worker->trace, (std::vector<std::string>{"after fixed step", "flag seen"}));
}

TEST_F(RoutineTest, WrongArgumentIsRefusedWithALogLine) {
    LogCapture log;
    // Tagged takes a string, so an int is refused, as is a name that was never registered. Each
    // failure gives a false handle and one error line.
    EXPECT_FALSE(worker->StartRoutine("Tagged", 3));
    EXPECT_FALSE(worker->StartRoutine("Missing"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(RoutineTest, InvokeRepeatingAndCancel) {
    worker->InvokeRepeating("Ping", 0.1f, 0.1f);
    EXPECT_TRUE(worker->IsInvoking("Ping"));
    // The next call would fall at 0.4 s. Cancelling at 0.35 s drops it, so the 0.2 s stepped
    // afterwards adds nothing.
    context.StepFrames(35, 0.01); // 0.35 s: at 0.1, 0.2 and 0.3
    EXPECT_EQ(worker->pings, 3);
    worker->CancelInvoke("Ping");
    EXPECT_FALSE(worker->IsInvoking());
    context.StepFrames(20, 0.01);
    EXPECT_EQ(worker->pings, 3);

    // A single Invoke fires once and is then no longer pending.
    worker->Invoke("Ping", 0.05f);
    context.StepFrames(10, 0.01);
    EXPECT_EQ(worker->pings, 4);
    EXPECT_FALSE(worker->IsInvoking("Ping"));
}

TEST_F(RoutineTest, DestroyedOwnerEndsRoutinesAndInvokes) {
    worker->StartRoutine("Counter");
    worker->Invoke("Ping", 0.01f);
    Destroy(worker->gameObject());
    context.StepFrames(3, 0.01);
    // Asks the scheduler and not the worker, whose object has been destroyed by now and must not
    // be touched.
    EXPECT_EQ(context.scheduler().routineCount(), 0u);
}

// Records the frame in which each of its deadlines came due.
class Deadlines : public Behaviour {
    TESSERA_TYPE(Deadlines, Behaviour)
public:
    // Zero means the wait has not ended. It cannot be mistaken for a result, since the waits start
    // after frame 7.
    int gameWaitFrame = 0;
    int realWaitFrame = 0;
    std::vector<int> pingFrames;

    Routine GameWait(float seconds) {
        co_await WaitForSeconds{seconds};
        gameWaitFrame = Time::frameCount();
    }
    Routine RealWait(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        realWaitFrame = Time::frameCount();
    }
    void Ping() { pingFrames.push_back(Time::frameCount()); }
};

TESSERA_REFLECT(Deadlines) {
    t.Operation("Ping", &Deadlines::Ping);
}

// A deadline of d seconds comes due in the first frame at or past its start + d, d taken as the
// decimal it was written as: neither the float's excess (0.2f is a little more than 0.2) nor the
// clock's rounding over many frames may make it a frame late.
TEST(DeadlineTest, WaitsInvokesAndTimedDestroysEndInTheFirstFrameAtOrPastTheirTime) {
    struct Case {
        int fps;
        int millis;
    };
    const Case cases[] = {{50, 200},  {60, 200}, {50, 1000}, {60, 1000}, {50, 220},
                          {60, 220},  {50, 100}, {60, 300},  {50, 700},  {60, 1300},
                          {50, 2500}, {60, 50},  {60, 4000}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.millis) + " ms at " + std::to_string(c.fps) + " fps");
        Context context;
        const double frame = 1.0 / c.fps;
        // Start off the whole second, as a game's waits do.
        constexpr int kStart = 7;
        context.StepFrames(kStart, frame);
        // Rounds up in whole numbers, free of floating-point error: 220 ms at 60 fps is 13.2
        // frames, and (13200 + 999) / 1000 gives 14, while 200 ms at 50 fps gives exactly 10.
        // Adding kStart turns it into an absolute frame number.
        const auto framesFor = [&](int millis) { return kStart + (millis * c.fps + 999) / 1000; };

        const float seconds = static_cast<float>(c.millis) / 1000.0f;
        GameObject* host = GameObject::Create("host");
        Deadlines* deadlines = host->AddComponent<Deadlines>();
        deadlines->StartRoutine(deadlines->GameWait(seconds));
        deadlines->StartRoutine(deadlines->RealWait(seconds));
        deadlines->InvokeRepeating("Ping", seconds, seconds);
        // The Ref turns false once the object is destroyed, so it can still be asked afterwards
        // where a raw pointer could not.
        const Ref<GameObject> doomed = GameObject::Create("doomed");
        Destroy(doomed.get(), seconds);

        const int due = framesFor(c.millis);
        // Stops one frame short of the deadline. For 200 ms at 50 fps due is 17, so nine frames
        // lead from 7 to 16, where nothing may have ended yet.
        context.StepFrames(due - 1 - kStart, frame);
        EXPECT_EQ(deadlines->gameWaitFrame, 0) << "early";
        EXPECT_TRUE(doomed) << "destroyed early";
        context.Step(frame);
        EXPECT_EQ(deadlines->gameWaitFrame, due);
        EXPECT_EQ(deadlines->realWaitFrame, due);
        EXPECT_FALSE(doomed) << "destroyed late";

        context.StepFrames(framesFor(3 * c.millis) - due, frame);
        // Repeats are counted from the start, not from the frame of the previous call. For 220 ms
        // at 60 fps they fall in frames 21, 34 and 47; adding 14 rounded-up frames each time would
        // give 21, 35 and 49.
        EXPECT_EQ(deadlines->pingFrames,
                  (std::vector<int>{due, framesFor(2 * c.millis), framesFor(3 * c.millis)}));
    }
}

} // namespace engine::routine_test
