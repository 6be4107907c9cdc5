#pragma once
// Calls from the weapon shop into classes the game does not have yet: the menu's button panel.
// Each is skipped while unset; the class that answers fills it in when it lands. Per engine
// context.

#include <functional>

namespace game {

struct ShopPendingCalls {
    // UIMenu: shows the menu's button panel again (the menu hid it on the way into the shop).
    std::function<void()> activateMainMenu;

    static ShopPendingCalls& Calls();

    // The call above, skipped while its slot is unset.
    static void ActivateMainMenu();
};

} // namespace game
