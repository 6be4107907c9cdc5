/*
 * Sends a scene-configured list of calls to their targets by operation name, in list order, when
 * dispatchEvent is invoked.
 */
#include "core/delegate_dispatcher.h"

namespace game {

void EventCall::Reflect(engine::TypeBuilder<EventCall>& t) {
    t.Field("target", &EventCall::target);
    t.Field("operation", &EventCall::operation);
}

TESSERA_REFLECT(DelegateDispatcher) {
    t.Field("eventToDispatch", &DelegateDispatcher::eventToDispatch);
    t.Operation("dispatchEvent", &DelegateDispatcher::dispatchEvent);
}

void DelegateDispatcher::dispatchEvent() {
    // A copy: a listener may change the list or destroy this object.
    const std::vector<EventCall> calls = eventToDispatch;
    for (const EventCall& call : calls) {
        // Tested just before each send, since an earlier listener may have destroyed this target.
        if (!call.target) {
            engine::LogWarning("DelegateDispatcher: the target of " + call.operation +
                                   " is missing or destroyed",
                               this);
            continue;
        }
        // Sent without arguments; RequireReceiver is what gets a target lacking the operation
        // reported.
        call.target->SendMessage(call.operation, {}, engine::SendMessageOptions::RequireReceiver);
    }
}

} // namespace game
