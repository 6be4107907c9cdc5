/*
 * Connects components to the rest of the engine, mostly by forwarding. A component answers for its
 * name, tag and transform by asking its game object, and sends messages through it. A behaviour
 * adds an enabled flag, whose changes it reports to the current Context, and passes routines and
 * delayed calls to that context's scheduler with itself as the owner. A refused routine start is
 * logged and returns an empty handle.
 */
#include "engine/core/component.h"

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/scheduler.h"
#include "engine/core/transform.h"

namespace engine {

TESSERA_REFLECT(Component) {}

TESSERA_REFLECT(Behaviour) {}

Component::~Component() = default;

// gameObject_ starts as null and is used untested here and in the forwards below, so none of them
// may be called before it is set.
Transform* Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

const std::string& Component::tag() const {
    return gameObject_->tag();
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SendMessage(std::string_view operation, MessageArg arg,
                            SendMessageOptions options) const {
    gameObject_->SendMessage(operation, std::move(arg), options);
}

void Component::SendMessageUpwards(std::string_view operation, MessageArg arg,
                                   SendMessageOptions options) const {
    gameObject_->SendMessageUpwards(operation, std::move(arg), options);
}

void Component::BroadcastMessage(std::string_view operation, MessageArg arg,
                                 SendMessageOptions options) const {
    gameObject_->BroadcastMessage(operation, std::move(arg), options);
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // The flag changes before the context is called, so code that the context runs from here
    // already sees the new value.
    enabled_ = enabled;
    Context& context = Context::Current();
    if (enabled) {
        // On an inactive object, or while the context is constructing, enabling only records the
        // flag. Disabling is passed on in either case.
        if (gameObject()->activeInHierarchy() && !context.constructing()) {
            context.ActivateComponent(*this);
        }
    } else {
        context.DeactivateBehaviour(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    // destroyed() is tested before the game object is touched, so a destroyed behaviour answers
    // false without reaching for its object.
    return enabled_ && !destroyed() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Only the object's activity counts here: a disabled behaviour on an active object may still
    // start routines.
    if (!gameObject()->activeInHierarchy()) {
        LogError("Routine couldn't be started because the game object '" + name() +
                 "' is inactive!");
        return {};
    }
    Scheduler& scheduler = Context::Current().scheduler();
    return scheduler.Start(*this, std::move(routine), {});
}

RoutineHandle Behaviour::StartRoutine(std::string_view name, MessageArg arg) {
    const RoutineInfo* info = GetType().FindRoutine(name);
    if (!info) {
        LogError("Routine '" + std::string(name) + "' couldn't be started: " + GetType().name() +
                     " has no routine of that name",
                 this->name());
        return {};
    }
    if (!gameObject()->activeInHierarchy()) {
        LogError("Routine couldn't be started because the game object '" + this->name() +
                 "' is inactive!");
        return {};
    }
    std::string error;
    Routine routine = info->create(*this, arg, error);
    if (!routine) {
        LogError("Routine '" + std::string(name) + "' couldn't be started: " + error, this->name());
        return {};
    }
    // Passing the name on ties the routine to it for StopRoutine(name); the overload above passes
    // an empty one.
    return Context::Current().scheduler().Start(*this, std::move(routine), std::string(name));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle) {
        Context::Current().scheduler().Stop(handle.id);
    }
}

void Behaviour::StopRoutine(std::string_view name) {
    Context::Current().scheduler().StopByName(*this, name);
}

void Behaviour::StopAllRoutines() {
    Context::Current().scheduler().StopAll(*this);
}

void Behaviour::Invoke(std::string_view operation, float delay) {
    Context::Current().scheduler().Invoke(*this, std::string(operation), delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
    if (repeatRate <= 0) {
        LogWarning("InvokeRepeating of " + std::string(operation) +
                       " needs a repeat rate above 0; it is invoked once",
                   name());
        // -1 is what Invoke passes for a single call, so a rate of 0 with a delay of 2 gives one
        // call after 2 seconds.
        repeatRate = -1;
    }
    Context::Current().scheduler().Invoke(*this, std::string(operation), delay, repeatRate);
}

void Behaviour::CancelInvoke() {
    Context::Current().scheduler().CancelInvoke(*this, {});
}

void Behaviour::CancelInvoke(std::string_view operation) {
    // The overload without a name passes an empty one to cover every operation, so an empty name
    // let through here would cancel them all.
    if (!operation.empty()) {
        Context::Current().scheduler().CancelInvoke(*this, operation);
    }
}

bool Behaviour::IsInvoking() const {
    return Context::Current().scheduler().IsInvoking(*this, {});
}

bool Behaviour::IsInvoking(std::string_view operation) const {
    return !operation.empty() && Context::Current().scheduler().IsInvoking(*this, operation);
}

} // namespace engine
