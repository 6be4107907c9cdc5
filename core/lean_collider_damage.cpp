/*
 * Passes damage that reaches the lean collider on to the player. ApplyDamage repeats the lookup
 * made in Start while the reference is empty, so a player registered later still takes hits.
 */
#include "core/lean_collider_damage.h"

#include <algorithm>
#include <cmath>

#include "core/fps_player.h"
#include "core/locator.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(LeanColliderDamage) {
    t.Operation("ApplyDamage", &LeanColliderDamage::ApplyDamage);
}

void LeanColliderDamage::Start() {
    player = Locator::Get<FPSPlayer>();
    if (!player)
        engine::LogWarning("LeanColliderDamage: no FPSPlayer registered; hits are dropped", name());
}

void LeanColliderDamage::ApplyDamage(float damage) {
    if (!player)
        player = Locator::Get<FPSPlayer>();
    if (!player) {
        engine::LogWarning("LeanColliderDamage: no FPSPlayer; the hit is dropped", name());
        return;
    }
    // Truncated toward zero; kept inside int so a wild value cannot overflow the cast.
    if (std::isnan(damage))
        return;
    // 2147483520 is the largest float below 2^31; int's own maximum would round up to 2^31 and not
    // fit.
    const float clamped = std::clamp(damage, -2147483520.0f, 2147483520.0f);
    player->ApplyDamage(static_cast<int>(clamped));
}

} // namespace game
