#include "core/head_shot.h"

#include "core/stats.h"

namespace game {

HeadShotHooks& HeadShotHooks::Hooks() {
    return engine::Context::Current().State<HeadShotHooks>();
}

TESSERA_REFLECT(HeadShot) {
    t.Field("curEnemyDmg", &HeadShot::curEnemyDmg);
    t.Field("isHeadShot", &HeadShot::isHeadShot);
    t.Field("headShotCanvas", &HeadShot::headShotCanvas);
    t.Operation("Hit", &HeadShot::Hit);
}

// --- stubs: the behaviour is written against these declarations ---

void HeadShot::Hit() {}
void HeadShot::Start() {}

} // namespace game
