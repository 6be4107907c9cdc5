#pragma once
// The ground enemy's enumerations, clip names and tuning records. BaseEnemy keeps one of each
// record and exposes them under its own names (BaseEnemy::Properties, ::Speed, ...); Enemy
// exposes the enumerations as Enemy::State, Enemy::Type and Enemy::BehaviourType.

#include <vector>

#include "core/ranges.h"
#include "engine/core/core.h"

namespace engine {
class Animation;
class AudioClip;
class NavMeshAgent;
class Renderer;
} // namespace engine

namespace game {

class EnemyManager;
class EnemyStateMachine;
class EnemyWeapon;
class ExplosiveObject;
class Stats;

// Enemy.State: the state machine's states, stored as 32-bit integers.
TESSERA_ENUM(EnemyState, int, Init = 0, Idle = 1, Roam = 2, Patrol = 3, Follow = 4, Attack = 5,
             Dead = 6)

// Enemy.Type: a Human shoots, a Spider runs in and blows itself up.
TESSERA_ENUM(EnemyType, int, Human = 0, Spider = 1)

// Enemy.BehaviourType: Idle waits where it was placed, Roam walks to random points near its spawn.
TESSERA_ENUM(EnemyBehaviourType, int, Idle = 0, Roam = 1)

// Enemy.AnimationName: clip names of the enemy's clip animation component.
struct EnemyAnimationName {
    static constexpr const char* Idle = "idle";
    static constexpr const char* Walk = "moveForward";
    static constexpr const char* Run = "runNoWeap";
    static constexpr const char* Shoot = "multiShot";
    static constexpr const char* Fire = "pistolFire";
    static constexpr const char* Aim = "pistolAim";
};

// BaseEnemy.Properties.
struct EnemyProperties {
    FloatGroupRange moveRange{std::vector<float>{1, 2, 3}}; // s, idle wait before a roam point
    FloatGroupRange lookRange{std::vector<float>{1.5f, 2}}; // s, delay before an attacker turns
    FloatGroupRange attackRange{std::vector<float>{0.5f, 1, 2}}; // s, pause between attacks
    EnemyType type = EnemyType::Human;
    int sightMask = 0; // layer bits (engine::LayerMask value) the sight ray can hit

    // Value groups element by element (two empty groups are equal), type and sightMask.
    friend bool operator==(const EnemyProperties&, const EnemyProperties&) = default;
    static void Reflect(engine::TypeBuilder<EnemyProperties>& t);
};

// BaseEnemy.Behaviour.
struct EnemyBehaviour {
    int currentWaypoint = 0; // carried; no behaviour uses it
    bool attack = true;      // the enemy reacts to the player at all
    bool explode = false;    // a soldier with this set aims but never fires
    EnemyBehaviourType type = EnemyBehaviourType::Idle;

    // attack, explode and type (not currentWaypoint).
    friend bool operator==(const EnemyBehaviour& a, const EnemyBehaviour& b) {
        return a.attack == b.attack && a.explode == b.explode && a.type == b.type;
    }
    static void Reflect(engine::TypeBuilder<EnemyBehaviour>& t);
};

// BaseEnemy.Speed.
struct EnemySpeed {
    float walk = 1;     // navigation-agent speed while roaming, units per second
    float run = 6;      // navigation-agent speed while following or attacking, units per second
    float rotation = 5; // turning rate: Slerp fraction per second of frame time

    friend bool operator==(const EnemySpeed&, const EnemySpeed&) = default;
    static void Reflect(engine::TypeBuilder<EnemySpeed>& t);
};

// BaseEnemy.Audio (a value record).
struct EnemyAudio {
    engine::Ref<engine::AudioClip> deadClip; // carried; the death handler does not play it

    friend bool operator==(const EnemyAudio& a, const EnemyAudio& b);
    static void Reflect(engine::TypeBuilder<EnemyAudio>& t);
};

// BaseEnemy.Distance, in units. The state machine uses stop, attack and listen; follow is carried
// for the proxies and the wave mode (which sets follow and listen to 1000).
struct EnemyDistance {
    float stop = 2;    // an attacker closer than this halts
    float attack = 5;  // Follow turns into Attack within this flat distance
    float follow = 20; // carried
    float listen = 30; // sight routine range

    float pow2Stop() const { return stop * stop; }
    float pow2Attack() const { return attack * attack; }
    float pow2Follow() const { return follow * follow; }
    float pow2Listen() const { return listen * listen; }

    friend bool operator==(const EnemyDistance&, const EnemyDistance&) = default;
    static void Reflect(engine::TypeBuilder<EnemyDistance>& t);
};

// BaseEnemy.Dependencies (a value record): the components and templates the enemy works with.
struct EnemyDependencies {
    engine::Ref<engine::Transform> eyePoint;          // origin of sight rays and shots
    engine::Ref<engine::GameObject> ragdollPrefab;    // only read for its RemoveBody's gun pickup
    engine::Ref<engine::GameObject> ragdollFlyPrefab; // the flying ragdoll made at death
    engine::Ref<engine::Animation> animation;         // clip animation; may be absent
    engine::Ref<engine::NavMeshAgent> navigation;
    engine::Ref<Stats> stats;
    engine::Ref<EnemyWeapon> weapon; // soldiers
    engine::Ref<EnemyManager> manager;
    engine::Ref<ExplosiveObject> explosive; // spiders
    engine::Ref<EnemyStateMachine> stateMachine;
    engine::Ref<engine::Renderer> renderer; // the body renderer (hit flash, cube colour, skin)

    // eyePoint, ragdollPrefab, animation, navigation, stats, manager, stateMachine and renderer;
    // not ragdollFlyPrefab, weapon or explosive.
    friend bool operator==(const EnemyDependencies& a, const EnemyDependencies& b);
    static void Reflect(engine::TypeBuilder<EnemyDependencies>& t);
};

} // namespace game
