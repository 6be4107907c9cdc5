/*
 * Finds the call table in the current engine context's state.
 */
#include "core/pending_calls.h"

#include "engine/core/core.h"

namespace game {

PendingCalls& PendingCalls::Get() {
    return engine::Context::Current().State<PendingCalls>();
}

} // namespace game
