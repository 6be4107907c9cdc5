#pragma once
// A countdown polled by its owner: armed with Set, over once the game clock (or the frame
// counter) reaches its end. And a wait for routines that must run on while the game is paused.

#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"

namespace game {

class Timer {
public:
    Timer() = default;
    Timer(float timeDelayed, int frameDelayed) : time(timeDelayed), frame(frameDelayed) {}

    // Arms the timer: over `time` game seconds from now.
    void Set();
    void Set(float delay);
    // Ends the frame count `frame` frames from now; leaves `set` as it is.
    void SetFrame();
    void SetFrame(int frames);

    // True, and disarms the timer, once the game clock has reached the end time; true on every
    // later call too.
    bool Over();
    // The same for the frame count.
    bool FrameOver();
    // Frames left until the frame count ends; negative once it has passed.
    int frames() const;
    // The delay in whole seconds, truncated toward zero.
    int secs() const { return static_cast<int>(time); }
    // Game seconds left until the end time; negative once it has passed.
    float RealTime() const;

    // A pick from a fixed pool of values.
    struct IntRange {
        std::vector<int> pool;
        int Get() const; // 0, with a log line, when the pool is empty
        static void Reflect(engine::TypeBuilder<IntRange>& t);
    };
    struct FloatRange {
        std::vector<float> pool;
        float Get() const; // 0, with a log line, when the pool is empty
        static void Reflect(engine::TypeBuilder<FloatRange>& t);
    };

    static void Reflect(engine::TypeBuilder<Timer>& t);

    bool set = false; // armed: true after Set, false once Over or FrameOver has reported the end
    float time = 0;   // delay in game seconds
    int frame = 0;    // delay in frames

private:
    double _time = 0; // end time on the scaled game clock
    int _frame = 0;   // end frame number
};

// Waits in real time, whatever the time scale: `co_await WaitForRealSeconds(1.5f);`.
class WaitForRealSeconds {
public:
    explicit WaitForRealSeconds(float seconds);

    // True until real time since start reaches the end time.
    bool keepWaiting() const;

    bool await_ready() const noexcept { return false; }
    void await_suspend(engine::Routine::Handle handle) const;
    void await_resume() const noexcept {}

private:
    double _endTime; // real seconds since start
};

} // namespace game
