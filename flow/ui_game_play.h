#pragma once
// The in-level HUD record: the crosshairs, the gameplay buttons, the tap icon and the on-screen
// joystick that the player and the input layer switch and read. While it is enabled its weapon
// buttons step the player's weapons. The first record created is the one the player's weapons
// and the input layer reach through Instance().

#include <vector>

#include "core/touch_controls.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "flow/ui_button.h"

namespace game {

class UIGamePlay : public engine::Behaviour {
    TESSERA_TYPE(UIGamePlay, engine::Behaviour)
public:
    // The first live record; a later one leaves it until the first is destroyed. nullptr when
    // there is none.
    static UIGamePlay* Instance();
    // The on-screen joystick of Instance(); empty without a record or a joystick.
    static engine::Ref<Joystick> HudJoystick();

    struct Normal {
        engine::Ref<engine::GameObject> cubePanel;
        engine::Ref<engine::ui::Image> crosshairs;
        engine::Ref<engine::ui::Image> tapIcon;
        engine::Ref<engine::ui::Text> tapLabel;
        engine::Ref<engine::Sprite> tapSprite;      // on the tap icon for a pick-up
        engine::Ref<engine::Sprite> swapSprite;     // on the tap icon for a weapon swap
        engine::Ref<engine::Sprite> noPickupSprite; // on the tap icon when nothing is in reach

        static void Reflect(engine::TypeBuilder<Normal>& t);
    };
    struct Controls {
        engine::Ref<engine::GameObject> firePanel;
        engine::Ref<engine::ui::Image> fireButtonImage;
        engine::Ref<Joystick> joystick;
        engine::Ref<engine::GameObject> pauseButtonGameObject;

        static void Reflect(engine::TypeBuilder<Controls>& t);
    };

    // --- scene values ---
    engine::Ref<engine::GameObject> crosshairsHit, crosshairsAim, runButton, staminaButton,
        jumputton, zoomButton1, zoomButton2, weaponswap1, weaponswap2, strafearrows;
    engine::Ref<UIButton> prevButton, nextButton;
    std::vector<engine::Ref<engine::GameObject>> popup;
    Normal _normal;
    Controls _controls;

    Normal normal() const { return _normal; }
    Controls controls() const { return _controls; }
    engine::GameObject* cubePanel() const { return _normal.cubePanel.get(); }
    engine::GameObject* pauseButtonGameObject() const {
        return _controls.pauseButtonGameObject.get();
    }
    engine::ui::Image* crosshairs() const { return _normal.crosshairs.get(); }
    Joystick* joystick() const { return _controls.joystick.get(); }
    engine::GameObject* firePanel() const { return _controls.firePanel.get(); }
    engine::ui::Image* fireButtonImage() const { return _controls.fireButtonImage.get(); }
    engine::ui::Image* tapIcon() const { return _normal.tapIcon.get(); }
    engine::ui::Text* tapLabel() const { return _normal.tapLabel.get(); }
    engine::Sprite* tapSprite() const { return _normal.tapSprite.get(); }
    engine::Sprite* sawpSprite() const { return _normal.swapSprite.get(); }
    engine::Sprite* noPickupSprite() const { return _normal.noPickupSprite.get(); }

    // Sets every popup object active or inactive.
    void ActiveAllPopups(bool value);
    // The privacy button: kept for the scene, does nothing.
    void OnClickYinsi() {}

    // Shows or hides the tap icon and label; a non-null sprite goes on the icon.
    void SetTapElement(bool activeTap, bool activeLabel, engine::Sprite* sprite);
    void SetCrosshair(bool shown);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SwitchWeapon(bool next);

    int nextListener = 0; // listener ids on the weapon buttons while enabled; 0: none
    int prevListener = 0;
    engine::Ref<UIButton> subscribedNext, subscribedPrev;
};

} // namespace game
