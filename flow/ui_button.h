#pragma once
// The touch button of the HUD and the menus: held while a pointer presses it, with callbacks for
// press, release and leaving. The input layer polls m_Status (HoldButton); screens listen to the
// up and down lists.

#include <functional>

#include "core/ui_input_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace game {

class UIButton : public HoldButton,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
    TESSERA_TYPE(UIButton, HoldButton)
public:
    using Exit = std::function<void()>;
    using Down = std::function<void()>;
    using Up = std::function<void()>;

    // m_Status (HoldButton) comes first: true while the pointer holds the button.
    engine::UIEvent<> onDown; // listeners run after `down`
    engine::UIEvent<> onUp;   // listeners run after `up`
    Exit exit;                // runs when the pointer leaves; unset: nothing
    Down down;                // runs on press; unset: nothing
    Up up;                    // runs on release over a held button; unset: nothing

    UIButton() = default;

    // The ids returned by AddOn* remove the listener again.
    int AddOnDown(std::function<void()> call);
    void RemoveOnDown(int id);
    void ClearOnDown();
    int AddOnUp(std::function<void()> call);
    void RemoveOnUp(int id);
    void ClearOnUp();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
};

} // namespace game
