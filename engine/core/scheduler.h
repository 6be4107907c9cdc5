#pragma once
// The routine and invoke scheduler of a context (engine internal; game code uses Behaviour).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Behaviour;

namespace detail {

enum class WaitKind {
    None,
    NextFrame,
    FixedStep,
    EndOfFrame,
    Seconds,
    RealSeconds,
    Until,
    While,
    Child,
    Other
};

struct RoutineRecord {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    std::string name; // empty unless started by name
    WaitKind wait = WaitKind::None;
    double until = 0;
    int frame = 0; // frame in which the wait began
    std::function<bool()> condition;
    RoutineRecord* parent = nullptr; // the routine that awaits this one nested
    RoutineRecord* child = nullptr;  // the nested routine this one awaits
    std::uint64_t awaited = 0;       // a separately started routine this one waits for
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

struct InvokeRecord {
    Behaviour* owner = nullptr;
    std::string operation;
    double due = 0;
    double repeatRate = -1; // seconds; below 0: once
    int frame = 0;
    bool cancelled = false;
};

} // namespace detail

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();

    // Starts the routine on owner and runs it to its first wait; returns an empty handle when it
    // ended synchronously.
    RoutineHandle Start(Behaviour& owner, Routine routine, std::string name,
                        detail::RoutineRecord* parent = nullptr);
    detail::RoutineRecord* Current() const { return current_; }
    detail::RoutineRecord* Find(std::uint64_t id) const;
    bool IsRunning(std::uint64_t id) const;

    void Stop(std::uint64_t id);
    void StopByName(const Behaviour& owner, std::string_view name);
    void StopAll(const Behaviour& owner);
    int CountFor(const Behaviour& owner) const;

    void Invoke(Behaviour& owner, std::string operation, float delay, float repeatRate);
    void CancelInvoke(const Behaviour& owner, std::string_view operation); // empty: all
    bool IsInvoking(const Behaviour& owner, std::string_view operation) const;
    void ForgetOwner(const Behaviour& owner);

    // Phases, called by the context.
    void AfterFixedStep();
    void AfterUpdate();
    void AtEndOfFrame();

    std::size_t routineCount() const;

private:
    void Resume(detail::RoutineRecord& record);
    void Finish(detail::RoutineRecord& record);
    void StopRecord(detail::RoutineRecord& record);
    void Sweep();
    template <class Due>
    void ResumeWhere(Due&& due);
    void RunInvokes();

    std::vector<std::unique_ptr<detail::RoutineRecord>> records_;
    std::vector<detail::InvokeRecord> invokes_;
    detail::RoutineRecord* current_ = nullptr;
    std::uint64_t lastId_ = 0;
    int depth_ = 0;
};

} // namespace engine
