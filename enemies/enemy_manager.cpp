#include "enemies/enemy_manager.h"

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "enemies/enemy.h"
#include "enemies/enemy_weapon.h"
#include "engine/physics/collider.h"

namespace game {

EnemyManagerHooks& EnemyManagerHooks::Hooks() {
    return engine::Context::Current().State<EnemyManagerHooks>();
}

TESSERA_REFLECT(EnemyManager) {
    t.Field("player", &EnemyManager::player);
    t.Field("killstreakCounter", &EnemyManager::killstreakCounter);
    t.Field("enemies", &EnemyManager::enemies);
    t.Field("cubeManager", &EnemyManager::cubeManager);
    t.Operation("FindEnemies", &EnemyManager::FindEnemies);
    t.Operation("SetEnemies", &EnemyManager::SetEnemies);
    t.Operation("FindCubeManager", &EnemyManager::FindCubeManager);
}

TESSERA_REFLECT(assignEnemy) {
    t.Field("enemy", &assignEnemy::enemy);
    t.Field("player", &assignEnemy::player);
    t.Field("EnemyGoal", &assignEnemy::EnemyGoal);
    t.Field("targetspot", &assignEnemy::targetspot);
}

TESSERA_REFLECT(EnemyGoalController) {
    t.Field("player", &EnemyGoalController::player);
    t.Field("enemyWeapon", &EnemyGoalController::enemyWeapon);
    t.Field("damageMultiplier", &EnemyGoalController::damageMultiplier);
}

TESSERA_REFLECT(EnemyAreaID) {
    t.Field("areaID", &EnemyAreaID::areaID);
}

void EnemyManager::Awake() {}

void EnemyManager::Start() {}

void EnemyManager::FindEnemies() {}

void EnemyManager::SetEnemies() {}

void EnemyManager::FindCubeManager() {}

void EnemyManager::DebugEnemy(Enemy* /*enemy*/) {}

int EnemyManager::Children() const {
    return 0;
}

engine::Transform* EnemyManager::Item(int /*i*/) const {
    return nullptr;
}

void assignEnemy::Start() {}

void assignEnemy::Update() {}

void EnemyGoalController::Start() {}

void EnemyGoalController::OnTriggerEnter(engine::Collider& /*other*/) {}

} // namespace game
