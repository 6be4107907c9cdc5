#pragma once
// The start power-up offer of the level select: the interface root shows it when the level
// select opens. It draws one power-up the player does not own; taking it grants it at once (it
// lasts until the player dies for good), declining leaves one "last chance" offer for later the
// same day. PowerUpSwapScript shows an icon in colour when its power-up is owned.

#include "core/launch_controller.h"
#include "economy/power_up.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "flow/i_popup.h"

namespace game {

// The offer panel: the take and decline buttons, or the no-internet label.
struct PanelEarn {
    engine::Ref<engine::GameObject> main, buttonObject, noThanksObject, noInternetObject;

    void SetActive(bool value);
    void SetActive(bool value, bool internet, engine::GameObject* closeButton);
    static void Reflect(engine::TypeBuilder<PanelEarn>& t);
};

class PowerUpManager : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(PowerUpManager, engine::Behaviour)
public:
    static constexpr const char* kLastChanceTitle = "last chance";
    static constexpr float kCongratulationsSeconds = 10;

    engine::Ref<LaunchController> launchController;
    PowerUp::Type powerupType = PowerUp::Type::none; // the power-up on offer
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Sprite> spriteSpecialBullet, spriteDoubleDamage, spriteBodyArmor,
        spriteSprint;
    engine::Ref<engine::GameObject> panelCongratulations, closeButton;
    PanelEarn panelEarn;
    engine::Ref<engine::GameObject> watchVideoTextObject;

    void EarnPowerUp();
    // After a grant: the congratulations show for a while, then the popup closes.
    engine::Routine CloseAfterCongratulations();
    void NoThanks();
    void RemovePopup() override { NoThanks(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Sprite* SpriteOf(PowerUp::Type type) const;
};

class PowerUpSwapScript : public engine::Behaviour {
    TESSERA_TYPE(PowerUpSwapScript, engine::Behaviour)
public:
    int m_Type = 0; // a PowerUp::Type value; 0..3 are the power-ups
    engine::Ref<engine::Sprite> m_Colour, m_Grey;

    void OnEnable() override;
};

} // namespace game
