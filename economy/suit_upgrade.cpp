/*
 * Freezes the game while the panel is up and applies the boosts chosen on it. OnEnable records the
 * time scale and looks up the player, which the boost operations then change before they all end
 * in Earned, where the buttons are swapped and the video is counted. Close hands back the recorded
 * time scale, so it relies on OnEnable having run first.
 */
#include "economy/suit_upgrade.h"

#include <array>

#include "core/locator.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(SuitUpgrade) {
    t.Field("launchController", &SuitUpgrade::launchController);
    t.Field("UI", &SuitUpgrade::UI);
    t.Field("pausedTime", &SuitUpgrade::pausedTime);
    t.Field("player", &SuitUpgrade::player);
    t.Field("playerWalker", &SuitUpgrade::playerWalker);
    t.Field("newWalkSpeed", &SuitUpgrade::newWalkSpeed);
    t.Field("newSpeed", &SuitUpgrade::newSpeed);
    t.Field("newJumpSpeed", &SuitUpgrade::newJumpSpeed);
    t.Field("newHeight", &SuitUpgrade::newHeight);
    t.Field("healthToAdd", &SuitUpgrade::healthToAdd);
    t.Field("newHealth", &SuitUpgrade::newHealth);
    t.Field("suitUpgradeCanvas", &SuitUpgrade::suitUpgradeCanvas);
    t.Field("button1Ad", &SuitUpgrade::button1Ad);
    t.Field("button1Earned", &SuitUpgrade::button1Earned);
    t.Field("button2Ad", &SuitUpgrade::button2Ad);
    t.Field("button2Earned", &SuitUpgrade::button2Earned);
    t.Field("button3Ad", &SuitUpgrade::button3Ad);
    t.Field("button3Earned", &SuitUpgrade::button3Earned);
    t.Field("button4Ad", &SuitUpgrade::button4Ad);
    t.Field("button4Earned", &SuitUpgrade::button4Earned);
    t.Field("button5Ad", &SuitUpgrade::button5Ad);
    t.Field("button5Earned", &SuitUpgrade::button5Earned);
    t.Field("button6Ad", &SuitUpgrade::button6Ad);
    t.Field("button6Earned", &SuitUpgrade::button6Earned);
    t.Operation("HealthBoost", &SuitUpgrade::HealthBoost);
    t.Operation("SpeedBoost", &SuitUpgrade::SpeedBoost);
    t.Operation("JumpBoost", &SuitUpgrade::JumpBoost);
    t.Operation("OtherBoost", &SuitUpgrade::OtherBoost);
    t.Operation("AnotherBoost", &SuitUpgrade::AnotherBoost);
    t.Operation("DamageBoost", &SuitUpgrade::DamageBoost);
    t.Operation("Close", &SuitUpgrade::Close);
}

void SuitUpgrade::OnEnable() {
    // Always what was there: a panel opened over a paused game (time scale 0) closes back to
    // the pause, not to a running game.
    pausedTime = engine::Time::timeScale();
    if (pausedTime > 0)
        engine::Time::SetTimeScale(0);
    // Looked up again at each enable. When a lookup finds nothing, the boost skips the stats but
    // its button still changes to the earned look.
    UI = UIManager::instance();
    player = Locator::Get<FPSPlayer>();
    playerWalker = Locator::Get<FPSRigidBodyWalker>();
}

// `button` counts from 1 and must lie in 1 to 6, as it indexes both arrays unchecked: button 3
// reads index 2, so button3Ad is hidden and button3Earned shown. The order of the two lists must
// therefore match.
void SuitUpgrade::Earned(int button, bool countsAsAd) {
    const std::array<engine::Ref<engine::GameObject>*, 6> offers = {
        &button1Ad, &button2Ad, &button3Ad, &button4Ad, &button5Ad, &button6Ad};
    const std::array<engine::Ref<engine::GameObject>*, 6> earned = {&button1Earned, &button2Earned,
                                                                    &button3Earned, &button4Earned,
                                                                    &button5Earned, &button6Earned};
    if (engine::GameObject* offer = offers[button - 1]->get())
        offer->SetActive(false);
    if (engine::GameObject* look = earned[button - 1]->get())
        look->SetActive(true);
    if (countsAsAd && UI)
        UI->adsCount += 1;
}

void SuitUpgrade::HealthBoost() {
    if (player) {
        // Set before the heal, since this assignment afterwards would overwrite whatever the heal
        // did to hitPoints.
        player->hitPoints = newHealth;
        player->HealPlayer(healthToAdd);
    }
    // The one boost that does not raise adsCount.
    Earned(1, false);
}

void SuitUpgrade::SpeedBoost() {
    if (playerWalker) {
        // Both speeds are replaced, not increased, so the configured values must be full speeds
        // rather than bonuses.
        playerWalker->walkSpeed = newWalkSpeed;
        playerWalker->sprintSpeed = newSpeed;
    }
    Earned(2, true);
}

void SuitUpgrade::JumpBoost() {
    if (playerWalker)
        playerWalker->jumpSpeed = newJumpSpeed;
    Earned(3, true);
}

void SuitUpgrade::OtherBoost() {
    Earned(4, true);
}

void SuitUpgrade::AnotherBoost() {
    Earned(5, true);
}

void SuitUpgrade::DamageBoost() {
    Earned(6, true);
}

void SuitUpgrade::Close() {
    // Restores only while time still stands at 0, so a scale set by other code in the meantime is
    // kept. With pausedTime 1 the game runs on; with pausedTime 0 it stays paused.
    if (engine::Time::timeScale() == 0)
        engine::Time::SetTimeScale(pausedTime);
    if (suitUpgradeCanvas)
        suitUpgradeCanvas->SetActive(false);
}

} // namespace game
