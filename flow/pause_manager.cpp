/*
 * Runs the pause popup through its own activation: switching the object on stops the clock and
 * fills the texts and the weapon carousel, and switching it off ends the pause. Each opening
 * rebuilds the list of usable weapons, and three indices into that list decide what the slots
 * show. The carousel buttons only move the indices; the weapon in the centre is applied to the
 * player when the popup is disabled. The bClosing flag carries the reason for closing into
 * OnDisable, so it must be set before the object is deactivated.
 */
#include "flow/pause_manager.h"

#include <algorithm>
#include <string>

#include "core/scene_management.h"
#include "economy/ad_component.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/url_opener.h"
#include "flow/back_button.h"
#include "flow/time_manager.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

void OtherGamesButtonObj::Reflect(engine::TypeBuilder<OtherGamesButtonObj>& t) {
    t.Field("GameName", &OtherGamesButtonObj::GameName);
    t.Field("GameLink", &OtherGamesButtonObj::GameLink);
    t.Field("GameImage", &OtherGamesButtonObj::GameImage);
}

void PauseWeaponSlot::Reflect(engine::TypeBuilder<PauseWeaponSlot>& t) {
    t.Field("WeaponImg", &PauseWeaponSlot::WeaponImg);
    t.Field("WeaponAmmo", &PauseWeaponSlot::WeaponAmmo);
}

TESSERA_REFLECT(PauseManager) {
    t.Field("m_TimeText", &PauseManager::m_TimeText);
    t.Field("m_EnemyText", &PauseManager::m_EnemyText);
    t.Field("m_MissionText", &PauseManager::m_MissionText);
    t.Field("m_MissionRewardImage", &PauseManager::m_MissionRewardImage);
    t.Field("m_WeaponName", &PauseManager::m_WeaponName);
    t.Field("m_OtherGames", &PauseManager::m_OtherGames);
    t.Field("m_OtherGameNameField", &PauseManager::m_OtherGameNameField);
    t.Field("m_OtherGameSpriteField", &PauseManager::m_OtherGameSpriteField);
    t.Field("m_OtherGameIndex", &PauseManager::m_OtherGameIndex);
    t.Field("LeftWeapon", &PauseManager::LeftWeapon);
    t.Field("MidWeapon", &PauseManager::MidWeapon);
    t.Field("RightWeapon", &PauseManager::RightWeapon);
    t.Field("playerWeapons", &PauseManager::playerWeapons);
    t.Field("indexLeft", &PauseManager::indexLeft);
    t.Field("indexCenter", &PauseManager::indexCenter);
    t.Field("indexRight", &PauseManager::indexRight);
    t.Field("opened", &PauseManager::opened);
    t.Field("bClosing", &PauseManager::bClosing);
    t.Field("weaponReward", &PauseManager::weaponReward);
    t.Operation("ClosePauseCanvas", &PauseManager::ClosePauseCanvas);
    t.Operation("LeftWeaponButton", &PauseManager::LeftWeaponButton);
    t.Operation("RightWeaponButton", &PauseManager::RightWeaponButton);
    t.Operation("RestartLevel", &PauseManager::RestartLevel);
    t.Operation("ReturnToMenu", &PauseManager::ReturnToMenu);
    t.Operation("OpenOtherGameLink", &PauseManager::OpenOtherGameLink);
    t.Operation("OnClickYinsi", &PauseManager::OnClickYinsi);
}

namespace {

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}

std::string TextOf(const engine::Ref<engine::ui::Text>& text) {
    return text ? text->text() : std::string();
}

} // namespace

// The search passes true to include inactive objects, because a closed popup is an inactive one.
PauseManager* PauseManager::Find() {
    if (!SceneManagement::IsLevel())
        return nullptr;
    return engine::FindObjectOfType<PauseManager>(true);
}

// Activation alone opens the popup, since OnEnable does the rest; an already active popup is left
// alone.
void PauseManager::OpenFromKey() {
    if (PauseManager* pause = Find(); pause && !pause->gameObject()->activeSelf())
        pause->gameObject()->SetActive(true);
}

