/*
 * Switches check boxes on and off and keeps the toggles of a group exclusive. Clicks and the
 * public setters end in Set, which stores the state, lets an active group overrule it or turn the
 * others off, fades the mark and sends the callback. A group's list holds its enabled toggles:
 * they join in OnEnable or SetGroup and leave in OnDisable. The Start methods then settle which
 * toggle is on.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

TESSERA_REFLECT(Toggle) {
    t.Field("isOn", &Toggle::isOn_);
    t.Field("group", &Toggle::group_);
    t.Field("graphic", &Toggle::graphic_);
    t.Field("toggleTransition", &Toggle::toggleTransition);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Operation("SetIsOn", &Toggle::SetIsOn);
}

TESSERA_REFLECT(ToggleGroup) {
    t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_);
    t.Operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

// Leaves the old group before joining the new one, so the toggle does not sit in two lists. A
// disabled toggle just stores the group, and OnEnable registers it later.
void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) {
        return;
    }
    if (ToggleGroup* old = group_.get()) {
        old->UnregisterToggle(*this);
    }
    group_ = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (isOn_) {
            group->NotifyToggleOn(*this);
        }
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    ShowGraphic(true);
}

void Toggle::Set(bool on, bool sendCallback) {
    if (isOn_ == on) {
        return;
    }
    isOn_ = on;
    ToggleGroup* group = group_.get();
    if (group && group->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last toggle on in a group that must keep one stays on.
        if (isOn_ || (!group->AnyTogglesOn() && !group->allowSwitchOff())) {
            // isOn_ already has the new value here, so AnyTogglesOn does not count this toggle.
            // Switching off the sole toggle that is on puts isOn_ back to true; it then differs
            // from `on`, and the callback below is not sent.
            isOn_ = true;
            group->NotifyToggleOn(*this, sendCallback);
        }
    }
    ShowGraphic(toggleTransition == ToggleTransition::None);
    if (sendCallback && isOn_ == on) {
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::ShowGraphic(bool instant) {
    if (Graphic* mark = graphic_.get()) {
        mark->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && IsActive() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = group_.get()) {
        group->RegisterToggle(*this);
    }
    ShowGraphic(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = group_.get()) {
        group->UnregisterToggle(*this);
    }
    Selectable::OnDisable();
}

void Toggle::Start() {
    // OnEnable registers without telling the group, so a toggle that begins on turns the others
    // off here, without callbacks.
    if (ToggleGroup* group = group_.get(); group && isOn_) {
        group->NotifyToggleOn(*this, false);
    }
    ShowGraphic(true);
}

// ---------------------------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const Ref<Toggle>& t : toggles_) {
        if (t.get() == &toggle) {
            return;
        }
    }
    toggles_.push_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also drops references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : toggles_) {
        if (t && t->isOn()) {
            on.push_back(t.get());
        }
    }
    return on;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // Loops over a copy, since a callback may enable, disable or regroup toggles and so change
    // toggles_. isOn_ is written directly because Set would consult the group again.
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& other : toggles) {
        if (!other || other.get() == &toggle || !other->isOn_) {
            continue;
        }
        other->isOn_ = false;
        other->ShowGraphic(other->toggleTransition == ToggleTransition::None);
        if (sendCallback) {
            other->onValueChanged.Invoke(false);
        }
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Set would turn the last toggle back on while this is false, so switching off is allowed for
    // the length of the loop.
    const bool allowed = allowSwitchOff_;
    allowSwitchOff_ = true;
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& t : toggles) {
        if (t) {
            t->Set(false, sendCallback);
        }
    }
    allowSwitchOff_ = allowed;
}

void ToggleGroup::EnsureValidState() {
    // Dead references go first, so that front() below is a live toggle. With several on, the first
    // registered one stays on and the rest go off without callbacks.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        return;
    }
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        NotifyToggleOn(*on.front(), false);
    }
}

void ToggleGroup::Start() {
    EnsureValidState();
}

} // namespace engine::ui
