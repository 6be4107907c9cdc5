#pragma once
// The device's back key (the Escape key on the desktop). It closes the topmost popup; with no
// popup open it goes back by the name of the current scene: out of a level, the tutorial, the
// level select or the weapon shop to "Menu", and out of "Menu" it quits.
//
// The stack is one per engine context and lives for the whole run. It is not a scene component:
// the launch settings object (LaunchController) polls the key once a frame.

#include <vector>

#include "flow/i_popup.h"

namespace game {

class BackButton {
public:
    // The popups shown and not hidden yet, oldest first; destroyed ones are left out. A copy:
    // the pointers are valid until the end of the frame.
    static std::vector<IPopup*> popup();
    // The popup shown last, or nullptr when none is open.
    static IPopup* TopPopup();

    // Appends value; every popup calls it when it is shown. A popup that is not a component is
    // refused with a log line.
    static void AddPopup(IPopup* value);
    // Removes the first occurrence of value; every popup calls it when it is hidden. Nothing
    // changes when value is not on the stack.
    static void RemovePopup(const IPopup* value);

    // Once a frame: when the Escape key was released in this frame, Press(); then the pause key
    // (P) of a level.
    static void Update();
    // The back-key action: RemovePopup() on the topmost popup (which leaves the stack when it
    // hides), or, with none open, the scene's way back: a level with a pause popup pauses,
    // in "Tutorial" the registered
    // TutorialManager skips, in "WeaponUpgrade" the registered UIWeaponUpgradeScreen closes
    // (neither is needed), and then "Menu" loads.
    static void Press();
};

} // namespace game
