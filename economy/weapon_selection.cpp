/*
 * Brings the carousel to this tile's weapon by asking it for single scrolls. OnClick compares the
 * tile's index with the selected one and starts Left or Right by its registered name. The routines
 * read the selection again after every wait, because it changes only when a slide has finished.
 */
#include "economy/weapon_selection.h"

#include "economy/weapon_world_space_page.h"
#include "engine/base/format.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

TESSERA_REFLECT(WeaponSelection) {
    t.Field("WWSP", &WeaponSelection::WWSP);
    t.Field("index", &WeaponSelection::index);
    t.Field("secondsToWait", &WeaponSelection::secondsToWait);
    t.Operation("OnClick", &WeaponSelection::OnClick);
    t.Routine("Left", &WeaponSelection::Left);
    t.Routine("Right", &WeaponSelection::Right);
}

void WeaponSelectionObj::Reflect(engine::TypeBuilder<WeaponSelectionObj>& t) {
    t.Field("WeaponImg", &WeaponSelectionObj::WeaponImg);
    t.Field("WeaponAmmo", &WeaponSelectionObj::WeaponAmmo);
}

void WeaponSelection::Start() {
    WWSP = engine::FindObjectOfType<WeaponWorldSpacePage>();
}

void WeaponSelection::OnClick() {
    if (!WWSP) {
        engine::LogWarning("WeaponSelection: no carousel in the scene", this);
        return;
    }
    const int selected = WWSP->SelectedWeaponIndex();
    engine::LogFormat("Current {0}, this weapon {1}", selected, index);
    if (index > selected) {
        // Stopping the earlier run first keeps a second press from leaving two copies of the
        // routine asking for scrolls.
        StopRoutine("Left");
        StartRoutine("Left");
    } else if (index < selected) {
        StopRoutine("Right");
        StartRoutine("Right");
    }
}

// A tile beyond the carousel's ends stops at the end.
engine::Routine WeaponSelection::Left() {
    // The carousel is tested again on each pass because it may be gone after a wait. The last test
    // ends the loop for a tile index past the list, where ScrollLeft does nothing and the
    // selection would never reach index.
    while (WWSP && WWSP->SelectedWeaponIndex() < index &&
           (WWSP->scrolling || WWSP->SelectedWeaponIndex() < WWSP->Count() - 1)) {
        WWSP->ScrollLeft();
        co_await engine::WaitForSeconds{secondsToWait};
    }
}

engine::Routine WeaponSelection::Right() {
    while (WWSP && WWSP->SelectedWeaponIndex() > index &&
           (WWSP->scrolling || WWSP->SelectedWeaponIndex() > 0)) {
        WWSP->ScrollRight();
        co_await engine::WaitForSeconds{secondsToWait};
    }
}

} // namespace game
