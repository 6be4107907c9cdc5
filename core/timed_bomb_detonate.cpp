/*
 * Polls the game clock each frame against a deadline fixed on the first update, then triggers the
 * linked barrel.
 */
#include "core/timed_bomb_detonate.h"

#include "core/explosive_object.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(timedBombDetonate) {
    t.Field("bombToGo", &timedBombDetonate::bombToGo);
    t.Field("countDownTimer", &timedBombDetonate::countDownTimer);
}

void timedBombDetonate::Update() {
    if (exploded) {
        return;
    }
    const float now = engine::Time::time();
    if (explodeTime < 0) {
        explodeTime = now + countDownTimer;
    }
    if (now < explodeTime) {
        return;
    }
    // Set before the bomb is checked, so a missing bomb is logged once instead of every frame.
    exploded = true;
    if (bombToGo) {
        bombToGo->Explode();
    } else {
        engine::LogWarning(name() + ": timedBombDetonate has no bomb to explode");
    }
}

} // namespace game
