#include "core/stats.h"

#include <algorithm>
#include <cmath>

#include "core/fps_player.h"
#include "core/head_shot.h"
#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/power_up.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "flow/dynamic_difficulty_manager.h"

namespace game {

namespace {

constexpr float kDamageTextLife = 0.4f; // s of game time a damage number stays up
constexpr int kSlowMoDraws = 5;         // a lethal-looking hit slows time on one draw in five
constexpr int kSlowMoLuckyDraw = 3;

} // namespace

TESSERA_REFLECT(Stats) {
    t.Field("health", &Stats::health);
    t.Field("maxHealth", &Stats::maxHealth);
    t.Field("CBTprefab", &Stats::CBTprefab);
    t.Field("hShot", &Stats::hShot);
    t.Operation("Set", &Stats::Set);
    t.Operation("InitCBT", &Stats::InitCBT);
    t.Operation("RecalculateDifficulty", &Stats::RecalculateDifficulty);
}

float Stats::DifficultyFactor() {
    const engine::Ref<DynamicDifficultyManager> difficulty = DynamicDifficultyManager::Instance();
    return difficulty ? difficulty->GetDifficulty() : 1.0f;
}

float Stats::PowerUpFactor() {
    const float bullet = static_cast<float>(PowerUp::bullet());
    const float bulletRip = static_cast<float>(PowerUp::bulletRIP());
    return 1 + 0.25f * bullet + 0.5f * bulletRip;
}

void Stats::Start() {
    Set();
    player = Locator::Get<FPSPlayer>();
    // Sniper levels draw no edge arrows: their enemies are meant to be searched for.
    if (SceneManagement::Name().find("Sniper") == std::string::npos) {
        OffScreenScript = engine::ui::OffScreenIndicator::Find();
    }
}

void Stats::Set() {
    health = maxHealth * DifficultyFactor();
}

void Stats::Damage(float amount, engine::Vector3 attackDirection, engine::Vector3 attackPosition) {
    if (health == 0) {
        return;
    }
    amount *= PowerUpFactor();
    health = std::max(health - amount, 0.0f);
    events.onDamageTaken.Invoke();

    // Only a hit bigger than what is left may slow time; the draw is made for that hit alone.
    if (amount > health) {
        const bool lucky = engine::Random::Range(0, kSlowMoDraws) == kSlowMoLuckyDraw;
        const bool headShot = hShot && hShot->isHeadShot;
        if ((lucky || headShot) && player) {
            // The player owns the routine: the dying target may be destroyed before it ends.
            player->StartRoutine("SlowMo");
        }
    }

    if (health == 0) {
        events.onNoMoreHealth.Invoke();
    }

    if (!onDamage.Empty()) {
        onDamage.Invoke(amount, attackDirection, attackPosition);
        InitCBT(engine::StringFormat("{0:G7}", amount));
    }
}

void Stats::InitCBT(const std::string& text) {
    if (!CBTprefab) {
        engine::LogWarning("Stats: no damage text template (CBTprefab) set", name());
        return;
    }
    engine::Transform* canvas = transform()->Find("DamageCanvas");
    if (!canvas) {
        engine::LogWarning("Stats: no child \"DamageCanvas\" to show the damage text on", name());
        return;
    }

    const engine::Transform& original = *CBTprefab->transform();
    engine::GameObject* instance = engine::Instantiate(*CBTprefab, canvas, false);
    if (!instance) {
        return;
    }
    // The RectTransform follows the Transform's local pose from the next frame start.
    engine::Transform* placed = instance->transform();
    placed->SetLocalPosition(original.localPosition());
    placed->SetLocalScale(original.localScale());
    placed->SetLocalRotation(original.localRotation());

    if (engine::ui::Text* label = instance->GetComponentInChildren<engine::ui::Text>(true)) {
        label->SetText(text);
    } else {
        engine::LogWarning("Stats: the damage text template has no Text", name());
    }
    engine::Destroy(instance, kDamageTextLife);
    engine::Log("displaydamage");
}

void Stats::RecalculateDifficulty() {
    const engine::Ref<DynamicDifficultyManager> difficulty = DynamicDifficultyManager::Instance();
    if (!difficulty) {
        return;
    }
    const float previous = difficulty->GetPreviousDifficulty();
    const float current = difficulty->GetDifficulty();
    if (previous == 0) {
        engine::LogWarning("Stats: previous difficulty factor is 0; health not rescaled", name());
        return;
    }
    const float rescaled = health / previous * current;
    if (!std::isfinite(rescaled)) {
        engine::LogWarning("Stats: rescaled health is not a number; health not rescaled", name());
        return;
    }
    health = rescaled;
}

} // namespace game
