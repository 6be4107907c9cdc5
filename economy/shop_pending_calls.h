#pragma once
// Calls from the weapon shop and the daily reward into classes the game does not have yet: the
// ad facade, the analytics service and its ad counter, and the menu's button panel. Each is
// skipped while unset; the class that answers fills it in when it lands. Per engine context.

#include <functional>
#include <string>

namespace game {

struct ShopPendingCalls {
    // ADManager.ShowRewardAD(objectName, methodName, none): a rewarded video whose reward sends
    // methodName to the object named objectName.
    std::function<void(const std::string& objectName, const std::string& methodName)> showRewardAd;
    // A custom analytics event with an empty value set.
    std::function<void(const std::string& event)> customEvent;
    // ABTest_AdCounter, when one exists: IncreaseAdCounter(), then
    // AdShownEvent(provider, section, subSection).
    std::function<void(const std::string& provider, const std::string& section,
                       const std::string& subSection)>
        countAdShown;
    // UIMenu: shows the menu's button panel again (the shop hid it on the way in).
    std::function<void()> activateMainMenu;

    static ShopPendingCalls& Calls();

    // The calls above, each skipped while its slot is unset.
    static void ShowRewardAd(const std::string& objectName, const std::string& methodName);
    static void CustomEvent(const std::string& event);
    static void CountAdShown(const std::string& provider, const std::string& section,
                             const std::string& subSection);
    static void ActivateMainMenu();
};

} // namespace game