void PauseManager::HandlePauseKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::P))
        return;
    PauseManager* pause = Find();
    if (!pause)
        return;
    // P closes the pause only while it is the top popup. With another popup above it, the key does
    // nothing.
    IPopup* top = BackButton::TopPopup();
    if (top == pause) {
        pause->ClosePauseCanvas();
    } else if (!top) {
        // Another popup (revive, refill) owns the screen; P does not stack a pause over it.
        OpenFromKey();
    }
}

// The order matters here: the slots are blanked first, then the weapon list is rebuilt, then a
// centre is chosen and the slots are drawn again. With no usable weapon the blank slots and the
// empty name remain.
void PauseManager::OnEnable() {
    BackButton::AddPopup(this);
    SetText(m_WeaponName, "");
    // Reset on every opening, so that a deactivation not made through ClosePauseCanvas does not
    // count as a resume.
    bClosing = false;
    engine::Time::SetTimeScale(0);
    engine::Log("Time scale set to 0");

    // The HUD texts are copied once per opening; they are not followed while the popup is up.
    if (const UIInformationManager* hud = UIInformationManager::Instance()) {
        SetText(m_TimeText, TextOf(hud->m_TimerText));
        SetText(m_EnemyText, TextOf(hud->m_EnemyText));
    }
    // The time goal and the reward are both looked up with the level counted from 0, so level 3
    // asks for entry 2.
    const int level = SceneManagement::LevelIndex();
    SetText(m_MissionText,
            engine::StringFormat(kMissionFormat, TimeManager::FormatTimeRequire(level - 1)));
    if (m_MissionRewardImage)
        m_MissionRewardImage->SetSprite(weaponReward.GetSprite(level - 1).get());

    // The entry is read without a bounds check, so the drawn index has to stay below the size, and
    // an empty list must skip the block.
    if (!m_OtherGames.empty()) {
        m_OtherGameIndex = engine::Random::Range(0, static_cast<int>(m_OtherGames.size()));
        const OtherGamesButtonObj& entry = m_OtherGames[m_OtherGameIndex];
        SetText(m_OtherGameNameField, entry.GameName);
        if (m_OtherGameSpriteField)
            m_OtherGameSpriteField->SetSprite(entry.GameImage.get());
    }

    if (!playerWeapons)
        playerWeapons = engine::FindObjectOfType<PlayerWeapons>();
    // -1 makes ShowSlot clear a slot, whatever the list still holds from the previous opening.
    indexLeft = indexCenter = indexRight = -1;
    ShowSlots();
    opened = true;
    RebuildWeapons();
    if (!weapons.empty()) {
        const auto active = std::find_if(weapons.begin(), weapons.end(), [this](const auto& w) {
            return playerWeapons && w.get() == playerWeapons->activeWeapon.get();
        });
        // When the active weapon is not in the usable list, for example because the player is
        // unarmed, the last usable one takes the centre: index 3 of four weapons.
        indexCenter = active != weapons.end() ? static_cast<int>(active - weapons.begin())
                                              : static_cast<int>(weapons.size()) - 1;
        // A step of 0 keeps the centre, works out its neighbours and redraws the slots.
        Step(0);
    }
    if (indexCenter != -1)
        SetText(m_WeaponName, weapons[indexCenter]->gameObject()->name());
}

// Runs on every deactivation, but resumes the clock and applies the weapon only when bClosing was
// set first.
void PauseManager::OnDisable() {
    BackButton::RemovePopup(this);
    if (bClosing) {
        // Only a clock that is still stopped is restarted, so a different time scale set in the
        // meantime survives.
        if (engine::Time::timeScale() == 0)
            engine::Time::SetTimeScale(1);
        // The centre may be -1 or its weapon gone, hence the checks. A weapon that is already
        // current is not selected again.
        if (indexCenter >= 0 && indexCenter < static_cast<int>(weapons.size()) &&
            weapons[indexCenter] && playerWeapons &&
            weapons[indexCenter]->id != playerWeapons->currentWeaponID)
            playerWeapons->SelectWeapon(weapons[indexCenter]->id);
    }
    opened = false;
}

