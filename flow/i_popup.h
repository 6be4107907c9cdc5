#pragma once
// A popup the back key can close. Every popup of the game puts itself on the BackButton stack
// when it is shown and takes itself off when it is hidden; a popup is always a component as
// well, so the stack can tell when one has been destroyed.

namespace game {

class IPopup {
public:
    // Closes this popup as if its close or refuse button had been pressed.
    virtual void RemovePopup() = 0;

protected:
    IPopup() = default;
    IPopup(const IPopup&) = default;
    IPopup& operator=(const IPopup&) = default;
    ~IPopup() = default;
};

} // namespace game
