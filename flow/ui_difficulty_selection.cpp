/*
 * Fills the pre-level popup and passes the chosen difficulty on. OnEnable hooks the play and close
 * buttons, applies the stored difficulty and registers the popup with BackButton; OnDisable undoes
 * the hooks and the registration. A release on a difficulty button goes through SetMode, which
 * tells the manager, marks the button and stores the mode. Play builds its scene name from the
 * `level` that Open read, so Open has to come first.
 */
#include "flow/ui_difficulty_selection.h"

#include "core/data.h"
#include "core/index_utility.h"
#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "flow/back_button.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/time_manager.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(UIDifficultyButton) {
    t.Field("image", &UIDifficultyButton::image);
    t.Field("toggle", &UIDifficultyButton::toggle);
    t.Field("unselected", &UIDifficultyButton::unselected);
    t.Field("selected", &UIDifficultyButton::selected);
    t.Operation("Select", &UIDifficultyButton::Select);
    t.Operation("Unselect", &UIDifficultyButton::Unselect);
    t.Operation("ToggleValueChange", &UIDifficultyButton::ToggleValueChange);
}

void UIDifficultyButton::ShowSprite(bool chosen) {
    if (engine::ui::Image* picture = image.get())
        picture->SetSprite(chosen ? selected.get() : unselected.get());
}

void UIDifficultyButton::Select() {
    if (engine::ui::Toggle* box = toggle.get())
        box->SetIsOn(true);
    // Set directly as well as through the toggle, so a button with no toggle assigned still shows
    // the choice.
    ShowSprite(true);
}

void UIDifficultyButton::Unselect() {
    if (engine::ui::Toggle* box = toggle.get())
        box->SetIsOn(false);
    ShowSprite(false);
}

void UIDifficultyButton::ToggleValueChange() {
    const engine::ui::Toggle* box = toggle.get();
    // A missing toggle counts as off and gives the unselected sprite.
    ShowSprite(box && box->isOn());
}

TESSERA_REFLECT(UIDifficultySelection) {
    t.Field("level", &UIDifficultySelection::level);
    t.Field("manager", &UIDifficultySelection::manager);
    t.Field("title", &UIDifficultySelection::title);
    t.Field("content1", &UIDifficultySelection::content1);
    t.Field("content2", &UIDifficultySelection::content2);
    t.Field("imageWeapon", &UIDifficultySelection::imageWeapon);
    t.Field("playButton", &UIDifficultySelection::playButton);
    t.Field("closeButton", &UIDifficultySelection::closeButton);
    t.Field("difficultyButton", &UIDifficultySelection::difficultyButton);
    t.Field("weaponReward", &UIDifficultySelection::weaponReward);
    t.Operation("Open", &UIDifficultySelection::Open);
    t.Operation("Play", &UIDifficultySelection::Play);
    t.Operation("Close", &UIDifficultySelection::Close);
    t.Operation("SetMode", &UIDifficultySelection::SetMode);
}

DynamicDifficultyManager* UIDifficultySelection::Manager() {
    // An empty result is not remembered: the reference stays unset and the next call looks again,
    // while SetMode skips the manager for now.
    if (!manager)
        manager = Locator::Get<DynamicDifficultyManager>();
    return manager.get();
}

void UIDifficultySelection::Open() {
    // The index serves two purposes. With index 2 the title shows 3 and Play loads "Level3", while
    // the enemy count, the time limit and the reward are looked up with 2 itself.
    level = SceneManagement::LevelIndex();
    if (level < 0) {
        engine::LogWarning("UIDifficultySelection.Open: not a level scene; the popup stays closed",
                           this);
        return;
    }
    if (engine::ui::Text* text = title.get())
        text->SetText(engine::StringFormat("关卡 {0}", level + 1));
    if (engine::ui::Text* text = content1.get())
        text->SetText(engine::StringFormat("任务：战败 {0}  敌人", TimeManager::Enemies(level)));
    const UIWeaponReward::Element reward = weaponReward.GetElement(level);
    // Decides both the text and the sprite below, so the two agree on whether the weapon is
    // already owned.
    const bool unlocked = Data::WeaponUnlocked(reward.id);
    if (engine::ui::Text* text = content2.get()) {
        text->SetText(unlocked ? std::string("您已经解锁了永久武器")
                               : engine::StringFormat("完成任务期限 {0} 并获得这把永久武器",
                                                      TimeManager::FormatTimeRequire(level)));
    }
    if (engine::ui::Image* picture = imageWeapon.get())
        picture->SetSprite(unlocked ? reward.sprUnlock.get() : reward.sprLock.get());
    gameObject()->SetActive(true);
}

void UIDifficultySelection::Play() {
    gameObject()->SetActive(false);
    UIManager::LoadScene(engine::StringFormat("Level{0}", level + 1));
}

void UIDifficultySelection::Close() {
    gameObject()->SetActive(false);
    UIManager::LoadScene("Menu");
}

void UIDifficultySelection::SetMode(int mode) {
    if (DynamicDifficultyManager* difficulty = Manager())
        difficulty->DifficultySelected(mode);
    // An empty list has no valid index to clamp to. The clamped index picks the button only; the
    // manager and the stored value get `mode` as it was passed.
    if (!difficultyButton.empty()) {
        const int index = IndexUtility::Clamp(difficultyButton, mode);
        // Only the chosen button is set here. The others go off through the shared toggle group,
        // so a button outside that group would keep its selected sprite.
        if (UIDifficultyButton* button = difficultyButton[static_cast<std::size_t>(index)].get())
            button->Select();
    }
    Data::DifficultySelected(mode);
}

// These listeners are added once and not removed, which is why they are not hooked in OnEnable:
// each reopening would then add another set.
void UIDifficultySelection::Start() {
    engine::Ref<UIDifficultySelection> self(this);
    for (std::size_t i = 0; i < difficultyButton.size(); ++i) {
        UIDifficultyButton* button = difficultyButton[i].get();
        if (!button)
            continue;
        // The position in the list is the mode, so reordering the buttons in the scene changes
        // which difficulty each one chooses. Each callback keeps its own copy.
        const int mode = static_cast<int>(i);
        button->AddOnUp([self, mode] {
            if (UIDifficultySelection* popup = self.get())
                popup->SetMode(mode);
        });
    }
}

void UIDifficultySelection::OnEnable() {
    // The callbacks hold a Ref and test it instead of using a bare pointer, so a release after the
    // popup is gone does nothing.
    engine::Ref<UIDifficultySelection> self(this);
    if (UIButton* button = playButton.get()) {
        playId = button->AddOnUp([self] {
            if (UIDifficultySelection* popup = self.get())
                popup->Play();
        });
    }
    if (UIButton* button = closeButton.get()) {
        closeId = button->AddOnUp([self] {
            if (UIDifficultySelection* popup = self.get())
                popup->Close();
        });
    }
    // Goes through SetMode so that the manager and the buttons match the stored choice even if the
    // player presses play without touching them.
    SetMode(Data::DifficultySelected());
    BackButton::AddPopup(this);
}

// Must mirror OnEnable: a listener left behind would add up with each reopening, and one release
// would then run Play or Close several times.
void UIDifficultySelection::OnDisable() {
    if (UIButton* button = playButton.get())
        button->RemoveOnUp(playId);
    if (UIButton* button = closeButton.get())
        button->RemoveOnUp(closeId);
    BackButton::RemovePopup(this);
}

} // namespace game
