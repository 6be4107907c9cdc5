#include "core/timed_bomb_detonate.h"

#include "core/explosive_object.h"

namespace game {

TESSERA_REFLECT(timedBombDetonate) {
    t.Field("bombToGo", &timedBombDetonate::bombToGo);
    t.Field("countDownTimer", &timedBombDetonate::countDownTimer);
}

// --- stubs: the behaviour is written against these declarations ---

void timedBombDetonate::Update() {}

} // namespace game
