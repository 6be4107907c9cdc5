#pragma once
// The main menu's button panel: play (the mode-select popup), the tutorial, the weapon shop, the
// credits, the cube balance, the privacy and customer-service pages of the publisher. It lives
// on the menu panel under the interface root's menu canvas.
//
// The plus button's payout and the start power-ups wait in the pending calls until the cube
// balance and the power-ups exist; the rest of each button runs.

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/ui/text.h"
#include "flow/ui_button.h"

namespace game {

class UIManager;

class UIMenu : public engine::Behaviour {
    TESSERA_TYPE(UIMenu, engine::Behaviour)
public:
    engine::Ref<UIManager> UI; // from the Locator when it starts
    engine::Ref<UIButton> playButton, weaponButton, tutorialButton, plusButton;
    engine::Ref<engine::GameObject> selectModePopup; // carries SelectModeController
    int rewardedCubes = 0;                           // cubes paid by the plus button
    engine::Ref<engine::ui::Text> UICurrency;        // the balance after a payout
    engine::Ref<engine::Animator> currencyAnimator;  // trigger "Play" after a payout

    void PlayButton();
    void CloseSelectModePopup();
    void LoadTutorial();
    void LoadWeaponUpgrade();
    void InternalLoadWeaponUpgrade();
    void CreditButton();
    void PlusButtonAd();
    // Pays rewardedCubes (no ad is shown), refreshes the balance and plays its animation.
    void ShowAd();
    void UpdateBlockCurrencyText();
    void MoreGamesButton();
    void TrailerButton();
    void OnClickYinsi();
    void OnClickKefu();
    // "ComesFromMenu" = 0 when absent; "LevelToZoom" = 1 when present.
    void CreatePrefsForLevelSelect();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        engine::Ref<UIButton> button;
        int id = 0;
    };
    void Bind(const engine::Ref<UIButton>& button, void (UIMenu::*handler)());
    std::vector<Binding> bindings;
};

} // namespace game
