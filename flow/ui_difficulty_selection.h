#pragma once
// The pre-level popup of a level scene: the next level's title, objective and reward weapon,
// and a choice of easy, medium or hard before that level loads. A back-key popup.

#include <vector>

#include "economy/ui_weapon_reward.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "flow/i_popup.h"
#include "flow/ui_button.h"

namespace game {

class DynamicDifficultyManager;

// One difficulty toggle of the popup: a touch button whose picture shows whether it is chosen.
// The toggles share one exclusive group in the scene, whose change events switch the others off
// and call their ToggleValueChange.
class UIDifficultyButton : public UIButton {
    TESSERA_TYPE(UIDifficultyButton, UIButton)
public:
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::Sprite> unselected, selected;

    void Select();
    void Unselect();
    // Bound to the toggle's change event: the picture follows the toggle.
    void ToggleValueChange();

private:
    void ShowSprite(bool chosen);
};

class UIDifficultySelection : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(UIDifficultySelection, engine::Behaviour)
public:
    int level = 0; // level index of the scene the popup was opened in; it offers the next one
    engine::Ref<DynamicDifficultyManager> manager; // from the Locator on first use
    engine::Ref<engine::ui::Text> title, content1, content2;
    engine::Ref<engine::ui::Image> imageWeapon;
    engine::Ref<UIButton> playButton, closeButton;
    std::vector<engine::Ref<UIDifficultyButton>> difficultyButton; // 0 easy, 1 medium, 2 hard
    UIWeaponReward weaponReward;

    const UIWeaponReward& WeaponReward() const { return weaponReward; }

    // Fills the popup for the level after the current scene's and shows it. Meant for level
    // scenes 1 to 5, whose records the level clock holds.
    void Open();
    // Hides the popup and loads the next level.
    void Play();
    // Hides the popup and goes to the menu.
    void Close();
    void RemovePopup() override { Close(); }
    // Chooses difficulty `mode` (0 easy, 1 medium, 2 hard), shows it and stores it.
    void SetMode(int mode);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    DynamicDifficultyManager* Manager();
    int playId = 0, closeId = 0;
};

} // namespace game
