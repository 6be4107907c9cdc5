/*
 * Decides what follows when the continue popup is answered: revive the player in place, kill them,
 * reload the scene or go to the upgrade screen. OnEnable disarms the popup and starts Guard, and
 * until that routine finishes SaveLife and DontSave return without effect. References to the
 * player, launch controller and interface root are cached in fields and looked up again when
 * empty. Reviving and refusing both set the time scale back to 1, since the game is paused while
 * the popup is open.
 */
#include "flow/save_life_script.h"

#include <optional>
#include <string>

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/analytics_manager.h"
#include "economy/balance_central.h"
#include "economy/power_up.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(SaveLifeScript) {
    t.Field("invulnerabilityShieldDuration", &SaveLifeScript::invulnerabilityShieldDuration);
    t.Field("m_SafeGuard", &SaveLifeScript::m_SafeGuard);
    t.Field("player", &SaveLifeScript::player);
    t.Field("launchController", &SaveLifeScript::launchController);
    t.Field("UI", &SaveLifeScript::UI);
    t.Field("saveText", &SaveLifeScript::saveText);
    t.Field("m_FellDown", &SaveLifeScript::m_FellDown);
    t.Operation("SaveLife", &SaveLifeScript::SaveLife);
    t.Operation("DontSave", &SaveLifeScript::DontSave);
    t.Operation("KillPlayer", &SaveLifeScript::KillPlayer);
    t.Operation("FallingDown", &SaveLifeScript::FallingDown);
    t.Operation("OnClickRestart", &SaveLifeScript::OnClickRestart);
    t.Operation("OnClickGoBlack", &SaveLifeScript::OnClickGoBlack);
    t.Routine("Guard", &SaveLifeScript::Guard);
}

void SaveLifeScript::Start() {
    UI = UIManager::instance();
    launchController = Locator::Get<LaunchController>();
    if (launchController && saveText) {
        saveText->SetText(kContinueText);
    }
    // Replaces the default of 3 seconds when balance data exists; otherwise the value already in
    // the field stays. SaveLife gives no shield for zero or less.
    if (const BalanceCentral* balance = BalanceCentral::instance()) {
        invulnerabilityShieldDuration = balance->GetInvulnerabilityDuration();
    }
}

void SaveLifeScript::OnEnable() {
    player = Locator::Get<FPSPlayer>();
    // Disarming comes before the routine starts, so an armed state left from an earlier opening
    // does not carry over.
    m_SafeGuard = false;
    StartRoutine(Guard());
    if (Locator::Get<LaunchController>() != nullptr && saveText) {
        saveText->SetText(kContinueText);
    }
}

engine::Routine SaveLifeScript::Guard() {
    // Real seconds: the popup opens with the game paused.
    co_await engine::WaitForSecondsRealtime{1};
    m_SafeGuard = true;
}

void SaveLifeScript::SaveLife() {
    if (!m_SafeGuard) {
        return;
    }
    if (!player) {
        player = Locator::Get<FPSPlayer>();
    }
    if (player) {
        // Only a fall moves the player back to the start; any other death revives them where they
        // are. Clearing the flag keeps the next revive from moving them again.
        if (m_FellDown) {
            player->ReturnToStart();
            m_FellDown = false;
        }
        player->ReenableCamera();
        // Passes the amount missing from 100, not the target: with 35 hit points left it asks for
        // 65, with 0 for the full 100.
        player->HealPlayer(100 - player->hitPoints);
        if (invulnerabilityShieldDuration > 0) {
            player->setInvencibilityTimer(invulnerabilityShieldDuration);
        }
    } else {
        // Only the revive is skipped here. The popup still closes, time resumes and the counters
        // below still go up.
        engine::LogWarning("SaveLifeScript: no player to revive", name());
    }
    if (!launchController) {
        launchController = Locator::Get<LaunchController>();
    }
    if (!UI) {
        UI = UIManager::instance();
    }
    if (UI) {
        UI->adsCount += 1;
    }
    gameObject()->SetActive(false);
    engine::Time::SetTimeScale(1);
    if (LevelAnalytics* levelAnalytics = engine::FindObjectOfType<LevelAnalytics>()) {
        levelAnalytics->deathAds += 1;
        engine::Log(engine::StringFormat("Analytics: {0}, deathwatch", levelAnalytics->levelName));
    }
}

void SaveLifeScript::DontSave() {
    if (!m_SafeGuard) {
        return;
    }
    engine::Time::SetTimeScale(1);
    if (!UI) {
        UI = UIManager::instance();
    }
    if (UI) {
        UI->SetInvulnerabilityPanelStatus(false);
    }
    // Runs before the popup is deactivated, while this object is still active.
    KillPlayer();
    gameObject()->SetActive(false);
}

// Has no arming check of its own; DontSave makes that check before calling. The death message goes
// out before the scene load is requested, and a missing player does not stop the load.
void SaveLifeScript::KillPlayer() {
    if (!player) {
        player = Locator::Get<FPSPlayer>();
    }
    if (player) {
        player->gameObject()->SendMessage("Die");
    }
    PowerUp::NoPowerUp();
    // With no power-up left the run ends in the menu; otherwise the current scene is loaded again
    // by its index.
    if (PowerUp::GetNoPowerUp()) {
        PowerUp::PlayerDied();
        SceneManagement::Load("Menu");
    } else {
        // The start power-ups were spent on this life; the retry starts without them.
        PowerUp::Reset();
        SceneManagement::Load(SceneManagement::Index());
    }
}

void SaveLifeScript::OnClickRestart() {
    gameObject()->SetActive(false);
    UIManager::LoadScene(SceneManagement::Name());
}

void SaveLifeScript::OnClickGoBlack() {
    gameObject()->SetActive(false);
    if (!UI) {
        UI = UIManager::instance();
    }
    if (UI) {
        // Hides the whole interface root, not just this popup, before the upgrade scene is loaded.
        UI->gameObject()->SetActive(false);
    }
    SceneManagement::Load("WeaponUpgrade");
}

} // namespace game
