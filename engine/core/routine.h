#pragma once
// Routines: member functions written as C++20 coroutines that wait for frames, fixed steps,
// game or real seconds, conditions or other routines. A routine belongs to the behaviour that
// started it; it ends with its body, when stopped, or when its object is deactivated or
// destroyed.
//
//     Routine Door::Open() {
//         animation->Play("open");
//         co_await WaitForSeconds{1.5f};
//         collider->enabled = false;
//     }
//     StartRoutine(Open());
//
// A routine started from a lambda must not capture anything by reference that may be gone
// when it resumes; member routines capture only `this`, which the engine keeps valid.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Routine;

namespace detail {
struct RoutineRecord;
} // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineRecord* record = nullptr; // set when the scheduler starts the routine

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame to the scheduler, which destroys it when the routine ends.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await on a routine runs it nested: the waiting routine goes on once it has ended.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle waiter);
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a started routine, to stop it or to wait for its end. An empty handle (the routine
// could not start, or it ended synchronously) is valid to stop and to wait for.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }

    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}
};

// The waits a routine can co_await. Each resumes the routine no earlier than the next frame,
// except WaitForFixedUpdate (the next fixed step) and WaitForEndOfFrame (this frame's end).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Game seconds on the scaled clock: it does not advance while the time scale is 0. The routine
// goes on in the first frame at or past the start + seconds, the seconds taken as the decimal
// they were written as (see ExactSeconds in time.h).
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Real seconds: advances whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once a frame, after the updates, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace engine
