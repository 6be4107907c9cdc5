#pragma once
// The level's enemy container, which gives every enemy below it the player as target, and three
// small scene components around the ground enemy: assignEnemy (send one enemy straight at the
// player), EnemyGoalController (a defence goal that hurts the player) and EnemyAreaID (an area
// marker counted by the area doors).

#include <vector>

#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace game {

class CubePickupManager;
class Enemy;
class EnemyWeapon;
class FPSPlayer;

// One per level, on the parent object of the level's enemies. Registers in the Locator.
class EnemyManager : public engine::Behaviour {
    TESSERA_TYPE(EnemyManager, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player; // from the Locator when missing
    // The kill-streak display (killstreak, flow); set on the object.
    engine::Ref<engine::Component> killstreakCounter;
    std::vector<engine::Ref<Enemy>> enemies; // the enemies served; found at start when empty
    // The level's cube pool (CubePickupManager, economy); from the Locator when missing.
    engine::Ref<CubePickupManager> cubeManager;

    // Registers this manager in the Locator.
    void Awake() override;
    // Player and cube manager when missing, FindEnemies when the list is empty, SetEnemies.
    void Start() override;

    // enemies = every Enemy on this object and its active descendants.
    void FindEnemies();
    // Gives each enemy that is not set yet this manager, the player's transform as target and
    // the player's collider bounds (all zero without a collider).
    void SetEnemies();
    // cubeManager from the Locator.
    void FindCubeManager();
    // Does nothing.
    void DebugEnemy(Enemy* enemy);

    std::vector<engine::Ref<Enemy>>& Enemies() { return enemies; }
    const engine::Ref<CubePickupManager>& CubeManager() const { return cubeManager; }
    // Number of child objects of this object; the radar and the enemy counter read it.
    int Children() const;
    // Transform of child i; null outside 0..Children()-1.
    engine::Transform* Item(int i) const;
};

// On an enemy: sends it straight at the player when it starts and again in its first frame.
class assignEnemy : public engine::Behaviour {
    TESSERA_TYPE(assignEnemy, engine::Behaviour)
public:
    engine::Ref<Enemy> enemy;                 // own Enemy
    engine::Ref<engine::Transform> player;    // the camera kick's player object
    engine::Ref<engine::Transform> EnemyGoal; // carried; no behaviour uses it
    bool targetspot = false;                  // the first-frame assignment has run

    void Start() override;
    void Update() override;
};

// A trigger at a defence goal: an enemy that reaches it hurts the player and is removed.
class EnemyGoalController : public engine::Behaviour {
    TESSERA_TYPE(EnemyGoalController, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player;        // the scene's player, found at start
    engine::Ref<EnemyWeapon> enemyWeapon; // gun of the last enemy that entered
    float damageMultiplier = 1;           // x the gun's base damage

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Marks an enemy as belonging to an area; the area door counts the markers of its area.
class EnemyAreaID : public engine::Behaviour {
    TESSERA_TYPE(EnemyAreaID, engine::Behaviour)
public:
    int areaID = 0; // set on the object
};

} // namespace game
