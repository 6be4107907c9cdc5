#pragma once
// The ground enemy: a soldier that shoots in bursts or a spider robot that blows itself up. Its
// set-up, the routines the state machine starts (sight, forced follow, attack), turning, roam
// points, animation playback, the hit flash and the death handler that pays out cubes, may drop
// the gun its ragdoll's RemoveBody names, throws a ragdoll and counts the kill.

#include <functional>
#include <string>

#include "enemies/base_enemy.h"
#include "engine/core/core.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/ui/offscreen_indicator.h"

namespace game {

class Enemy : public BaseEnemy {
    TESSERA_TYPE(Enemy, BaseEnemy)
public:
    using State = EnemyState;
    using Type = EnemyType;
    using BehaviourType = EnemyBehaviourType;
    using AnimationName = EnemyAnimationName;

    // The scene's off-screen indicator (arrows toward tracked enemies); looked up at start
    // outside "Sniper" scenes.
    engine::Ref<engine::ui::OffScreenIndicator> OffScreenScript;
    engine::Vector3 randomPoint; // last roam point found

    // Fetches the collider, configures the clips, sets the agent to walking speed.
    void Awake() override;
    // Spawn point, state Init with the machine's entry due, Stats listeners, indicator lookup.
    void Start() override;
    // Subscribes OnDamage to stats.onDamage.
    void OnEnable() override;
    // Stops every sight routine and unsubscribes OnDamage.
    void OnDisable() override;

    // Starts the aim-and-fire routine unless one runs; `call` runs when it ends.
    void Attack(std::function<void()> call);
    // stats.onDamageTaken: restarts the red hit flash.
    void Damage();
    // stats.onDamage: a hit makes the enemy follow.
    void OnDamage(float amount, engine::Vector3 direction, engine::Vector3 position);
    // isFollowing = true when behaviour.attack, a target and not following yet.
    void SetFollow();
    // stats.onNoMoreHealth: cubes, gun drop, ragdoll, kill streak; runs inside the killing hit.
    void Dead();
    // Takes down this enemy's off-screen arrow (finding the scene's indicator when none is
    // known yet) and removes the enemy from the field. Without an indicator the enemy is removed
    // all the same, or a level that ends when its enemies are gone could never end.
    void RemoveArrowAndLeave();

    // Sight routine, started by name from every Idle entry: every 0.5 s, within listen range,
    // a ray toward the target; a "Player" hit follows, anything else forces the follow.
    engine::Routine SetFollowByDistance();
    // Follows at once, then writes Follow, Patrol and Follow 0.5 s apart. Started by name.
    engine::Routine ForceEnemiesToFollowPlayers();

    // Turns toward targetDelta by frame time x speed.rotation; returns the angle in degrees
    // before turning (0 for a zero delta).
    float Rotate(engine::Vector3 targetDelta);
    // rotation = Slerp(rotation, target, time).
    void Slerp(const engine::Quaternion& target, float time);
    // Up to 5 tries for a navigation-mesh point near spawnPoint + 5 x a point in the unit ball;
    // false and a zero result when none is found.
    bool RandomPoint(engine::Vector3& result);
    // Nothing without an animation component; a Human cross-fades over `fade` seconds, a Spider
    // stops all clips for "idle" and plays any other clip at once.
    void PlayAnimationByType(const std::string& name, float fade);

private:
    engine::Routine AttackRoutine();
    engine::Routine HitFlash();
    // Seconds of the named clip; 0 without the animation component or the clip.
    float ClipLength(const char* clipName) const;
    void ConfigureAnimations();

    int onDamageSubscription_ = 0;       // id in stats.onDamage while enabled; 0 when none
    engine::Ref<Stats> subscribedStats_; // the Stats onDamageSubscription_ belongs to
};

} // namespace game
