/*
 * Ties the ground enemies to the player. The manager joins the Locator in Awake; its Start then
 * resolves the player, the cube pool and the enemy list before handing manager and target to the
 * enemies. That hand-over skips enemies already set, so it can be repeated later. Independently of
 * it, one enemy can be aimed at the player object known to the main camera and pushed into the
 * chase, and a goal trigger turns an arriving enemy's gun damage into a hit on the player before
 * the enemy leaves the field.
 */
#include "enemies/enemy_manager.h"

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "economy/cube_pickup_manager.h"
#include "enemies/enemy.h"
#include "enemies/enemy_weapon.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/bounds.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/offscreen_indicator.h"

namespace game {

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

void EnemyManager::Awake() {
    Locator::Add(this, false);
}

void EnemyManager::Start() {
    if (!player) {
        player = Locator::Get<FPSPlayer>();
    }
    if (!cubeManager) {
        FindCubeManager();
    }
    if (enemies.empty()) {
        FindEnemies();
    }
    // Comes last because it hands out the player and walks the list resolved above.
    SetEnemies();
}

void EnemyManager::FindEnemies() {
    // Emptied first, so a repeated search neither doubles entries nor keeps enemies that have left
    // this hierarchy.
    enemies.clear();
    for (Enemy* enemy : GetComponentsInChildren<Enemy>()) {
        enemies.emplace_back(enemy);
    }
}

// Looks for the player once more, so a call made after Start can succeed where Start found none.
void EnemyManager::SetEnemies() {
    if (!player) {
        player = Locator::Get<FPSPlayer>();
    }
    if (enemies.empty()) {
        return;
    }
    if (!player) {
        // The enemies still learn their manager (cubes, kill count); their target stays unset,
        // so a later SetEnemies with a player gives it to them.
        engine::LogWarning("EnemyManager: no player to give the enemies as target", name());
    }
    // Read once for the whole pass: the enemies served share one box, measured where the player
    // stands at this moment.
    const engine::Collider* body = player ? player->GetComponent<engine::Collider>() : nullptr;
    const engine::Bounds bounds = body ? body->bounds() : engine::Bounds{};
    for (const engine::Ref<Enemy>& enemy : enemies) {
        if (!enemy || enemy->set()) {
            continue;
        }
        enemy->SetManager(this);
        if (player) {
            enemy->target = player->transform();
            enemy->targetBounds = bounds;
        }
    }
}

void EnemyManager::FindCubeManager() {
    cubeManager = Locator::Get<CubePickupManager>();
}

void EnemyManager::DebugEnemy(Enemy* /*enemy*/) {}

int EnemyManager::Children() const {
    return transform()->childCount();
}

// Walks the direct child objects, not the enemies list, so i is no index into that list.
engine::Transform* EnemyManager::Item(int i) const {
    if (i < 0 || i >= Children()) {
        return nullptr;
    }
    return transform()->GetChild(i);
}

void assignEnemy::Start() {
    targetspot = false;
    enemy = GetComponent<Enemy>();
    player = nullptr;
    const engine::Camera* camera = engine::Camera::main();
    const CameraKick* kick = camera ? camera->GetComponent<CameraKick>() : nullptr;
    if (kick && kick->playerObj) {
        player = kick->playerObj->transform();
    } else {
        engine::LogWarning("assignEnemy: no player found through the main camera", name());
    }
    if (!enemy) {
        engine::LogWarning("assignEnemy: no Enemy on this object", name());
        return;
    }
    // Without a player this clears the target, and the state machine's Follow step then sends the
    // enemy back to Idle.
    enemy->target = player;
    enemy->SetState(EnemyState::Follow);
}

// Repeats the assignment once, because an Enemy whose Start runs after this component's Start puts
// the state back to Init. Only the calm states are pushed to Follow; an enemy already following,
// attacking or dead keeps its state.
void assignEnemy::Update() {
    if (targetspot) {
        return;
    }
    if (enemy) {
        enemy->target = player;
        switch (enemy->state()) {
        case EnemyState::Init:
        case EnemyState::Idle:
        case EnemyState::Roam:
        case EnemyState::Patrol:
            enemy->SetState(EnemyState::Follow);
            break;
        default:
            break;
        }
    }
    targetspot = true;
}

void EnemyGoalController::Start() {
    player = engine::FindObjectOfType<FPSPlayer>();
}

// Reacts to objects whose tag contains "Enemy". One without an EnemyWeapon neither costs health
// nor is removed; an armed one without an Enemy component costs health but stays.
void EnemyGoalController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entering = *other.gameObject();
    engine::Log(engine::StringFormat("Goal reached by {0}", entering.name()));
    if (entering.tag().find("Enemy") == std::string::npos || !player) {
        return;
    }
    engine::Log("player found");
    enemyWeapon = entering.GetComponent<EnemyWeapon>();
    if (!enemyWeapon) {
        return;
    }
    const float damage = enemyWeapon->damage() * damageMultiplier;
    engine::Log(engine::StringFormat("enemy weapon found, damage {0}", damage));
    // The cast drops the fraction: a damage of 7 with a multiplier of 1.5 gives 10.5 and costs 10.
    player->ApplyDamage(static_cast<int>(damage));

    Enemy* enemy = entering.GetComponent<Enemy>();
    if (!enemy) {
        engine::LogWarning("EnemyGoalController: an armed enemy without an Enemy component",
                           entering.name());
        return;
    }
    enemy->RemoveArrowAndLeave();
}

} // namespace game
