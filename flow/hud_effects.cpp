/*
 * Runs two HUD effects: an image that fades towards a target alpha, and a banner for kills in
 * quick succession. BloodController moves the alpha a little each frame and switches its object
 * off once it is almost clear. For the streak, CountKill raises the count and refills the
 * countdown, Update starts a repeating StreakTimer at the first kill, and that timer picks the
 * banner text and finally clears the streak.
 */
#include "flow/hud_effects.h"

#include <algorithm>
#include <cmath>

#include "core/locator.h"
#include "enemies/enemy_manager.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(BloodController) {
    t.Field("FadeRate", &BloodController::FadeRate);
    t.Field("image", &BloodController::image);
    t.Field("targetAlpha", &BloodController::targetAlpha);
    t.Operation("FadeOut", &BloodController::FadeOut);
    t.Operation("ResetFade", &BloodController::ResetFade);
}

void BloodController::Awake() {
    image = GetComponent<engine::ui::Image>();
    // Starting from the image's own alpha means nothing fades until targetAlpha is changed.
    targetAlpha = image ? image->color().a : 0;
}

void BloodController::ResetFade() {
    if (image)
        image->SetColor(engine::Color(1, 1, 1, 1));
}

void BloodController::OnDisable() {
    ResetFade();
}

void BloodController::Update() {
    if (!image)
        return;
    engine::Color color = image->color();
    if (std::fabs(color.a - targetAlpha) <= 0.0001f)
        return;
    // Closes a share of the gap each frame: at FadeRate 2 and a 0.1 s frame, alpha goes from 1 to
    // 0.8 to 0.64 towards 0. The clamp keeps a long frame from overshooting the target.
    color.a +=
        (targetAlpha - color.a) * std::clamp(FadeRate * engine::Time::deltaTime(), 0.0f, 1.0f);
    image->SetColor(color);
    // The steps shrink and approach 0 only slowly, so a cutoff ends the fade. Disabling resets the
    // image to opaque white for its next use.
    if (color.a <= 0.02f)
        gameObject()->SetActive(false);
}

TESSERA_REFLECT(killstreak) {
    t.Field("killTimer", &killstreak::killTimer);
    t.Field("countdown", &killstreak::countdown);
    t.Field("enemiesKilled", &killstreak::enemiesKilled);
    t.Field("player", &killstreak::player);
    t.Field("managerUI", &killstreak::managerUI);
    t.Field("killStreakText", &killstreak::killStreakText);
    t.Operation("StreakTimer", &killstreak::StreakTimer);
}

void killstreak::Start() {
    player = Locator::Get<FPSPlayer>();
    managerUI = Locator::Get<UIManager>();
    countdown = killTimer;
    if (managerUI)
        killStreakText = managerUI->killStreakText;
    CountForTheLevel();
}

void killstreak::OnSceneLoaded(const engine::Scene& /*scene*/, engine::LoadSceneMode /*mode*/) {
    CountForTheLevel();
}

void killstreak::CountForTheLevel() {
    // The banner lives on the interface root, the enemy manager in each level: a level that
    // names no counter of its own counts its kills here.
    player = Locator::Get<FPSPlayer>();
    EnemyManager* manager = engine::FindObjectOfType<EnemyManager>();
    // A counter already named by the level is left in place.
    if (manager && !manager->killstreakCounter)
        manager->killstreakCounter = this;
}

void killstreak::CountKill() {
    ++enemiesKilled;
    countdown = killTimer;
}

void killstreak::ClearStreak() {
    doublekill = triplekill = multikill = killingMachine = carnagekill = godlike = impossible =
        false;
    countdown = killTimer;
    enemiesKilled = 0;
}

void killstreak::Update() {
    if (!player)
        player = Locator::Get<FPSPlayer>();
    // No player reads as 0, which is not below 0 and so does not clear a running streak.
    hitpoints = player ? player->hitPoints : 0;
    const bool ticking = IsInvoking("StreakTimer");
    if (ticking && hitpoints < 0) {
        ClearStreak();
    } else if (!ticking && enemiesKilled == 1) {
        // The period is taken once, when the timer starts; later refills of countdown don't alter
        // it.
        const float period = static_cast<float>(countdown);
        InvokeRepeating("StreakTimer", period, period);
    }
}

void killstreak::Show(const std::string& text, bool restart) {
    engine::GameObject* banner = killStreakText.get();
    if (!banner)
        return;
    if (restart)
        banner->SetActive(false); // so that its appearance plays again
    banner->SetActive(true);
    if (auto* label = banner->GetComponent<engine::ui::Text>())
        label->SetText(text);
}

void killstreak::StreakTimer() {
    if (countdown > 0) {
        struct Tier {
            int kills;
            bool killstreak::*shown;
            const char* text;
        };
        static constexpr Tier kTiers[] = {
            {2, &killstreak::doublekill, "双杀!"},   {3, &killstreak::triplekill, "三杀！"},
            {4, &killstreak::multikill, "多杀！"},   {5, &killstreak::killingMachine, "杀戮机器!"},
            {6, &killstreak::carnagekill, "大屠杀"}, {7, &killstreak::godlike, "神一样!"},
            {8, &killstreak::impossible, "不可能!"},
        };
        for (const Tier& tier : kTiers) {
            // Tiers 2 to 7 need an exact count, while the last takes 8 and above. The count is
            // read at the tick, so going from 2 to 4 between ticks shows only the text for 4.
            const bool match = tier.kills == 8 ? enemiesKilled > 7 : enemiesKilled == tier.kills;
            // The flag lets each tier show once per streak.
            if (match && !(this->*tier.shown)) {
                this->*tier.shown = true;
                // From three kills on the banner may already be up, so it is restarted.
                Show(tier.text, tier.kills >= 3);
            }
        }
        --countdown;
    }
    // Without further kills, a countdown of 3 goes to 2, 1 and 0, and the third tick ends the
    // streak.
    if (countdown <= 0) {
        CancelInvoke("StreakTimer");
        ClearStreak();
        if (killStreakText)
            killStreakText->SetActive(false); // the streak is over: so is its banner
    }
}

} // namespace game
