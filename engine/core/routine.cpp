/*
 * Runs coroutines on behalf of behaviours and calls their operations after a delay. Start gives a
 * coroutine a heap record and runs it to its first wait; each awaiter's await_suspend notes in
 * that record what it waits for, and the passes after a fixed step, after the update and at the
 * end of the frame resume the records that are due. Ending or stopping a routine only marks its
 * record and wakes whoever waited on it; Sweep destroys the coroutine frame later, when depth_
 * shows that no routine is on the stack. Delayed calls live in a separate list, run at the end of
 * the update pass.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/scheduler.h"

namespace engine {

using detail::RoutineRecord;
using detail::WaitKind;

namespace {

RoutineRecord& RecordOf(Routine::Handle h) {
    // Start sets this pointer before the first resume, so it is there by the time the coroutine
    // body reaches a wait.
    RoutineRecord* record = h.promise().record;
    assert(record && "a routine waited without being started by the scheduler");
    return *record;
}

void BeginWait(Routine::Handle h, WaitKind kind) {
    RoutineRecord& record = RecordOf(h);
    record.wait = kind;
    // AfterUpdate skips a record until the frame count passes this stamp: a wait begun in frame 10
    // is due in frame 11 at the earliest, even for zero seconds. The fixed-step and end-of-frame
    // passes don't look at it.
    record.frame = Context::Current().time().frameCount;
}

} // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test, self-assignment would destroy the frame and then keep a handle to it.
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        // The frame now has one owner; a handle left in other would be destroyed a second time by
        // its destructor.
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrowing gives access to the current exception's type. As nothing leaves this
        // function, the coroutine goes on to its final suspend point, and Resume then finishes it
        // like one that returned normally.
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("A routine threw and was ended: ") + e.what());
    } catch (...) {
        LogError("A routine threw and was ended");
    }
}

// Returning false lets the waiter continue without suspending, which happens for an empty routine
// and for a child that ends during its first run.
bool Routine::await_suspend(Handle waiter) {
    RoutineRecord& parent = RecordOf(waiter);
    if (!handle_) {
        return false;
    }
    Scheduler& scheduler = Context::Current().scheduler();
    // The child gets the waiter's owner, so StopAll on that owner reaches it too, and no name, so
    // StopByName doesn't match it directly.
    const RoutineHandle child = scheduler.Start(*parent.owner, std::move(*this), {}, &parent);
    if (!child) {
        return false; // ended at once: the waiter goes straight on
    }
    // The link is made only after Start returns. While the child makes its first run, Finish
    // therefore doesn't see a waiting parent and can't resume it from inside its own
    // await_suspend.
    parent.wait = WaitKind::Child;
    parent.child = scheduler.Find(child.id);
    return true;
}

bool RoutineHandle::await_ready() const noexcept {
    // An id of 0 or of an ended routine counts as not running, so awaiting it doesn't suspend.
    return !Context::Current().scheduler().IsRunning(id);
}

void RoutineHandle::await_suspend(Routine::Handle waiter) const {
    BeginWait(waiter, WaitKind::Other);
    // Only the id is kept; Finish and StopRecord search for it to wake the waiter.
    RecordOf(waiter).awaited = id;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::NextFrame);
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::FixedStep);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::EndOfFrame);
}
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::Seconds);
    // The deadline is absolute: 0.5 seconds awaited at time 10 gives 10.5, which AfterUpdate
    // compares with the scaled or unscaled clock according to the wait kind.
    RecordOf(h).until = Context::Current().time().time + ExactSeconds(seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::RealSeconds);
    RecordOf(h).until = Context::Current().time().realtime + ExactSeconds(seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::Until);
    // The record takes its own copy, which Resume clears before the coroutine continues.
    RecordOf(h).condition = condition;
}
void WaitWhile::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::While);
    RecordOf(h).condition = condition;
}

// ---------------------------------------------------------------------------------------------

Scheduler::~Scheduler() {
    for (auto& record : records_) {
        if (record->handle) {
            record->handle.destroy();
        }
    }
}

// The routine runs up to its first wait before this returns. The result is an empty handle when
// the routine was empty or has already ended or been stopped.
RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine, std::string name,
                               RoutineRecord* parent) {
    if (!routine) {
        return {};
    }
    auto record = std::make_unique<RoutineRecord>();
    record->id = ++lastId_;
    record->handle = routine.Release();
    // This must precede Resume, because the first wait looks the record up through the promise.
    // The record is on the heap, so the pointer stays valid when records_ grows.
    record->handle.promise().record = record.get();
    record->owner = &owner;
    record->name = std::move(name);
    record->parent = parent;
    RoutineRecord& started = *record;
    records_.push_back(std::move(record));
    Resume(started);
    if (started.finished || started.stopped) {
        Sweep();
        return {};
    }
    return RoutineHandle{started.id};
}

RoutineRecord* Scheduler::Find(std::uint64_t id) const {
    // Records are added with rising ids and removed without reordering, so the list stays
    // sorted by id.
    const auto found = std::lower_bound(records_.begin(), records_.end(), id,
                                        [](const std::unique_ptr<RoutineRecord>& record,
                                           std::uint64_t key) { return record->id < key; });
    return found != records_.end() && (*found)->id == id ? found->get() : nullptr;
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    const RoutineRecord* record = id ? Find(id) : nullptr;
    return record && !record->finished && !record->stopped;
}

void Scheduler::Resume(RoutineRecord& record) {
    if (record.finished || record.stopped) {
        return;
    }
    // Resumes nest when a routine starts or wakes another, so the outer routine is put back as the
    // current one afterwards.
    RoutineRecord* previous = current_;
    current_ = &record;
    record.running = true;
    // The old wait is cleared before control goes back to the coroutine, since its next await
    // writes a new one into the same fields.
    record.wait = WaitKind::None;
    record.condition = nullptr;
    ++depth_;
    record.handle.resume();
    --depth_;
    record.running = false;
    current_ = previous;
    if (record.handle.done()) {
        Finish(record);
    }
}

void Scheduler::Finish(RoutineRecord& record) {
    record.finished = true;
    // Waiters are changed to a next-frame wait rather than resumed here. If routine 3 ends during
    // an update pass, waiter 5 comes later in that pass and can still run in it, while waiter 2
    // has had its turn and runs in the next.
    for (auto& other : records_) {
        if (other->wait == WaitKind::Other && other->awaited == record.id) {
            other->awaited = 0;
            other->wait = WaitKind::NextFrame;
            other->frame = -1; // due at the next resume pass
        }
    }
    RoutineRecord* parent = record.parent;
    // A parent awaiting this child continues at once, within the same pass. If that ends the
    // parent too, its own Finish carries on up the chain.
    if (parent && parent->child == &record && parent->wait == WaitKind::Child) {
        parent->child = nullptr;
        Resume(*parent);
    }
}

// Stopping goes down the chain of awaited children, while a parent above is only woken. With A
// awaiting B and B awaiting C, stopping B also stops C and makes A due at an update pass. A
// routine that is executing runs on to its next suspension.
void Scheduler::StopRecord(RoutineRecord& record) {
    if (record.finished || record.stopped) {
        return;
    }
    // Set before the child is stopped, so that the child's own StopRecord doesn't wake this record
    // again.
    record.stopped = true;
    if (record.child) {
        StopRecord(*record.child);
    }
    for (auto& other : records_) {
        if (other->wait == WaitKind::Other && other->awaited == record.id) {
            other->awaited = 0;
            other->wait = WaitKind::NextFrame;
            other->frame = -1;
        }
    }
    if (record.parent && record.parent->child == &record) {
        record.parent->child = nullptr;
        if (!record.parent->stopped && !record.parent->finished) {
            record.parent->wait = WaitKind::NextFrame;
            record.parent->frame = -1;
        }
    }
}

void Scheduler::Stop(std::uint64_t id) {
    if (RoutineRecord* record = Find(id)) {
        StopRecord(*record);
        Sweep();
    }
}

void Scheduler::StopByName(const Behaviour& owner, std::string_view name) {
    for (auto& record : records_) {
        // An empty name matches nothing, which keeps unnamed routines out of reach here.
        if (record->owner == &owner && !record->name.empty() && record->name == name) {
            StopRecord(*record);
        }
    }
    Sweep();
}

void Scheduler::StopAll(const Behaviour& owner) {
    for (auto& record : records_) {
        if (record->owner == &owner) {
            StopRecord(*record);
        }
    }
    Sweep();
}

int Scheduler::CountFor(const Behaviour& owner) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const auto& r) {
        return r->owner == &owner && !r->finished && !r->stopped;
    }));
}

void Scheduler::Sweep() {
    if (depth_ > 0) {
        return; // a routine is on the stack; its frame (or a parent's) must stay alive
    }
    std::erase_if(records_, [](const std::unique_ptr<RoutineRecord>& record) {
        // The frame is destroyed before its record goes, as the record holds the handle to it.
        if ((record->finished || record->stopped) && !record->running) {
            record->handle.destroy();
            return true;
        }
        return false;
    });
}

template <class Due>
void Scheduler::ResumeWhere(Due&& due) {
    // Ids are collected first because a resumed routine may add records to the list. Routines
    // started during the pass are not among them and wait for a later one.
    std::vector<std::uint64_t> candidates;
    for (const auto& record : records_) {
        if (!record->finished && !record->stopped && !record->running &&
            record->wait != WaitKind::None && record->wait != WaitKind::Child) {
            candidates.push_back(record->id);
        }
    }
    for (const std::uint64_t id : candidates) {
        RoutineRecord* record = Find(id);
        // Everything is tested again at the record's turn: an earlier routine in this pass may
        // have stopped it or changed what its condition sees.
        if (record && !record->finished && !record->stopped && !record->running && due(*record)) {
            Resume(*record);
        }
    }
    Sweep();
}

void Scheduler::AfterFixedStep() {
    // There is no frame test, so a routine that waits for a fixed step in a loop advances once per
    // call, even with several calls in one frame.
    ResumeWhere([](const RoutineRecord& r) { return r.wait == WaitKind::FixedStep; });
}

void Scheduler::AfterUpdate() {
    const TimeState& clock = Context::Current().time();
    ResumeWhere([&](RoutineRecord& r) {
        if (r.frame >= clock.frameCount) {
            return false;
        }
        switch (r.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return DeadlineReached(clock.time, r.until);
        case WaitKind::RealSeconds:
            return DeadlineReached(clock.realtime, r.until);
        case WaitKind::Until:
            // A wait without a condition is due at once instead of calling an empty function.
            return !r.condition || r.condition();
        case WaitKind::While:
            return !r.condition || !r.condition();
        default:
            return false;
        }
    });
    // Comes after the routines; an invoke they add now carries the current frame number and so
    // waits for a later frame.
    RunInvokes();
}

void Scheduler::AtEndOfFrame() {
    ResumeWhere([](const RoutineRecord& r) { return r.wait == WaitKind::EndOfFrame; });
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(),
                      [](const auto& r) { return !r->finished && !r->stopped; }));
}

// ---------------------------------------------------------------------------------------------

void Scheduler::Invoke(Behaviour& owner, std::string operation, float delay, float repeatRate) {
    const OperationInfo* op = owner.GetType().FindOperation(operation);
    // Only operations that take no argument can be invoked; otherwise an error is logged and
    // nothing is queued.
    if (!op || op->arg != ArgKind::None) {
        LogError("Trying to Invoke method: " + owner.GetType().name() + "." + operation +
                     " couldn't be called.",
                 owner.name());
        return;
    }
    const TimeState& clock = Context::Current().time();
    // A rate of zero or less becomes -1, which RunInvokes treats as a single call.
    const double repeat = repeatRate > 0 ? ExactSeconds(repeatRate) : -1.0;
    invokes_.push_back({&owner, std::move(operation), clock.time + ExactSeconds(delay), repeat,
                        clock.frameCount, false});
}

void Scheduler::CancelInvoke(const Behaviour& owner, std::string_view operation) {
    for (auto& invoke : invokes_) {
        if (invoke.owner == &owner && (operation.empty() || invoke.operation == operation)) {
            // Entries are only marked, because this may be called from an operation that
            // RunInvokes is calling while it walks the list by index.
            invoke.cancelled = true;
        }
    }
}

bool Scheduler::IsInvoking(const Behaviour& owner, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const detail::InvokeRecord& i) {
        return !i.cancelled && i.owner == &owner && (operation.empty() || i.operation == operation);
    });
}

// Records and invokes hold plain pointers to their owner, so this has to run before the owner is
// destroyed.
void Scheduler::ForgetOwner(const Behaviour& owner) {
    StopAll(owner);
    CancelInvoke(owner, {});
}

void Scheduler::RunInvokes() {
    const TimeState& clock = Context::Current().time();
    // The count is fixed up front, so invokes added by the calls below are not visited in this
    // pass.
    const std::size_t count = invokes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::InvokeRecord& invoke = invokes_[i];
        if (invoke.cancelled || invoke.frame >= clock.frameCount ||
            !DeadlineReached(clock.time, invoke.due)) {
            continue;
        }
        Behaviour* owner = invoke.owner;
        const std::string operation = invoke.operation;
        if (invoke.repeatRate > 0) {
            // The next time counts from the due time, not the clock, so lateness doesn't add up:
            // due at 2.0 with a rate of 0.5 and called at 2.1, it is next due at 2.5. Each pass
            // makes at most one call per entry, even when several are overdue.
            invoke.due += invoke.repeatRate;
        } else {
            // Marked before the call, so the operation can invoke itself again and IsInvoking no
            // longer counts this entry.
            invoke.cancelled = true;
        }
        // The call may add invokes, which moves the vector: nothing of it is used after.
        if (const OperationInfo* op = owner->GetType().FindOperation(operation)) {
            std::string error;
            op->call(*owner, {}, error);
        }
    }
    std::erase_if(invokes_, [](const detail::InvokeRecord& i) { return i.cancelled; });
}

} // namespace engine
