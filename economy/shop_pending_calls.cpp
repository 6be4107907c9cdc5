/*
 * Looks the slots up in the current engine context at each call, so a callback belongs to the
 * context it was set in.
 */
#include "economy/shop_pending_calls.h"

#include "engine/core/core.h"

namespace game {

ShopPendingCalls& ShopPendingCalls::Calls() {
    return engine::Context::Current().State<ShopPendingCalls>();
}

void ShopPendingCalls::ActivateMainMenu() {
    if (const auto& call = Calls().activateMainMenu) {
        call();
    }
}

} // namespace game
