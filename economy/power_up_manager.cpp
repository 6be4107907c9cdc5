/*
 * Draws a power-up each time the popup is enabled and ends in one of two ways: EarnPowerUp grants
 * it, sets both of today's day marks and starts a closing timer, while NoThanks sets at most one
 * mark and hides the popup at once. The marks live in the preference store, where
 * PowerUp::ChoosePowerUp reads them on the next showing and returns none once both are today's.
 * PowerUpSwapScript only reads the owned flags, to pick an icon.
 */
#include "economy/power_up_manager.h"

#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/data/services.h"
#include "flow/back_button.h"
#include "flow/ui_manager.h"

namespace game {

void PanelEarn::Reflect(engine::TypeBuilder<PanelEarn>& t) {
    t.Field("main", &PanelEarn::main);
    t.Field("buttonObject", &PanelEarn::buttonObject);
    t.Field("noThanksObject", &PanelEarn::noThanksObject);
    t.Field("noInternetObject", &PanelEarn::noInternetObject);
}

TESSERA_REFLECT(PowerUpManager) {
    t.Field("launchController", &PowerUpManager::launchController);
    t.Field("title", &PowerUpManager::title);
    t.Field("image", &PowerUpManager::image);
    t.Field("spriteSpecialBullet", &PowerUpManager::spriteSpecialBullet);
    t.Field("spriteDoubleDamage", &PowerUpManager::spriteDoubleDamage);
    t.Field("spriteBodyArmor", &PowerUpManager::spriteBodyArmor);
    t.Field("spriteSprint", &PowerUpManager::spriteSprint);
    t.Field("panelCongratulations", &PowerUpManager::panelCongratulations);
    t.Field("closeButton", &PowerUpManager::closeButton);
    t.Field("panelEarn", &PowerUpManager::panelEarn);
    t.Field("watchVideoTextObject", &PowerUpManager::watchVideoTextObject);
    t.Operation("EarnPowerUp", &PowerUpManager::EarnPowerUp);
    t.Operation("NoThanks", &PowerUpManager::NoThanks);
    t.Operation("RemovePopup", &PowerUpManager::RemovePopup);
    // EarnPowerUp stops the routine by this name, so the two strings must stay the same.
    t.Routine("CloseAfterCongratulations", &PowerUpManager::CloseAfterCongratulations);
}

TESSERA_REFLECT(PowerUpSwapScript) {
    t.Field("m_Type", &PowerUpSwapScript::m_Type);
    t.Field("m_Colour", &PowerUpSwapScript::m_Colour);
    t.Field("m_Grey", &PowerUpSwapScript::m_Grey);
}

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

} // namespace

void PanelEarn::SetActive(bool value) {
    SetShown(main, value);
}

// Without internet neither offer button shows, so the close button is turned on as the way out. It
// is never turned off here; a caller that wants it hidden does that first, as OnEnable does.
void PanelEarn::SetActive(bool value, bool internet, engine::GameObject* closeButton) {
    SetActive(value);
    if (!value)
        return;
    SetShown(buttonObject, internet);
    SetShown(noThanksObject, internet);
    SetShown(noInternetObject, !internet);
    if (!internet && closeButton)
        closeButton->SetActive(true);
}

void PowerUpManager::Awake() {
    SetShown(watchVideoTextObject, true);
}

engine::Sprite* PowerUpManager::SpriteOf(PowerUp::Type type) const {
    switch (type) {
    case PowerUp::Type::bullet:
        return spriteSpecialBullet.get();
    case PowerUp::Type::bulletRIP:
        return spriteDoubleDamage.get();
    case PowerUp::Type::armor:
        return spriteBodyArmor.get();
    case PowerUp::Type::speed:
        return spriteSprint.get();
    case PowerUp::Type::none:
        break;
    }
    return nullptr;
}

void PowerUpManager::OnEnable() {
    if (!launchController)
        launchController = Locator::Get<LaunchController>();
    BackButton::AddPopup(this);
    // Load comes before the draw, which skips power-ups by their flags in memory.
    PowerUp::Load();
    if (title && engine::PlayerPrefs::GetInt("LastPowerUpDay") == PowerUp::Today())
        title->SetText(kLastChanceTitle);
    SetShown(panelCongratulations, false);
    powerupType = PowerUp::ChoosePowerUp(false);
    // Everything is owned, both marks are today's, or the draw landed on its tiny share for none:
    // the popup hides itself before any panel is set up.
    if (powerupType == PowerUp::Type::none) {
        gameObject()->SetActive(false);
        return;
    }
    if (image)
        image->SetSprite(SpriteOf(powerupType));
    // A popup shown again (another visit) offers afresh: the panel a grant hid comes back.
    SetShown(closeButton, false);
    panelEarn.SetActive(true, true, closeButton.get());
}

void PowerUpManager::OnDisable() {
    BackButton::RemovePopup(this);
}

void PowerUpManager::EarnPowerUp() {
    PowerUp::Grant(powerupType);
    // Both marks are set, so a grant on the first offer also uses up the last chance.
    const int today = PowerUp::Today();
    engine::PlayerPrefs::SetInt("LastPowerUpDay", today);
    engine::PlayerPrefs::SetInt("LastChanceDay", today);
    panelEarn.SetActive(false);
    SetShown(panelCongratulations, true);
    SetShown(closeButton, true);
    // A timer left from an earlier grant would close the popup too soon.
    StopRoutine("CloseAfterCongratulations");
    StartRoutine(CloseAfterCongratulations());
}

engine::Routine PowerUpManager::CloseAfterCongratulations() {
    co_await engine::WaitForSeconds{kCongratulationsSeconds};
    // Only at level index 0 does the popup lead on into Level1; elsewhere it just closes.
    if (SceneManagement::LevelIndex() == 0)
        UIManager::LoadScene("Level1");
    gameObject()->SetActive(false);
}

// The first refusal of the day sets LastPowerUpDay and the second sets LastChanceDay. On day 120
// with both marks at 120, as after a grant, nothing is written and the popup only closes.
void PowerUpManager::NoThanks() {
    const int today = PowerUp::Today();
    if (engine::PlayerPrefs::GetInt("LastPowerUpDay") == today) {
        if (engine::PlayerPrefs::GetInt("LastChanceDay") != today)
            engine::PlayerPrefs::SetInt("LastChanceDay", today);
    } else {
        engine::PlayerPrefs::SetInt("LastPowerUpDay", today);
    }
    gameObject()->SetActive(false);
}

void PowerUpSwapScript::OnEnable() {
    // The value 4 (none) and anything else outside 0..3 leaves the picture as it is.
    if (m_Type < 0 || m_Type > static_cast<int>(PowerUp::Type::speed))
        return;
    auto* picture = GetComponent<engine::ui::Image>();
    if (!picture)
        return;
    // Nothing is loaded here: the icon follows the flags in memory at the moment of enabling, and
    // a later grant does not repaint it.
    picture->SetSprite(PowerUp::Owns(static_cast<PowerUp::Type>(m_Type)) ? m_Colour.get()
                                                                         : m_Grey.get());
}

} // namespace game
