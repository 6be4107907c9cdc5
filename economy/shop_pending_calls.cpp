#include "economy/shop_pending_calls.h"

#include "engine/core/core.h"

namespace game {

ShopPendingCalls& ShopPendingCalls::Calls() {
    return engine::Context::Current().State<ShopPendingCalls>();
}

void ShopPendingCalls::ShowRewardAd(const std::string& objectName, const std::string& methodName) {
    if (const auto& call = Calls().showRewardAd) {
        call(objectName, methodName);
    }
}

void ShopPendingCalls::CustomEvent(const std::string& event) {
    if (const auto& call = Calls().customEvent) {
        call(event);
    }
}

void ShopPendingCalls::CountAdShown(const std::string& provider, const std::string& section,
                                    const std::string& subSection) {
    if (const auto& call = Calls().countAdShown) {
        call(provider, section, subSection);
    }
}

void ShopPendingCalls::ActivateMainMenu() {
    if (const auto& call = Calls().activateMainMenu) {
        call();
    }
}

} // namespace game
