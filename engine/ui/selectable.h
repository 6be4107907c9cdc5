#pragma once
// Selectables: the UI elements a player presses. A selectable tints its target graphic by its
// state (normal, highlighted under the pointer, pressed, selected, disabled) and is
// interactable only while its own flag and every canvas group above it allow.

#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1; // 1..5
    float fadeDuration = 0.1f; // seconds of real time

    static ColorBlock defaultColorBlock() { return {}; }
    static void Reflect(TypeBuilder<ColorBlock>& t);
};

TESSERA_ENUM(SelectableTransition, int, None, ColorTint, SpriteSwap, Animation)
TESSERA_ENUM(SelectionState, int, Normal, Highlighted, Pressed, Selected, Disabled)

class Image;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    TESSERA_TYPE(Selectable, Behaviour)
public:
    Selectable() = default;
    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Interactable, and no canvas group above turns interaction off.
    bool IsInteractable() const;
    // Only ColorTint changes the look; the other transitions are kept for content that names them.
    SelectableTransition transition() const { return transition_; }
    void SetTransition(SelectableTransition transition) { transition_ = transition; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors) { colors_ = colors; }
    // The graphic tinted; the Graphic on the same object when unset.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    Image* image() const;

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // Makes it the event system's selection.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Engine use: fades the target toward the colour of the current state (each frame).
    void UpdateTransition(bool instant);

protected:
    bool IsActive() const { return isActiveAndEnabled(); }

private:
    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    int shownState_ = -1; // the state the tint last faded toward
};

class Button final : public Selectable, public IPointerClickHandler {
    TESSERA_TYPE(Button, Selectable)
public:
    using ButtonClickedEvent = UIEvent<>;
    Button() = default;

    ButtonClickedEvent onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks it from code (as the submit key does): nothing when not interactable.
    void Press();
};

} // namespace engine::ui
