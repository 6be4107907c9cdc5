/*
 * Runs the calls stored with a UI event. Each call picks its argument, either the event's own
 * value or one kept with the call, and then goes one of two ways: a game object gets its active
 * flag set or a message sent, while a target of another type has the operation looked up in its
 * type. A call that cannot run is dropped here, so the event's loop carries on with the next one.
 */
#include "engine/ui/ui_event.h"

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

// The names are the keys a scene file uses for a call, so renaming one breaks files already
// written with it.
void UIEventCall::Reflect(TypeBuilder<UIEventCall>& t) {
    t.Field("target", &UIEventCall::target);
    t.Field("operation", &UIEventCall::operation);
    t.Field("mode", &UIEventCall::mode);
    t.Field("boolArgument", &UIEventCall::boolArgument);
    t.Field("intArgument", &UIEventCall::intArgument);
    t.Field("floatArgument", &UIEventCall::floatArgument);
    t.Field("stringArgument", &UIEventCall::stringArgument);
    t.Field("objectArgument", &UIEventCall::objectArgument);
}

namespace detail {

namespace {

MessageArg ArgumentOf(const UIEventCall& call, const MessageArg& value) {
    switch (call.mode) {
    case UIEventArgument::Dynamic:
        return value;
    case UIEventArgument::None:
        return {};
    case UIEventArgument::Bool:
        return call.boolArgument;
    case UIEventArgument::Int:
        return call.intArgument;
    case UIEventArgument::Float:
        return call.floatArgument;
    case UIEventArgument::Text:
        return call.stringArgument;
    case UIEventArgument::Object:
        // A null reference still gives an object argument, one holding a null pointer, and not the
        // empty argument that None gives.
        return call.objectArgument.get();
    }
    // Reached when mode holds a number outside the enumeration; the argument is then empty, as for
    // None.
    return {};
}

} // namespace

void InvokeUIEventCall(const UIEventCall& call, const MessageArg& value) {
    Object* target = call.target.get();
    if (!target) {
        if (call.target.cell()) {
            return; // the target was destroyed: nothing to call, as for a cleared reference
        }
        LogWarning("A UI event call to '" + call.operation + "' has no target");
        return;
    }
    const MessageArg arg = ArgumentOf(call, value);
    // Game objects return before the type lookup below, so an operation registered on GameObject's
    // own type is not reached from here.
    if (auto* obj = dynamic_cast<GameObject*>(target)) {
        if (call.operation == "SetActive") {
            // The type must match exactly: a toggle's bool or a stored boolArgument passes, while
            // a slider's float or an int 1 is refused with the warning.
            if (const bool* on = std::get_if<bool>(&arg)) {
                obj->SetActive(*on);
            } else {
                LogWarning("UI event: SetActive needs a bool argument", obj->name());
            }
            return;
        }
        obj->SendMessage(call.operation, arg, SendMessageOptions::RequireReceiver);
        return;
    }
    const OperationInfo* op = target->GetType().FindOperation(call.operation);
    if (!op) {
        LogWarning("UI event: " + target->GetType().name() + " has no operation '" +
                       call.operation + "'",
                   target->name());
        return;
    }
    // An operation without a parameter ignores the event's value.
    const MessageArg passed = op->arg == ArgKind::None ? MessageArg() : arg;
    std::string error;
    if (!op->call(*target, passed, error)) {
        LogWarning("UI event: " + target->GetType().name() + "." + call.operation + ": " + error,
                   target->name());
    }
}

} // namespace detail

} // namespace engine
