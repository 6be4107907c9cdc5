#pragma once
// The ground enemy's data: what it knows about its target, its state, its tuning records and the
// components it works with. Enemy adds the behaviour; the state machine reads and writes these
// fields every frame.

#include <functional>
#include <string>
#include <vector>

#include "enemies/enemy_types.h"
#include "engine/core/core.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class Collider;
}

namespace game {

class BaseEnemy : public engine::Behaviour {
    TESSERA_TYPE(BaseEnemy, engine::Behaviour)
public:
    using Properties = EnemyProperties;
    // Shadows engine::Behaviour inside BaseEnemy and Enemy: write engine::Behaviour in full there.
    using Behaviour = EnemyBehaviour;
    using Speed = EnemySpeed;
    using Audio = EnemyAudio;
    using Distance = EnemyDistance;
    using Dependencies = EnemyDependencies;

    bool isFollowing = false;   // noticed the player and wants to chase
    bool isAttacking = false;   // the attack routine runs
    bool isRoaming = false;     // a roam point has been chosen; cleared when Roam is left
    bool onFollowRange = false; // in Attack: the player is beyond attack x sqrt(2)
    bool onAttackRange = false; // in Follow: the player is within the attack distance
    // The player's transform, given by the manager, by assignEnemy or by the wave mode.
    engine::Ref<engine::Transform> target;
    engine::Vector3 alert;          // carried; no behaviour uses it
    engine::Vector3 targetPosition; // copied from target every frame in Follow and Attack
    engine::Bounds targetBounds;    // the player's collider bounds when the target was given
    engine::Vector3 spawnPoint;     // own position at start; centre of the roam points
    engine::Ref<engine::Collider> _collider; // own collider, fetched at Awake
    std::function<void()> onAttackOver;      // run when the attack routine ends
    engine::RoutineHandle hitFlash;          // the running hit-flash routine; empty when none

    // ---- properties
    const engine::Ref<EnemyManager>& manager() const { return _dependencies.manager; }
    void SetManager(const engine::Ref<EnemyManager>& value) { _dependencies.manager = value; }
    bool attack() const { return _behaviour.attack; }
    const engine::Ref<engine::Animation>& animation() const { return _dependencies.animation; }
    const engine::Ref<engine::NavMeshAgent>& navigation() const { return _dependencies.navigation; }
    const engine::Ref<EnemyStateMachine>& stateMachine() const {
        return _dependencies.stateMachine;
    }
    const engine::Ref<engine::Renderer>& renderer() const { return _dependencies.renderer; }
    const engine::Ref<ExplosiveObject>& explosion() const { return _dependencies.explosive; }
    const engine::Ref<Stats>& stats() const { return _dependencies.stats; }
    const engine::Ref<EnemyWeapon>& weapon() const { return _dependencies.weapon; }
    const engine::Ref<engine::Transform>& eyePoint() const { return _dependencies.eyePoint; }
    // The eye point's world position (own position without an eye point).
    engine::Vector3 eyePointPosition() const;
    engine::Vector3 SpawnPoint() const { return spawnPoint; }
    EnemyType type() const { return _properties.type; }
    const std::vector<float>& moveRange() const { return _properties.moveRange.value; }
    const std::vector<float>& lookRange() const { return _properties.lookRange.value; }
    const std::vector<float>& attackRange() const { return _properties.attackRange.value; }
    // Name of the first clip the animation component plays; "" when none or no component.
    std::string CurrentAnimation() const;

    engine::Vector3 position() const;
    void SetPosition(const engine::Vector3& value);
    engine::Quaternion rotation() const;
    void SetRotation(const engine::Quaternion& value);
    // The navigation agent's; zero and ignored without an agent.
    engine::Vector3 velocity() const;
    void SetVelocity(const engine::Vector3& value);
    float walk() const { return _speed.walk; }
    void SetWalk(float value) { _speed.walk = value; }
    float run() const { return _speed.run; }
    void SetRun(float value) { _speed.run = value; }
    const engine::Ref<engine::GameObject>& ragdollPrefab() const {
        return _dependencies.ragdollPrefab;
    }
    void SetRagdollPrefab(const engine::Ref<engine::GameObject>& value) {
        _dependencies.ragdollPrefab = value;
    }
    const engine::Ref<engine::GameObject>& ragdollFlyPrefab() const {
        return _dependencies.ragdollFlyPrefab;
    }
    void SetRagdollFlyPrefab(const engine::Ref<engine::GameObject>& value) {
        _dependencies.ragdollFlyPrefab = value;
    }
    const engine::Ref<engine::Collider>& collider() const { return _collider; }
    void SetCollider(const engine::Ref<engine::Collider>& value) { _collider = value; }
    EnemyState state() const { return _state; }
    void SetState(EnemyState value) { _state = value; }
    // True when target exists, targetBounds is not all zero and manager exists: the manager
    // skips enemies that are set already.
    bool set() const;

    // The records; the class-like ones (properties, behaviour, speed, distance) are changed in
    // place by the wave mode and the balance pass.
    Properties& properties() { return _properties; }
    const Properties& properties() const { return _properties; }
    Behaviour& behaviour() { return _behaviour; }
    const Behaviour& behaviour() const { return _behaviour; }
    Speed& speed() { return _speed; }
    const Speed& speed() const { return _speed; }
    const engine::Ref<engine::AudioClip>& audio() const { return _audio.deadClip; }
    Distance& distance() { return _distance; }
    const Distance& distance() const { return _distance; }
    Dependencies& dependencies() { return _dependencies; }
    const Dependencies& dependencies() const { return _dependencies; }

protected:
    EnemyState _state = EnemyState::Init;
    Properties _properties;
    Behaviour _behaviour;
    Speed _speed;
    Audio _audio;
    Distance _distance;
    Dependencies _dependencies; // set on the object
};

} // namespace game
