/*
 * Publishes one HUD record and gives other code null-tolerant switches for its widgets. Awake puts
 * the record in a slot of the engine context, where Instance() and HudJoystick() find it, and
 * OnDestroy takes it out. Enabling subscribes to the weapon buttons and disabling unsubscribes, so
 * presses reach SwitchWeapon just while the HUD is enabled; it then finds the weapons through the
 * Locator.
 */
#include "flow/ui_game_play.h"

#include "core/locator.h"
#include "core/player_weapons.h"
#include "engine/base/log.h"

namespace game {

namespace {

// The first HUD record created; a second one (on a duplicate interface root on its way out)
// never takes its place.
struct FirstRecord {
    engine::Ref<UIGamePlay> instance;
};

FirstRecord& Slot() {
    return engine::Context::Current().State<FirstRecord>();
}

} // namespace

// The nested groups describe their own fields, which lets UIGamePlay list _normal and _controls as
// single fields.
void UIGamePlay::Normal::Reflect(engine::TypeBuilder<Normal>& t) {
    t.Field("cubePanel", &Normal::cubePanel);
    t.Field("crosshairs", &Normal::crosshairs);
    t.Field("tapIcon", &Normal::tapIcon);
    t.Field("tapLabel", &Normal::tapLabel);
    t.Field("tapSprite", &Normal::tapSprite);
    t.Field("swapSprite", &Normal::swapSprite);
    t.Field("noPickupSprite", &Normal::noPickupSprite);
}

void UIGamePlay::Controls::Reflect(engine::TypeBuilder<Controls>& t) {
    t.Field("firePanel", &Controls::firePanel);
    t.Field("fireButtonImage", &Controls::fireButtonImage);
    t.Field("joystick", &Controls::joystick);
    t.Field("pauseButtonGameObject", &Controls::pauseButtonGameObject);
}

TESSERA_REFLECT(UIGamePlay) {
    t.Field("crosshairsHit", &UIGamePlay::crosshairsHit);
    t.Field("crosshairsAim", &UIGamePlay::crosshairsAim);
    t.Field("runButton", &UIGamePlay::runButton);
    t.Field("staminaButton", &UIGamePlay::staminaButton);
    t.Field("jumputton", &UIGamePlay::jumputton);
    t.Field("zoomButton1", &UIGamePlay::zoomButton1);
    t.Field("zoomButton2", &UIGamePlay::zoomButton2);
    t.Field("weaponswap1", &UIGamePlay::weaponswap1);
    t.Field("weaponswap2", &UIGamePlay::weaponswap2);
    t.Field("strafearrows", &UIGamePlay::strafearrows);
    t.Field("prevButton", &UIGamePlay::prevButton);
    t.Field("nextButton", &UIGamePlay::nextButton);
    t.Field("popup", &UIGamePlay::popup);
    t.Field("_normal", &UIGamePlay::_normal);
    t.Field("_controls", &UIGamePlay::_controls);
    t.Operation("ActiveAllPopups", &UIGamePlay::ActiveAllPopups);
    t.Operation("OnClickYinsi", &UIGamePlay::OnClickYinsi);
}

UIGamePlay* UIGamePlay::Instance() {
    return Slot().instance.get();
}

engine::Ref<Joystick> UIGamePlay::HudJoystick() {
    const UIGamePlay* hud = Instance();
    return hud ? hud->_controls.joystick : engine::Ref<Joystick>();
}

// A record that woke while the slot was taken is not promoted later: once the first is destroyed,
// the slot stays empty until another record's Awake.
void UIGamePlay::Awake() {
    if (!Slot().instance)
        Slot().instance = this;
}

// The test keeps a departing second record from emptying the slot of the first.
void UIGamePlay::OnDestroy() {
    if (Slot().instance.get() == this)
        Slot().instance = {};
}

// The button is kept beside its listener id, because OnDisable needs the two together to
// unsubscribe.
void UIGamePlay::OnEnable() {
    if (UIButton* next = nextButton.get()) {
        nextListener = next->AddOnUp([this] { SwitchWeapon(true); });
        subscribedNext = next;
    }
    if (UIButton* prev = prevButton.get()) {
        prevListener = prev->AddOnUp([this] { SwitchWeapon(false); });
        subscribedPrev = prev;
    }
}

void UIGamePlay::OnDisable() {
    // Removed from the buttons subscribed to, even if the fields were changed meanwhile.
    if (UIButton* next = subscribedNext.get())
        next->RemoveOnUp(nextListener);
    if (UIButton* prev = subscribedPrev.get())
        prev->RemoveOnUp(prevListener);
    // Forgetting both buttons and ids means a later disable without a new subscription removes
    // nothing.
    subscribedNext = {};
    subscribedPrev = {};
    nextListener = prevListener = 0;
}

// Looks the weapons up at each press instead of caching them, so a change in the registration
// between presses is followed.
void UIGamePlay::SwitchWeapon(bool next) {
    PlayerWeapons* weapons = Locator::Get<PlayerWeapons>();
    if (!weapons) {
        engine::LogWarning(
            "UIGamePlay: no PlayerWeapons registered, the weapon button does nothing", this);
        return;
    }
    if (next)
        weapons->SwitchToNext();
    else
        weapons->SwitchToPrevious();
}

void UIGamePlay::ActiveAllPopups(bool value) {
    for (auto& object : popup) {
        if (engine::GameObject* live = object.get())
            live->SetActive(value);
    }
}

// Icon and label switch independently. A null sprite leaves the icon's present one: (true, false,
// nullptr) shows the icon with its last picture and hides the label. A given sprite is set even
// when the icon is being hidden.
void UIGamePlay::SetTapElement(bool activeTap, bool activeLabel, engine::Sprite* sprite) {
    if (engine::ui::Image* icon = tapIcon()) {
        icon->gameObject()->SetActive(activeTap);
        if (sprite)
            icon->SetSprite(sprite);
    }
    if (engine::ui::Text* label = tapLabel())
        label->gameObject()->SetActive(activeLabel);
}

void UIGamePlay::SetCrosshair(bool shown) {
    if (engine::ui::Image* image = crosshairs())
        image->gameObject()->SetActive(shown);
}

} // namespace game
