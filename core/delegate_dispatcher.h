#pragma once
// Fires an event set up in the scene data: interface buttons and animation events call its
// "dispatchEvent" operation, and every call listed in `eventToDispatch` is sent on.

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace game {

// One listener of a scene-configured event: the operation sent, by name, to the target object
// (every component of it that declares the operation receives it).
struct EventCall {
    engine::Ref<engine::GameObject> target;
    std::string operation;

    static void Reflect(engine::TypeBuilder<EventCall>& t);
};

class DelegateDispatcher : public engine::Behaviour {
    TESSERA_TYPE(DelegateDispatcher, engine::Behaviour)
public:
    std::vector<EventCall> eventToDispatch; // in the order they are called

    // Calls every listener; a listener whose target is gone or has no such operation is
    // reported and skipped.
    void dispatchEvent();
};

} // namespace game
