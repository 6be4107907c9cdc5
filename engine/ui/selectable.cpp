/*
 * Keeps the pointer, selection and interactable state of pressable UI elements and turns it into a
 * tint. The event callbacks record flags, currentSelectionState derives a single state from them,
 * and UpdateTransition starts a fade when that state differs from the one last shown. Enabling
 * enters the element in the shared UI state's list; disabling takes it out and clears the flags.
 * Button adds a click event that pointer clicks and code reach through the same guarded method.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_local.h"

namespace engine::ui {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("selectedColor", &ColorBlock::selectedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
    t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

TESSERA_REFLECT(Selectable) {
    t.Field("interactable", &Selectable::interactable_);
    t.Field("transition", &Selectable::transition_);
    t.Field("colors", &Selectable::colors_);
    t.Field("targetGraphic", &Selectable::targetGraphic_);
    t.Operation("SetInteractable", &Selectable::SetInteractable);
    t.Operation("Select", &Selectable::Select);
}

TESSERA_REFLECT(Button) {
    t.Field("onClick", &Button::onClick);
    t.Operation("Press", &Button::Press);
}

Selectable::~Selectable() {
    // The list holds raw pointers, so the entry must go before the object does. FindState may
    // return null, in which case there is no list to clean.
    if (detail::UiState* state = detail::FindState()) {
        detail::RemoveItem(state->selectables, this);
    }
}

Graphic* Selectable::targetGraphic() const {
    return targetGraphic_ ? targetGraphic_.get() : GetComponent<Graphic>();
}

Image* Selectable::image() const {
    // Null when there is no target, or when the target is some other kind of graphic.
    return dynamic_cast<Image*>(targetGraphic());
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableAt(*gameObject());
}

// The order of the tests is the priority: disabled hides everything else, and the pointer outranks
// the selection. Pressed needs the button down and the pointer inside, so dragging off a held,
// selected element shows Selected, and dragging back shows Pressed again.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_ && pointerInside_) {
        return SelectionState::Pressed;
    }
    if (pointerInside_) {
        return SelectionState::Highlighted;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    return SelectionState::Normal;
}

void Selectable::UpdateTransition(bool instant) {
    const SelectionState state = currentSelectionState();
    // Called each frame, this must return while the state stands, or the fade would restart every
    // time and never finish.
    if (static_cast<int>(state) == shownState_ && !instant) {
        return;
    }
    shownState_ = static_cast<int>(state);
    Graphic* target = targetGraphic();
    if (transition_ != SelectableTransition::ColorTint || !target) {
        return;
    }
    Color color;
    switch (state) {
    case SelectionState::Normal:
        color = colors_.normalColor;
        break;
    case SelectionState::Highlighted:
        color = colors_.highlightedColor;
        break;
    case SelectionState::Pressed:
        color = colors_.pressedColor;
        break;
    case SelectionState::Selected:
        color = colors_.selectedColor;
        break;
    case SelectionState::Disabled:
        color = colors_.disabledColor;
        break;
    }
    // The fade only needs starting here; the graphic is handed the end colour and the duration,
    // with 0 for an immediate change.
    target->CrossFadeColor(color * colors_.colorMultiplier, instant ? 0 : colors_.fadeDuration,
                           true, true);
}

void Selectable::Select() {
    if (isActiveAndEnabled()) {
        EventSystem::current().SetSelectedGameObject(gameObject());
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    if (IsInteractable()) {
        Select();
    }
    // Recorded even when not interactable, so an element that becomes interactable under a held
    // button shows as pressed at once.
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        pointerDown_ = false;
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

void Selectable::OnSelect() {
    hasSelection_ = true;
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
}

void Selectable::Awake() {
    // Fixes the fallback target in the field, which OnDisable reads directly when it restores the
    // colour.
    if (!targetGraphic_) {
        targetGraphic_ = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    // AddUnique keeps the element from being listed twice. The instant update then shows the right
    // tint from the start instead of fading in from an old one.
    ui::detail::AddUnique(ui::detail::State().selectables, this);
    UpdateTransition(true);
}

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    // Clears the event system's selection only if it is still this object, so a selection that has
    // moved elsewhere is left alone.
    if (hasSelection_ && EventSystem::current().currentSelectedGameObject() == gameObject()) {
        EventSystem::current().SetSelectedGameObject(nullptr);
    }
    hasSelection_ = false;
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->selectables, this);
    }
    if (Graphic* target = targetGraphic_.get()) {
        // Takes the tint off, so the graphic does not keep a highlighted or pressed colour while
        // this component is disabled.
        target->SetCanvasRendererColor(Color::white());
    }
    // Matches no state, so the next UpdateTransition counts as a change.
    shownState_ = -1;
}

// ---------------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        Press();
    }
}

void Button::Press() {
    // Checked here and not in the click handler, so calls from code obey the same rule as the
    // pointer.
    if (IsActive() && IsInteractable()) {
        onClick.Invoke();
    }
}

} // namespace engine::ui
