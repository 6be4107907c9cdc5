/*
 * Turns delays into absolute end points, a clock time or a frame number, which the owner polls;
 * nothing counts down in between. The time and frame deadlines are independent but share one armed
 * flag, which either check clears. The real-time wait applies the same scheme to the unscaled
 * clock inside a routine.
 */
#include "core/timer.h"

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/time.h"

namespace game {

void Timer::Set() {
    set = true;
    _time = engine::Time::timeAsDouble() + engine::ExactSeconds(time);
}

void Timer::Set(float delay) {
    time = delay;
    Set();
}

void Timer::SetFrame() {
    _frame = engine::Time::frameCount() + frame;
}

void Timer::SetFrame(int frames) {
    frame = frames;
    SetFrame();
}

bool Timer::Over() {
    if (engine::DeadlineReached(engine::Time::timeAsDouble(), _time)) {
        set = false;
        return true;
    }
    return false;
}

// The end frame starts at 0, so this is already true if SetFrame was never called.
bool Timer::FrameOver() {
    if (engine::Time::frameCount() >= _frame) {
        set = false;
        return true;
    }
    return false;
}

int Timer::frames() const {
    // SetFrame(3) called in frame 100 stores 103, so this gives 2 in frame 101 and -1 in frame
    // 104.
    return _frame - engine::Time::frameCount();
}

float Timer::RealTime() const {
    // Subtracts in double and narrows only the small difference, which keeps precision when the
    // clock is large.
    return static_cast<float>(_time - engine::Time::timeAsDouble());
}

void Timer::Reflect(engine::TypeBuilder<Timer>& t) {
    t.Field("_time", &Timer::_time);
    t.Field("_frame", &Timer::_frame);
    t.Field("set", &Timer::set);
    t.Field("time", &Timer::time);
    t.Field("frame", &Timer::frame);
}

int Timer::IntRange::Get() const {
    if (pool.empty()) {
        engine::LogError("Timer.IntRange: nothing to pick from an empty pool");
        return 0;
    }
    // The upper bound is exclusive: a pool of three draws index 0, 1 or 2.
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

void Timer::IntRange::Reflect(engine::TypeBuilder<IntRange>& t) {
    t.Field("pool", &IntRange::pool);
}

float Timer::FloatRange::Get() const {
    if (pool.empty()) {
        engine::LogError("Timer.FloatRange: nothing to pick from an empty pool");
        return 0;
    }
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

void Timer::FloatRange::Reflect(engine::TypeBuilder<FloatRange>& t) {
    t.Field("pool", &FloatRange::pool);
}

WaitForRealSeconds::WaitForRealSeconds(float seconds)
    : _endTime(engine::Time::realtimeAsDouble() + engine::ExactSeconds(seconds)) {}

bool WaitForRealSeconds::keepWaiting() const {
    return !engine::DeadlineReached(engine::Time::realtimeAsDouble(), _endTime);
}

void WaitForRealSeconds::await_suspend(engine::Routine::Handle handle) const {
    // The condition captures a copy of the end time, so polling it doesn't depend on this object.
    const double endTime = _endTime;
    engine::WaitUntil{[endTime] {
        return engine::DeadlineReached(engine::Time::realtimeAsDouble(), endTime);
    }}.await_suspend(handle);
}

} // namespace game