// Keeps the order of the player's own list and leaves out empty entries, the unarmed one and
// locked weapons. Without a player the list ends up empty.
void PauseManager::RebuildWeapons() {
    weapons.clear();
    if (!playerWeapons)
        return;
    for (const engine::Ref<Weapon>& weapon : playerWeapons->Weapons()) {
        if (weapon && weapon->id != WeaponID::Unarmed && weapon->unlocked)
            weapons.push_back(weapon);
    }
}

// Any index outside the list, -1 included, empties the slot. A weapon with 12 bullets left and 90
// in ammo reads "12/90".
void PauseManager::ShowSlot(PauseWeaponSlot& slot, int index) {
    const Weapon* weapon =
        index >= 0 && index < static_cast<int>(weapons.size()) ? weapons[index].get() : nullptr;
    SetText(slot.WeaponAmmo,
            weapon ? engine::StringFormat("{0}/{1}", weapon->bulletsLeft, weapon->ammo) : "");
    if (slot.WeaponImg) {
        engine::Sprite* sprite = weapon ? weapon->mySprite.get() : nullptr;
        slot.WeaponImg->SetSprite(sprite);
        // The image is switched off when there is no sprite, so an empty slot draws nothing.
        slot.WeaponImg->SetEnabled(sprite != nullptr);
    }
}

void PauseManager::ShowSlots() {
    ShowSlot(LeftWeapon, indexLeft);
    ShowSlot(MidWeapon, indexCenter);
    ShowSlot(RightWeapon, indexRight);
}

// Needs at least one weapon, because the count is the divisor. Adding the count before the modulo
// keeps a step to the left from going negative: with three weapons and centre 0, a step of -1
// gives (0 - 1 + 3) % 3 = 2, with 1 on the left and 0 on the right. With two weapons both sides
// show the same other weapon; with one, both are empty.
void PauseManager::Step(int by) {
    const int count = static_cast<int>(weapons.size());
    indexCenter = (indexCenter + by + count) % count;
    indexLeft = count >= 2 ? (indexCenter - 1 + count) % count : -1;
    indexRight = count >= 2 ? (indexCenter + 1) % count : -1;
    ShowSlots();
}

// With fewer than two weapons there is nothing to turn to, and the check also keeps Step away from
// an empty list.
void PauseManager::LeftWeaponButton() {
    if (weapons.size() < 2)
        return;
    Step(-1);
    const std::string name = weapons[indexCenter]->gameObject()->name();
    // Only the label differs from the object's name; the weapon itself is untouched.
    SetText(m_WeaponName, name == "Knife" ? "Machete" : name);
}

void PauseManager::RightWeaponButton() {
    if (weapons.size() < 2)
        return;
    Step(1);
    const std::string name = weapons[indexCenter]->gameObject()->name();
    SetText(m_WeaponName, name == "Knife" ? "Machete" : name);
}

// The flag comes first because deactivating the object leads to OnDisable, which reads it.
void PauseManager::ClosePauseCanvas() {
    bClosing = true;
    gameObject()->SetActive(false);
}

// The weapon chosen in the carousel is not applied either, as OnDisable skips both steps without
// the flag.
void PauseManager::RestartLevel() {
    // Without bClosing: the clock stays stopped until the reloaded level's player starts it.
    gameObject()->SetActive(false);
    UIManager::LoadScene(SceneManagement::Name());
}

// Closing through ClosePauseCanvas sets the time scale back to 1, so that the stopped clock is not
// carried into the menu.
void PauseManager::ReturnToMenu() {
    SceneManagement::Load("Menu");
    ClosePauseCanvas();
}

// The click is reported even when no entry matches. With an empty list the index check fails and
// nothing is opened.
void PauseManager::OpenOtherGameLink() {
    engine::Analytics::CustomEvent("ClickOtherGame");
    if (m_OtherGameIndex >= 0 && m_OtherGameIndex < static_cast<int>(m_OtherGames.size()))
        engine::UrlOpener::Open(m_OtherGames[m_OtherGameIndex].GameLink);
}

void PauseManager::OnClickYinsi() {
    if (AdComponent* ad = PublisherRoot::Get().Ad())
        ad->PrivacyPolicy();
}

} // namespace game
