/*
 * Runs the ground enemy's actions: noticing the player, attacking, turning, roaming and dying.
 * Stats events drive hits and death, while timed work runs in routines that mostly leave their
 * outcome in flags such as isFollowing and isAttacking. Awake prepares the animation and agent,
 * OnEnable and OnDisable hold the damage subscription, and Start adds the flash and death
 * handlers. Dead only makes the drops and counts the kill; RemoveArrowAndLeave is the step that
 * destroys the object.
 */
#include "enemies/enemy.h"

#include <optional>

#include "core/ammo_pickup.h"
#include "core/explosive_object.h"
#include "core/locator.h"
#include "core/scene_management.h"
#include "core/stats.h"
#include "economy/balance_central.h"
#include "economy/cube_pickup_manager.h"
#include "enemies/enemy_manager.h"
#include "enemies/enemy_state_machine.h"
#include "enemies/enemy_weapon.h"
#include "enemies/remove_body.h"
#include "engine/anim/animation.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "flow/hud_effects.h"

namespace game {

namespace {

constexpr float kIdleSetupFade = 0.3f;    // s
constexpr float kAimFade = 0.3f;          // s
constexpr float kSightInterval = 0.5f;    // s between two sight rays of one routine
constexpr float kForcedFollowStep = 0.5f; // s between the forced follow's state writes
constexpr float kHitFlashTime = 0.5f;     // s the body stays red after a hit
constexpr float kRoamRadius = 5;          // units around the spawn point
constexpr int kRoamAttempts = 5;
constexpr float kCubesHeight = 1; // units above the body where the cubes appear
constexpr float kGunDropHeight = 1.5f;
constexpr float kRagdollHeight = 0.8f;

} // namespace

TESSERA_REFLECT(Enemy) {
    t.Field("OffScreenScript", &Enemy::OffScreenScript);
    t.Field("randomPoint", &Enemy::randomPoint);
    t.Operation("SetFollow", &Enemy::SetFollow);
    // StartRoutine and StopRoutine use these routine names as strings, so a rename has to be made
    // in both places.
    t.Routine("SetFollowByDistance", &Enemy::SetFollowByDistance);
    t.Routine("ForceEnemiesToFollowPlayers", &Enemy::ForceEnemiesToFollowPlayers);
}

void Enemy::Awake() {
    _collider = GetComponent<engine::Collider>();
    ConfigureAnimations();
    if (const engine::Ref<engine::NavMeshAgent>& agent = navigation()) {
        agent->speed = _speed.walk;
    }
}

void Enemy::ConfigureAnimations() {
    engine::Animation* clips = animation().get();
    if (!clips) {
        return;
    }
    // Looping is set for the component first, then Shoot and Fire are made exceptions. In the
    // other order the general setting could undo them, and one attack would show repeated shots.
    clips->SetWrapMode(engine::WrapMode::Loop);
    for (const char* once : {AnimationName::Shoot, AnimationName::Fire}) {
        if (engine::AnimationState* state = clips->GetState(once)) {
            state->SetWrapMode(engine::WrapMode::Once);
        } else {
            engine::LogWarning(
                engine::StringFormat("Enemy: the animation has no clip \"{0}\"", once), name());
        }
    }
    if (engine::AnimationState* idle = clips->GetState(AnimationName::Idle)) {
        // Idle, Walk and Run share layer -1, so clips on a higher layer, such as a shot, can play
        // over them.
        idle->SetLayer(-1);
    }
    for (const char* moving : {AnimationName::Walk, AnimationName::Run}) {
        if (engine::AnimationState* state = clips->GetState(moving)) {
            state->SetLayer(-1);
            state->SetSpeed(1);
        }
    }
    if (engine::AnimationState* shoot = clips->GetState(AnimationName::Shoot)) {
        shoot->SetSpeed(1);
    }
    if (clips->GetState(AnimationName::Idle)) {
        clips->CrossFade(AnimationName::Idle, kIdleSetupFade);
    }
    clips->Stop();
}

void Enemy::Start() {
    // RandomPoint draws around this fixed point, so roaming stays near the start however far a
    // chase has led.
    spawnPoint = position();
    _state = State::Init;
    if (const engine::Ref<EnemyStateMachine>& machine = stateMachine()) {
        machine->SetEnter(true);
    } else {
        engine::LogWarning("Enemy: no state machine set; the enemy will not act", name());
    }
    const engine::Ref<Stats>& health = stats();
    // The return also skips the indicator lookup at the end; RemoveArrowAndLeave makes up for that
    // with its own.
    if (!health) {
        return;
    }
    // The handlers hold a Ref and test it, so an event raised after the enemy has gone does
    // nothing. These two are added once and stay through disabling, unlike the onDamage handler.
    const engine::Ref<Enemy> self(this);
    health->onDamageTaken().Add([self] {
        if (self) {
            self->Damage();
        }
    });
    health->onNoMoreHealth().Add([self] {
        if (self) {
            self->Dead();
        }
    });
    if (SceneManagement::Name().find("Sniper") == std::string::npos) {
        OffScreenScript = engine::ui::OffScreenIndicator::Find();
    }
}

void Enemy::OnEnable() {
    const engine::Ref<Stats>& health = stats();
    if (!health) {
        engine::LogWarning("Enemy: no Stats set; hits will not make it follow", name());
        return;
    }
    // A non-zero id means the handler is in place; adding another would make one hit call OnDamage
    // twice.
    if (onDamageSubscription_ != 0) {
        return;
    }
    const engine::Ref<Enemy> self(this);
    onDamageSubscription_ = health->onDamage.Add(
        [self](float amount, engine::Vector3 direction, engine::Vector3 position) {
            if (self) {
                self->OnDamage(amount, direction, position);
            }
        });
    // The id belongs to this Stats object. OnDisable removes it from here, even if the dependency
    // has been replaced in the meantime.
    subscribedStats_ = health;
}

void Enemy::OnDisable() {
    // OnEnable does not start this watch again; it has to be started anew after the enemy was
    // disabled.
    StopRoutine("SetFollowByDistance");
    if (subscribedStats_) {
        subscribedStats_->onDamage.Remove(onDamageSubscription_);
    }
    onDamageSubscription_ = 0;
    subscribedStats_.Reset();
}

void Enemy::Attack(std::function<void()> call) {
    // A request during a running attack is dropped together with its callback, which then never
    // runs; the running attack keeps its own.
    if (isAttacking) {
        return;
    }
    onAttackOver = std::move(call);
    StartRoutine(AttackRoutine());
}

void Enemy::Damage() {
    // Each hit restarts the full time: hits at 0 and 0.3 s keep the body red until 0.8 s. The old
    // routine must stop first, or it would end the red at 0.5 s.
    if (hitFlash) {
        StopRoutine(hitFlash);
    }
    hitFlash = StartRoutine(HitFlash());
}

void Enemy::OnDamage(float /*amount*/, engine::Vector3 /*direction*/,
                     engine::Vector3 /*position*/) {
    SetFollow();
}

void Enemy::SetFollow() {
    // Only the flag is set; the state itself is not touched here. An enemy whose behaviour forbids
    // attacks, or that has no target, ignores the hit.
    if (_behaviour.attack && target && !isFollowing) {
        isFollowing = true;
    }
}

void Enemy::Dead() {
    const engine::Vector3 here = position();
    engine::Renderer* body = renderer().get();

    const engine::Ref<EnemyManager>& owner = manager();
    if (owner && owner->cubeManager) {
        owner->cubeManager->SpawnBlocks(here + engine::Vector3::up() * kCubesHeight,
                                        body ? body->material() : nullptr);
    }

    // This prefab is not placed in the scene; it only supplies the gun template. The body that
    // appears comes from ragdollFlyPrefab below.
    if (const engine::Ref<engine::GameObject>& ragdoll = ragdollPrefab()) {
        if (engine::GameObject* gunTemplate = RemoveBody::GunPickupOf(*ragdoll)) {
            engine::GameObject* gun =
                engine::Instantiate(*gunTemplate, here + engine::Vector3::up() * kGunDropHeight,
                                    gunTemplate->transform()->rotation());
            AmmoPickupC17* ammo = gun ? gun->GetComponent<AmmoPickupC17>() : nullptr;
            const BalanceCentral* balance = BalanceCentral::instance();
            if (ammo && balance) {
                // GetAmmoDrops counts as a percentage on top, with the fraction cut off: 30 rounds
                // and 25 percent give 30 + 7 = 37. The sum is written to the new gun, not to the
                // template.
                ammo->ammoToAdd += static_cast<int>(balance->GetAmmoDrops() *
                                                    static_cast<float>(ammo->ammoToAdd) / 100.0f);
            }
        }
    }

    if (const engine::Ref<engine::GameObject>& fly = ragdollFlyPrefab()) {
        engine::GameObject* thrown = engine::Instantiate(
            *fly, here + engine::Vector3::up() * kRagdollHeight, fly->transform()->rotation());
        engine::SkinnedMeshRenderer* skin =
            thrown ? thrown->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
        engine::Material* bodyMaterial = body ? body->sharedMaterial() : nullptr;
        if (skin && bodyMaterial) {
            // Only the texture is carried over, so the red tint of a hit flash does not come
            // along.
            skin->material()->SetMainTexture(bodyMaterial->mainTexture());
        }
    }

    // Taken from the Locator rather than manager(), so the kill also counts for an enemy that was
    // never given a manager. A counter of another type fails the cast and is passed over.
    EnemyManager* levelManager = Locator::Get<EnemyManager>();
    if (levelManager) {
        if (auto* streak = dynamic_cast<killstreak*>(levelManager->killstreakCounter.get()))
            streak->CountKill();
    }
}

engine::Routine Enemy::SetFollowByDistance() {
    // Checked once: a watch started without a target ends right here, while a target lost later
    // only makes the loop wait.
    if (!_behaviour.attack || !target || isFollowing) {
        co_return;
    }
    // A hit ends the watch too, because SetFollow sets the same flag.
    while (!isFollowing) {
        // The target may be taken away while the routine waits; it then just keeps watching.
        if (target) {
            const engine::Vector3 aim = target->position();
            // Squared lengths save a root. This distance is taken from the body, but the ray below
            // starts at the eye, so a target near the limit can pass this test and still lie
            // beyond the ray.
            if ((aim - position()).sqrMagnitude() < _distance.pow2Listen()) {
                const engine::Vector3 eye = eyePointPosition();
                const engine::Vector3 direction = (aim - eye).normalized();
                engine::RaycastHit hit;
                // The first thing hit must be the player: a wall in sightMask that stands in front
                // gives no sight.
                const bool seen = engine::Physics::Raycast(eye, direction, hit, _distance.listen,
                                                           _properties.sightMask) &&
                                  hit.collider && hit.collider->CompareTag("Player");
                if (seen) {
                    isFollowing = true;
                } else {
                    // Near but hidden still starts a chase, only by the slower way. That routine
                    // sets isFollowing as well, so the loop ends in both cases.
                    StartRoutine("ForceEnemiesToFollowPlayers");
                }
            }
        }
        co_await engine::WaitForSeconds{kSightInterval};
    }
}

// Counted from the call, the state is set to Follow at 0.5 s, Patrol at 1 s and Follow at 1.5 s.
// The writes do not look at the state found there, so they replace what was set during the waits.
engine::Routine Enemy::ForceEnemiesToFollowPlayers() {
    isFollowing = true;
    co_await engine::WaitForSeconds{kForcedFollowStep};
    _state = State::Follow;
    co_await engine::WaitForSeconds{kForcedFollowStep};
    _state = State::Patrol;
    co_await engine::WaitForSeconds{kForcedFollowStep};
    _state = State::Follow;
}

float Enemy::Rotate(engine::Vector3 targetDelta) {
    const float angle = engine::Vector3::Angle(transform()->forward(), targetDelta);
    // A zero delta has no direction to look in, so the turn is skipped.
    if (angle != 0 && targetDelta != engine::Vector3::zero()) {
        // Turns by a share of the remaining angle, so it slows down near the goal: 0.02 s at
        // rotation 5 is a share of 0.1, and 90 degrees shrink to 81. The returned angle is the one
        // before this turn, here 90.
        Slerp(engine::Quaternion::LookRotation(targetDelta),
              engine::Time::deltaTime() * _speed.rotation);
    }
    return angle;
}

void Enemy::Slerp(const engine::Quaternion& target, float time) {
    SetRotation(engine::Quaternion::Slerp(rotation(), target, time));
}

bool Enemy::RandomPoint(engine::Vector3& result) {
    const engine::Ref<engine::NavMeshAgent>& agent = navigation();
    const float reach = agent ? agent->height : engine::NavMeshBuildSettings{}.agentHeight;
    for (int attempt = 0; attempt < kRoamAttempts; ++attempt) {
        const engine::Vector3 candidate =
            spawnPoint + engine::Random::insideUnitSphere() * kRoamRadius;
        engine::NavMeshHit hit;
        // The search distance is the height squared: a height of 2 accepts navigation mesh up to 4
        // units from the candidate.
        if (engine::NavMesh::SamplePosition(candidate, hit, reach * reach,
                                            engine::NavMesh::AllAreas)) {
            result = hit.position;
            randomPoint = hit.position;
            return true;
        }
    }
    // The caller must test the return value, since zero is also a valid place in the world.
    // randomPoint keeps the last point that was found.
    result = engine::Vector3::zero();
    return false;
}

void Enemy::PlayAnimationByType(const std::string& name, float fade) {
    engine::Animation* clips = animation().get();
    if (!clips) {
        return;
    }
    // Only humans blend between clips. Other types switch at once and ignore fade, and for them
    // Idle means that nothing plays.
    if (type() == Type::Human) {
        clips->CrossFade(name, fade);
    } else if (name == AnimationName::Idle) {
        clips->Stop();
    } else {
        clips->Play(name);
    }
}

float Enemy::ClipLength(const char* clipName) const {
    engine::Animation* clips = animation().get();
    engine::AnimationState* state = clips ? clips->GetState(clipName) : nullptr;
    // A missing clip counts as 0 s, so an attack goes on without its wait instead of failing.
    return state ? state->length() : 0.0f;
}

engine::Routine Enemy::AttackRoutine() {
    isAttacking = true;
    if (engine::Animation* clips = animation().get()) {
        clips->CrossFade(AnimationName::Aim, kAimFade);
    }
    // The shot falls halfway through the aim clip. With Aim at 1 s and Fire at 0.8 s, the gun
    // fires at 0.5 s and the attack ends at 1.3 s.
    co_await engine::WaitForSeconds{ClipLength(AnimationName::Aim) / 2};
    // An exploding enemy fires no gun: its attack ends after the half aim, and what follows is up
    // to the callback.
    if (!_behaviour.explode) {
        if (const engine::Ref<EnemyWeapon>& gun = weapon()) {
            gun->Fire();
        }
        if (engine::Animation* clips = animation().get()) {
            clips->Play(AnimationName::Fire);
        }
        co_await engine::WaitForSeconds{ClipLength(AnimationName::Fire)};
    }
    // Cleared before the callback runs; otherwise an Attack call made from it would be dropped as
    // a repeat.
    isAttacking = false;
    // A copy: the callback may start the next attack, which replaces onAttackOver.
    if (const std::function<void()> done = onAttackOver) {
        done();
    }
}

engine::Routine Enemy::HitFlash() {
    if (!renderer()) {
        co_return;
    }
    renderer()->material()->SetColor(engine::Color(1, 0, 0, 1));
    co_await engine::WaitForSeconds{kHitFlashTime};
    if (renderer()) {
        // Ends on plain white, so no earlier colour has to be remembered when a flash is cut short
        // and restarted.
        renderer()->material()->SetColor(engine::Color(1, 1, 1, 1));
    }
}

void Enemy::RemoveArrowAndLeave() {
    engine::Log(engine::StringFormat("Remove Arrow offscreen indicator for: {0}", name()));
    // Start leaves this empty in scenes with "Sniper" in their name and for enemies without Stats,
    // so it is looked up once more.
    if (!OffScreenScript) {
        OffScreenScript = engine::ui::OffScreenIndicator::Find();
    }
    engine::Log(engine::StringFormat("OffScreenScript check: {0}", OffScreenScript
                                                                       ? OffScreenScript->name()
                                                                       : std::string("null")));
    if (OffScreenScript) {
        // The indicator is found by this transform, so it has to be removed before the object is
        // destroyed.
        OffScreenScript->RemoveIndicator(transform());
    } else {
        engine::Log("OffScreenScript NotFound or null");
    }
    engine::Destroy(gameObject());
}

} // namespace game
