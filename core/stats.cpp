#include "core/stats.h"

#include "core/fps_player.h"
#include "core/head_shot.h"

namespace game {

DifficultyHooks& DifficultyHooks::Hooks() {
    return engine::Context::Current().State<DifficultyHooks>();
}

StatsHooks& StatsHooks::Hooks() {
    return engine::Context::Current().State<StatsHooks>();
}

TESSERA_REFLECT(Stats) {
    t.Field("health", &Stats::health);
    t.Field("maxHealth", &Stats::maxHealth);
    t.Field("CBTprefab", &Stats::CBTprefab);
    t.Field("hShot", &Stats::hShot);
    t.Operation("Set", &Stats::Set);
    t.Operation("InitCBT", &Stats::InitCBT);
    t.Operation("RecalculateDifficulty", &Stats::RecalculateDifficulty);
}

void Stats::Start() {}

void Stats::Set() {}

void Stats::Damage(float /*amount*/, engine::Vector3 /*attackDirection*/,
                   engine::Vector3 /*attackPosition*/) {}

void Stats::InitCBT(const std::string& /*text*/) {}

void Stats::RecalculateDifficulty() {}

} // namespace game
