/*
 * Keeps the row of shop weapons laid out around selectedWeaponIndex and moves it one place at a
 * time. Set builds the layout at once and serves Start, MoveLeft and MoveRight; ScrollLeft and
 * ScrollRight start the Slide routine, which animates up to four models over several frames. The
 * index changes only when a slide ends, and until then the scrolling flag turns further scrolls
 * away. With weapons in the list, both paths finish by handing the selected weapon to
 * onWeaponSelected.
 */
#include "economy/weapon_world_space_page.h"

#include "core/index_utility.h"
#include "core/locator.h"
#include "economy/ui_weapon.h"
#include "economy/ui_weapon_upgrade_screen.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "flow/ui_swipe.h"

namespace game {

TESSERA_REFLECT(WeaponWorldSpacePage) {
    t.Field("scrolling", &WeaponWorldSpacePage::scrolling);
    t.Field("selectedWeaponIndex", &WeaponWorldSpacePage::selectedWeaponIndex);
    t.Field("scrollTime", &WeaponWorldSpacePage::scrollTime);
    t.Field("spacing", &WeaponWorldSpacePage::spacing);
    t.Field("diffuse", &WeaponWorldSpacePage::diffuse);
    t.Field("transparent", &WeaponWorldSpacePage::transparent);
    t.Field("swipe", &WeaponWorldSpacePage::swipe);
    t.Field("weapon", &WeaponWorldSpacePage::weapon);
    t.Operation("Set", &WeaponWorldSpacePage::Set);
    t.Operation("ScrollLeft", &WeaponWorldSpacePage::ScrollLeft);
    t.Operation("ScrollRight", &WeaponWorldSpacePage::ScrollRight);
    t.Operation("MoveLeft", &WeaponWorldSpacePage::MoveLeft);
    t.Operation("MoveRight", &WeaponWorldSpacePage::MoveRight);
}

UIWeapon* WeaponWorldSpacePage::At(int i) const {
    // The result is also null when the entry itself is empty, so callers treat a missing neighbour
    // and a missing object alike.
    return IndexUtility::OutOfBounds(weapon, i) ? nullptr
                                                : weapon[static_cast<std::size_t>(i)].get();
}

UIWeapon* WeaponWorldSpacePage::Selected() const {
    return At(selectedWeaponIndex);
}

void WeaponWorldSpacePage::Start() {
    // Comes first because it clamps the index that Selected uses below.
    Set();
    if (UIWeaponUpgradeScreen* screen = Finder::Get<UIWeaponUpgradeScreen>()) {
        screen->UpdateSelectedWeapon(Selected());
    }
}

void WeaponWorldSpacePage::OnEnable() {
    if (UISwipe* detector = swipe.get()) {
        detector->onSwipeLeft = [this] { ScrollLeft(); };
        detector->onSwipeRight = [this] { ScrollRight(); };
    }
}

void WeaponWorldSpacePage::OnDisable() {
    if (UISwipe* detector = swipe.get()) {
        // The handlers hold a pointer to this page, so they are removed before swipes could reach
        // a disabled one.
        detector->onSwipeLeft = nullptr;
        detector->onSwipeRight = nullptr;
    }
}

void WeaponWorldSpacePage::RaiseSelected() {
    if (onWeaponSelected) {
        onWeaponSelected(Selected());
    }
}

void WeaponWorldSpacePage::Set() {
    if (weapon.empty()) {
        engine::LogWarning("WeaponWorldSpacePage: the carousel has no weapons", this);
        return;
    }
    selectedWeaponIndex = IndexUtility::Clamp(weapon, selectedWeaponIndex);
    for (const engine::Ref<UIWeapon>& item : weapon) {
        if (item) {
            item->ActiveLock();
            // Everything is hidden first, and the three calls below show only the centre and its
            // neighbours. Without this, models of an earlier selection would stay visible.
            item->SetActive(false);
        }
    }
    SetCenterWeapon();
    SetLeftWeapon();
    SetRightWeapon();
    RaiseSelected();
}

void WeaponWorldSpacePage::SetCenterWeapon() {
    if (UIWeapon* item = Selected()) {
        item->SetLocalPosition(CenterPlace());
        SetDiffuse(item);
        item->SetActive(true);
    }
}

void WeaponWorldSpacePage::SetLeftWeapon() {
    if (UIWeapon* item = At(selectedWeaponIndex - 1)) {
        SetTransparent(item);
        item->SetActive(true);
        item->SetLocalPosition(LeftPlace());
    }
}

void WeaponWorldSpacePage::SetRightWeapon() {
    if (UIWeapon* item = At(selectedWeaponIndex + 1)) {
        SetTransparent(item);
        item->SetActive(true);
        item->SetLocalPosition(RightPlace());
    }
}

void WeaponWorldSpacePage::SetDiffuse(UIWeapon* item) {
    if (item) {
        item->SetMaterial(diffuse.get());
    }
}

void WeaponWorldSpacePage::SetTransparent(UIWeapon* item) {
    if (item) {
        item->SetMaterial(transparent.get());
    }
}

void WeaponWorldSpacePage::MoveLeft() {
    // At the first weapon the index stays 0, but Set still lays out and reports again.
    selectedWeaponIndex = std::max(0, selectedWeaponIndex - 1);
    Set();
}

void WeaponWorldSpacePage::MoveRight() {
    selectedWeaponIndex = std::min(selectedWeaponIndex + 1, Count() - 1);
    Set();
}

engine::Vector3 WeaponWorldSpacePage::LocalPosition(int i) const {
    const UIWeapon* item = At(i);
    return item ? item->localPosition() : engine::Vector3{};
}

void WeaponWorldSpacePage::LocalPosition(int i, const engine::Vector3& position) {
    if (UIWeapon* item = At(i)) {
        item->SetLocalPosition(position);
    }
}

void WeaponWorldSpacePage::Move(int i, const engine::Vector3& target) {
    Move(At(i), target);
}

void WeaponWorldSpacePage::Move(UIWeapon* item, const engine::Vector3& target) {
    if (!item) {
        return;
    }
    // No slide time lands at once.
    const float step = scrollTime > 0 ? engine::Time::deltaTime() / scrollTime : 1e30f;
    // The step is in units: with a scrollTime of 0.25 and a frame of 0.02 s a model moves at most
    // 0.08 units.
    item->SetLocalPosition(engine::Vector3::MoveTowards(item->localPosition(), target, step));
}

void WeaponWorldSpacePage::ScrollLeft() {
    if (scrolling || !At(selectedWeaponIndex + 1)) {
        return;
    }
    StartRoutine(Slide(+1));
}

void WeaponWorldSpacePage::ScrollRight() {
    if (scrolling || !At(selectedWeaponIndex - 1)) {
        return;
    }
    StartRoutine(Slide(-1));
}

engine::Routine WeaponWorldSpacePage::Slide(int step) {
    scrolling = true;
    // The starting index is kept for the whole slide. With i = 2 and step = +1, weapon 1 leaves, 2
    // goes to the side, 3 comes to the centre and 4 comes in from beyond; near the ends of the
    // list some of these are null. They are held as Ref because the routine is suspended between
    // frames.
    const int i = selectedWeaponIndex;
    // Seen from the side the carousel turns toward: the weapon that leaves, the centre one, the
    // one that comes to the centre, and the one that comes in from beyond.
    const engine::Ref<UIWeapon> leaving = At(i - step);
    const engine::Ref<UIWeapon> centre = At(i);
    const engine::Ref<UIWeapon> coming = At(i + step);
    const engine::Ref<UIWeapon> beyond = At(i + 2 * step);
    const bool left = step > 0;
    const engine::Vector3 farOut = left ? FarLeftPlace() : FarRightPlace();
    const engine::Vector3 out = left ? LeftPlace() : RightPlace();
    const engine::Vector3 in = left ? RightPlace() : LeftPlace();
    const engine::Vector3 farIn = left ? FarRightPlace() : FarLeftPlace();
    // Placed outside and made transparent before it is shown, so it does not appear at an old
    // position.
    if (UIWeapon* next = beyond.get()) {
        next->SetLocalPosition(farIn);
        SetTransparent(next);
        next->SetActive(true);
    }
    // The coming weapon turns solid at the start while the old centre stays solid until the end,
    // so neither changes material in mid-slide.
    SetDiffuse(coming.get());
    // Watching the coming weapon is enough: it has the longest way, shared with the centre one.
    // With the default spacing that is about 1.8 units, or 0.45 s at the default scrollTime.
    // Squared lengths are compared, hence the squared tolerance.
    while (coming && (coming->localPosition() - CenterPlace()).sqrMagnitude() > 1e-5f * 1e-5f) {
        Move(leaving.get(), farOut);
        Move(centre.get(), out);
        Move(coming.get(), CenterPlace());
        Move(beyond.get(), in);
        co_await engine::NextFrame{};
    }
    SetTransparent(centre.get());
    if (UIWeapon* gone = leaving.get()) {
        gone->SetActive(false);
    }
    // The flag and the index are both settled before the report, so a listener sees the new
    // selection and can start another scroll.
    scrolling = false;
    selectedWeaponIndex = i + step;
    RaiseSelected();
}

} // namespace game
