#pragma once
// Toggles (check boxes) and groups of them where at most one is on.

#include <vector>

#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

TESSERA_ENUM(ToggleTransition, int, None, Fade)

class Toggle final : public Selectable, public IPointerClickHandler {
    TESSERA_TYPE(Toggle, Selectable)
public:
    using ToggleEvent = UIEvent<bool>;
    Toggle() = default;

    bool isOn() const { return isOn_; }
    // Sends onValueChanged when the state changes. In a group that allows no switching off, the
    // one toggle that is on stays on.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);
    // The check mark: shown while on.
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* graphic);

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    ToggleEvent onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void ShowGraphic(bool instant);

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

class ToggleGroup final : public Behaviour {
    TESSERA_TYPE(ToggleGroup, Behaviour)
public:
    ToggleGroup() = default;

    // When false, one toggle of the group is always on.
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Turns the others off (with their callbacks when sendCallback).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void SetAllTogglesOff(bool sendCallback = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // With no switching off, turns the first toggle on when none is, and leaves one on.
    void EnsureValidState();

    void Start() override;

private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine::ui
