/*
 * Enters the enemy's stored fields for reflection and holds the accessors that need the full type
 * of a component. Nothing is cached: pose calls go to the transform, velocity calls to the
 * navigation agent, and the clip name is searched in the animation component at the time of the
 * call. Eye point, animation and agent may be absent, so they are tested on use and give a neutral
 * answer.
 */
#include "enemies/base_enemy.h"

#include "core/explosive_object.h"
#include "core/stats.h"
#include "enemies/enemy_manager.h"
#include "enemies/enemy_state_machine.h"
#include "enemies/enemy_weapon.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"

namespace game {

// targetBounds, onAttackOver and hitFlash have no entry, so code that works through these entries
// does not see them.
TESSERA_REFLECT(BaseEnemy) {
    t.Field("isFollowing", &BaseEnemy::isFollowing);
    t.Field("isAttacking", &BaseEnemy::isAttacking);
    t.Field("isRoaming", &BaseEnemy::isRoaming);
    t.Field("onFollowRange", &BaseEnemy::onFollowRange);
    t.Field("onAttackRange", &BaseEnemy::onAttackRange);
    t.Field("target", &BaseEnemy::target);
    t.Field("alert", &BaseEnemy::alert);
    t.Field("targetPosition", &BaseEnemy::targetPosition);
    t.Field("spawnPoint", &BaseEnemy::spawnPoint);
    t.Field("_collider", &BaseEnemy::_collider);
    t.NonPublicField("_state", &BaseEnemy::_state);
    t.NonPublicField("_properties", &BaseEnemy::_properties);
    t.NonPublicField("_behaviour", &BaseEnemy::_behaviour);
    t.NonPublicField("_speed", &BaseEnemy::_speed);
    t.NonPublicField("_audio", &BaseEnemy::_audio);
    t.NonPublicField("_distance", &BaseEnemy::_distance);
    t.NonPublicField("_dependencies", &BaseEnemy::_dependencies);
}

engine::Vector3 BaseEnemy::eyePointPosition() const {
    // Enemy's sight ray starts at this point; without an eye point it starts at the enemy's own
    // origin.
    const engine::Ref<engine::Transform>& eye = _dependencies.eyePoint;
    return eye ? eye->position() : position();
}

std::string BaseEnemy::CurrentAnimation() const {
    engine::Animation* clips = _dependencies.animation.get();
    if (!clips) {
        return {};
    }
    // While clips blend, several may count as playing; the order of states() decides, not how
    // strongly a clip shows.
    for (const engine::AnimationState* state : clips->states()) {
        if (clips->IsPlaying(state->name())) {
            return state->name();
        }
    }
    return {};
}

engine::Vector3 BaseEnemy::position() const {
    return transform()->position();
}

void BaseEnemy::SetPosition(const engine::Vector3& value) {
    transform()->SetPosition(value);
}

engine::Quaternion BaseEnemy::rotation() const {
    return transform()->rotation();
}

void BaseEnemy::SetRotation(const engine::Quaternion& value) {
    transform()->SetRotation(value);
}

engine::Vector3 BaseEnemy::velocity() const {
    const engine::Ref<engine::NavMeshAgent>& agent = _dependencies.navigation;
    return agent ? agent->velocity() : engine::Vector3::zero();
}

void BaseEnemy::SetVelocity(const engine::Vector3& value) {
    if (const engine::Ref<engine::NavMeshAgent>& agent = _dependencies.navigation) {
        agent->SetVelocity(value);
    }
}

bool BaseEnemy::set() const {
    // Default bounds stand for "not given yet", so a target assigned without its bounds leaves the
    // enemy unset.
    return target && targetBounds != engine::Bounds{} && _dependencies.manager;
}

} // namespace game
