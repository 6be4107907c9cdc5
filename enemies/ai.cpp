/*
 * Drives a soldier, or a mine when Mine is set, through watching, patrolling and attacking.
 * OnEnable prepares the clips, looks for the player and starts Patrol or StandWatch; both test
 * sight at intervals and await AttackPlayer, which holds them until the attack is over.
 * AttackPlayer chases, searches or awaits Shoot, depending on CanSeeTarget. That test also updates
 * shared state: the current range, whether the player was heard or seen, and which point
 * SeenPlayerPoint returns. Movement goes through MoveTowards, which scales speedAmt and picks the
 * matching clip.
 */
#include "enemies/ai.h"

#include <algorithm>

#include "core/camera_kick.h"
#include "core/fps_rigid_body_walker.h"
#include "core/layers.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "enemies/auto_way_point.h"
#include "engine/anim/animation.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

namespace {

constexpr float kIdleFade = 0.3f;          // s
constexpr float kAimFade = 0.3f;           // s
constexpr float kSightInterval = 0.75f;    // s between two sight tests of patrol or watch
constexpr float kSearchTime = 3;           // s a lost player is searched for
constexpr float kHearingFactor = 6;        // sight distance x this once a shot is heard
constexpr float kSightedFactor = 3;        // sight distance x this once the player was seen
constexpr float kProneFactor = 0.75f;      // on top of sneakRangeMod
constexpr float kSeenPointDrop = 0.25f;    // the aim point sits this far below the seen point
constexpr float kArrivedDistance = 0.5f;   // flat units
constexpr float kTurnOnlyDistance = 0.1f;  // flat units under which RotateTowards does nothing
constexpr float kRotateInPlaceFactor = 10; // RotateTowards turns this much faster
constexpr float kShotPauseSpread = 0.75f;  // s of random pause on top of shotDuration
constexpr float kMinPushDirectionY = -0.3f;
constexpr int kUntargetedLayer = 9; // a soldier that ignores the player

const char* const kIdle = "idle";
const char* const kWalk = "moveForward";
const char* const kRunConfigured = "runNoWeap";
const char* const kRun = "run";
const char* const kMultiShot = "multiShot";
const char* const kPistolFire = "pistolFire";
const char* const kPistolAim = "pistolAim";

// Drops the height, so distances and turns are measured on the ground plane.
engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return v;
}

} // namespace

TESSERA_REFLECT(AI) {
    t.Field("playerObj", &AI::playerObj);
    t.Field("weaponObj", &AI::weaponObj);
    t.Field("FPSWalker", &AI::FPSWalker);
    t.Field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent);
    t.Field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent);
    t.Field("controller", &AI::controller);
    t.Field("animation", &AI::animation);
    t.Field("randomSpawnChance", &AI::randomSpawnChance);
    t.Field("runSpeed", &AI::runSpeed);
    t.Field("walkSpeed", &AI::walkSpeed);
    t.Field("walkAnimSpeed", &AI::walkAnimSpeed);
    t.Field("runAnimSpeed", &AI::runAnimSpeed);
    t.Field("shootAnimSpeed", &AI::shootAnimSpeed);
    t.Field("speedAmt", &AI::speedAmt);
    t.Field("pushPower", &AI::pushPower);
    t.Field("rotationSpeed", &AI::rotationSpeed);
    t.Field("targetPlayer", &AI::targetPlayer);
    t.Field("shootRange", &AI::shootRange);
    t.Field("attackRange", &AI::attackRange);
    t.Field("listenRange", &AI::listenRange);
    t.Field("shotDuration", &AI::shotDuration);
    t.Field("attackRangeAmt", &AI::attackRangeAmt);
    t.Field("sneakRangeMod", &AI::sneakRangeMod);
    t.Field("shootAngle", &AI::shootAngle);
    t.Field("dontComeCloserRange", &AI::dontComeCloserRange);
    t.Field("delayShootTime", &AI::delayShootTime);
    t.Field("eyeHeight", &AI::eyeHeight);
    t.Field("pickNextWaypointDistance", &AI::pickNextWaypointDistance);
    t.Field("target", &AI::target);
    t.Field("lastSearchTime", &AI::lastSearchTime);
    t.Field("targetDistance", &AI::targetDistance);
    t.Field("pursueTarget", &AI::pursueTarget);
    t.Field("lastVisiblePlayerPosition", &AI::lastVisiblePlayerPosition);
    t.Field("timeout", &AI::timeout);
    t.Field("heardPlayer", &AI::heardPlayer);
    t.Field("sawPlayer", &AI::sawPlayer);
    t.Field("doPatrol", &AI::doPatrol);
    t.Field("patrolOnce", &AI::patrolOnce);
    t.Field("walkOnPatrol", &AI::walkOnPatrol);
    t.Field("curWayPoint", &AI::curWayPoint);
    t.Field("firstWayPoint", &AI::firstWayPoint);
    t.Field("countBackwards", &AI::countBackwards);
    t.Field("Gravity", &AI::Gravity);
    t.Field("Mine", &AI::Mine);
    t.Field("Exploded", &AI::Exploded);
    t.Operation("InitializeAnimations", &AI::InitializeAnimations);
    // The routines are started by these names, so a rename here must be matched in the
    // StartRoutine calls.
    t.Routine("Patrol", &AI::Patrol);
    t.Routine("StandWatch", &AI::StandWatch);
    t.Routine("AttackPlayer", &AI::AttackPlayer);
    t.Routine("Shoot", &AI::Shoot);
}

// ---- enable and physics ----------------------------------------------------------------------

void AI::OnEnable() {
    if (!animation) {
        animation = GetComponentInChildren<engine::Animation>();
    }
    timeout = kSearchTime;

    // Rolled on every enable. With a chance of 0.7 about three soldiers in ten are removed; the
    // return keeps a removed one from starting its routines.
    if (engine::Random::value() > randomSpawnChance) {
        engine::Destroy(gameObject());
        return;
    }

    // Has to run before the idle fade below, because it ends by stopping the animation.
    InitializeAnimations();

    FindPlayer();
    controller = GetComponent<engine::CharacterController>();
    attackRangeAmt = attackRange;

    if (!Mine) {
        CrossFadeClip(kIdle, kIdleFade);
    }

    // Both routines depend on the controller for ground contact and movement, so neither is
    // started without one.
    if (!controller) {
        engine::LogWarning("AI: no CharacterController on the soldier; it stays where it is",
                           name());
    } else if (doPatrol) {
        curWayPoint = firstWayPoint;
        StartRoutine("Patrol");
    } else {
        StartRoutine("StandWatch");
    }

    if (!targetPlayer) {
        gameObject()->SetLayer(kUntargetedLayer);
    }
}

void AI::FixedUpdate() {
    // Moves down at a steady Gravity units a second while in the air; the speed does not build up.
    if (controller && !controller->isGrounded()) {
        controller->Move(engine::Vector3::down() * Gravity * engine::Time::deltaTime());
    }
}

void AI::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    engine::Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    if (!body || body->isKinematic() || body->gameObject()->layer() == layers::kPlayer) {
        return;
    }
    // Do not push what the soldier stands on.
    if (hit.moveDirection.y < kMinPushDirectionY) {
        return;
    }
    // Replaces the body's velocity instead of adding to it, so repeated contacts do not speed it
    // up. The vertical part is zero, which keeps the push level.
    body->SetVelocity({hit.moveDirection.x * pushPower, 0, hit.moveDirection.z * pushPower});
}

void AI::InitializeAnimations() {
    engine::Animation* clips = animation.get();
    if (!clips) {
        return;
    }
    // Looping is set for the whole animation first; the clips that must play once are then changed
    // one by one. Clips the model lacks are skipped.
    clips->SetWrapMode(engine::WrapMode::Loop);
    const auto setOnce = [clips](const char* clip) {
        if (engine::AnimationState* state = clips->GetState(clip)) {
            state->SetWrapMode(engine::WrapMode::Once);
        }
    };
    setOnce(kMultiShot);
    setOnce(kPistolFire);
    if (Mine) {
        setOnce(kIdle);
    }
    // The lower layer puts these clips beneath the shot clips, whose layer is left alone.
    for (const char* clip : {kIdle, kWalk, kRunConfigured}) {
        if (engine::AnimationState* state = clips->GetState(clip)) {
            state->SetLayer(-1);
        }
    }
    const std::pair<const char*, float> speeds[] = {
        {kWalk, walkAnimSpeed}, {kMultiShot, shootAnimSpeed}, {kRunConfigured, runAnimSpeed}};
    for (const auto& [clip, speed] : speeds) {
        if (engine::AnimationState* state = clips->GetState(clip)) {
            state->SetSpeed(speed);
        }
    }
    clips->Stop();
}

// ---- routines --------------------------------------------------------------------------------

engine::Routine AI::StandWatch() {
    while (true) {
        if (!Mine) {
            CrossFadeClip(kIdle, kIdleFade);
        }
        if (Grounded()) {
            // The loop runs every fixed step, but the sight test at most every 0.75 s: after a
            // test at 10 s the next comes once the time is past 10.75.
            if (engine::Time::time() > lastSearchTime + kSightInterval) {
                lastSearchTime = engine::Time::time();
                if (CanSeeTarget()) {
                    // The watch is suspended here until the attack returns, and then goes on with
                    // the same loop.
                    co_await AttackPlayer();
                }
            }
        } else {
            Fall();
        }
        co_await engine::WaitForFixedUpdate{};
    }
}

engine::Routine AI::Patrol() {
    if (!curWayPoint) {
        StartRoutine("StandWatch");
        co_return;
    }
    while (true) {
        // Asked on every pass, since the waypoint may have been destroyed during a wait or an
        // attack.
        if (!curWayPoint) {
            engine::LogWarning("AI: the current waypoint is gone; the soldier stands watch",
                               name());
            StartRoutine("StandWatch");
            co_return;
        }
        // Read before the waypoint may be replaced below, so on the step that reaches a point the
        // soldier still heads for the old one and turns to the next on the following pass.
        const engine::Vector3 waypointPosition = curWayPoint->position();
        const bool reached = engine::Vector3::Distance(waypointPosition, transform()->position()) <
                             pickNextWaypointDistance;
        // Waypoints are numbered from 1 and the size of connected is taken as the last number:
        // with four connected points the route ends at number 4.
        const bool atLast =
            curWayPoint->waypointNumber == static_cast<int>(curWayPoint->connected.size());
        if (reached && atLast && patrolOnce) {
            StartRoutine("StandWatch");
            co_return;
        }
        if (reached) {
            curWayPoint = PickNextWaypoint(*curWayPoint);
        }

        if (!Grounded()) {
            Fall();
        } else if ((target || targetPlayer) &&
                   engine::Time::time() > lastSearchTime + kSightInterval) {
            lastSearchTime = engine::Time::time();
            if (CanSeeTarget()) {
                co_await AttackPlayer();
            }
        }

        // Set again on each pass because an attack changes speedAmt, and Shoot leaves it at 0.
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        MoveTowards(waypointPosition);
        co_await engine::WaitForFixedUpdate{};
    }
}

engine::Routine AI::AttackPlayer() {
    // A starting value for the search, in case the player is already out of sight at the first
    // test below.
    lastVisiblePlayerPosition = target ? target->position() : transform()->position();
    while (true) {
        if (!CanSeeTarget()) {
            // While search time is left, each pass makes one search step toward the last seen
            // point. Once it has run out, sight is tested a last time before the attack ends and
            // the waiting routine takes over.
            if (timeout > 0) {
                speedAmt = runSpeed;
                co_await SearchPlayer(lastVisiblePlayerPosition);
            } else if (!CanSeeTarget()) {
                speedAmt = walkSpeed;
                co_return;
            }
        } else {
            if (!target) {
                speedAmt = walkSpeed;
                co_return;
            }
            lastVisiblePlayerPosition = SeenPlayerPoint() - engine::Vector3::up() * kSeenPointDrop;
            const float distance =
                engine::Vector3::Distance(transform()->position(), target->position());
            if (distance > attackRangeAmt) {
                speedAmt = walkSpeed;
                co_return;
            }
            speedAmt = runSpeed;
            // Every sighting gives the full search time back, so the countdown only runs while the
            // player is lost.
            timeout = kSearchTime;
            // Inside dontComeCloserRange the soldier turns on the spot instead of moving nearer.
            if (distance > dontComeCloserRange) {
                MoveTowards(lastVisiblePlayerPosition);
            } else {
                RotateTowards(lastVisiblePlayerPosition);
            }
            const engine::Vector3 toPlayer =
                Flat(lastVisiblePlayerPosition - transform()->position());
            const float angle = engine::Vector3::Angle(transform()->forward(), toPlayer);
            // The angle is measured on the ground plane, so a player above or below does not spoil
            // the aim test. Awaiting Shoot also holds the chase until the pause after the shot is
            // over.
            if (distance < shootRange && angle < shootAngle) {
                co_await Shoot();
            }
        }
        co_await engine::NextFrame{};
    }
}

// The search time runs down whether or not the soldier has reached the last seen point, so a
// soldier that finds nobody there goes back to its rounds once the time is up instead of
// standing on the spot for good.
engine::Routine AI::SearchPlayer(engine::Vector3 position) {
    // One step per call; AttackPlayer calls again for as long as the player stays lost and time
    // remains.
    if (timeout > 0 && !CanSeeTarget()) {
        MoveTowards(position);
        timeout -= engine::Time::deltaTime();
    }
    co_await engine::NextFrame{};
}

engine::Routine AI::Shoot() {
    CrossFadeClip(kPistolAim, kAimFade);
    // MoveTowards multiplies by speedAmt, so 0 keeps the soldier still until AttackPlayer sets the
    // speed again.
    speedAmt = 0;
    SetSpeed(0);
    co_await engine::WaitForSeconds{delayShootTime};

    if (Mine) {
        // The flag lets a mine send its message once, although AttackPlayer may come back here.
        if (!Exploded) {
            Exploded = true;
            gameObject()->BroadcastMessage("Explode");
        }
        co_return;
    }

    gameObject()->BroadcastMessage("Fire");
    float fireLength = 0;
    if (HasClip(kPistolFire)) {
        animation->Play(kPistolFire);
        fireLength = animation->GetState(kPistolFire)->length();
    }
    // Waits for the rest of the clip plus a random pause. With a 1 s clip, a delay of 0.25 and a
    // shotDuration of 2, that is 2.75 to 3.5 s. Without the clip fireLength counts as 0.
    co_await engine::WaitForSeconds{
        fireLength - delayShootTime +
        engine::Random::Range(shotDuration, shotDuration + kShotPauseSpread)};
    CrossFadeClip(kPistolAim, kAimFade);
}

// ---- sight and movement ----------------------------------------------------------------------

// Also asked again by the sight test: a soldier enabled while its scene loads may come before
// the camera and the player.
void AI::FindPlayer() {
    const engine::Camera* camera = engine::Camera::main();
    const CameraKick* kick = camera ? camera->GetComponent<CameraKick>() : nullptr;
    // The player is reached through the main camera's CameraKick; when a link is missing, an
    // earlier playerObj is kept.
    if (kick && kick->playerObj) {
        playerObj = kick->playerObj;
    }
    if (PlayerWeapons* weapons = Locator::Get<PlayerWeapons>()) {
        PlayerWeaponsComponent = weapons;
    }
    if (playerObj) {
        FPSWalker = playerObj->GetComponent<FPSRigidBodyWalker>();
        // A target that is already set stays. With targetPlayer off none is assigned here, and
        // without a target CanSeeTarget returns false.
        if (!target && targetPlayer) {
            target = playerObj->transform();
        }
    }
}

void AI::Listen() {
    if (!PlayerWeaponsComponent) {
        PlayerWeaponsComponent = Locator::Get<PlayerWeapons>();
    }
    if (!PlayerWeaponsComponent) {
        return;
    }
    // Fetched on every call, because the player may have changed weapons since the last one.
    WeaponBehaviorComponent = PlayerWeaponsComponent->activeWeapon;
    if (!WeaponBehaviorComponent) {
        if (!reportedNoWeapon_) {
            reportedNoWeapon_ = true;
            engine::LogWarning("AI: the player holds no weapon to listen to", name());
        }
        return;
    }
    // Widens attackRange itself, not just the current range, so the effect lasts. CanSeeTarget
    // calls Listen only while heardPlayer is false, which keeps the factor from being applied
    // twice.
    if (WeaponBehaviorComponent->shooting && !WeaponBehaviorComponent->silentShots) {
        heardPlayer = true;
        attackRange *= kHearingFactor;
    }
}

bool AI::CanSeeTarget() {
    if (!target && targetPlayer) {
        FindPlayer();
        if (!target && !reportedNoPlayer_) {
            reportedNoPlayer_ = true;
            engine::LogWarning("AI: no main camera with a CameraKick player; nothing to look for",
                               name());
        }
    }
    const FPSRigidBodyWalker* walker = FPSWalker.get();
    // The range is worked out afresh on each call. With an attackRange of 20 and a sneakRangeMod
    // of 0.4, a crouched player gives 8 and a prone one 6; once the player was seen these become
    // 24 and 18.
    if (walker && walker->crouched) {
        attackRangeAmt = attackRange * sneakRangeMod;
    } else if (walker && walker->prone) {
        attackRangeAmt = attackRange * sneakRangeMod * kProneFactor;
    } else {
        attackRangeAmt = attackRange;
    }
    if (!target) {
        return false;
    }
    targetDistance = engine::Vector3::Distance(transform()->position(), target->position());

    // The current range is already computed at this point, so a shot heard now widens the range
    // from the next test on.
    if (!heardPlayer && targetDistance < listenRange) {
        Listen();
    }
    if (sawPlayer) {
        attackRangeAmt *= kSightedFactor;
    }
    if (targetDistance > attackRangeAmt) {
        return false;
    }

    const engine::Transform* lean =
        walker && walker->leanObj ? walker->leanObj->transform() : nullptr;
    const engine::Vector3 eye = transform()->position() + engine::Vector3::up() * eyeHeight;
    const engine::Vector3 aim = lean ? lean->position() : target->position();
    const int npcLayer = engine::LayerMask::NameToLayer("NPCs");
    // Clears the bit of the NPC layer so that other soldiers do not block the view. If the layer
    // does not exist its number is negative and cannot be shifted, so every layer is used.
    const int mask = npcLayer >= 0 ? ~(1 << npcLayer) : engine::Physics::AllLayers;
    engine::RaycastHit hit;
    // The ray starts at eye height and is only as long as the current range; hitting nothing
    // counts as not seen.
    if (!engine::Physics::Raycast(eye, (aim - eye).normalized(), hit, attackRangeAmt, mask)) {
        return false;
    }
    const engine::Transform* hitTransform = hit.transform.get();
    const engine::Transform* hitObject =
        hit.collider ? hit.collider->gameObject()->transform() : nullptr;
    // A hit on the body makes SeenPlayerPoint return the target's own position; a hit on the
    // leaning part, tested next, makes it return that part's position.
    if (hitTransform == target.get() || hitObject == target.get()) {
        sawPlayer = true;
        pursueTarget = false;
        return true;
    }
    if (lean && (hitTransform == lean || hitObject == lean)) {
        sawPlayer = true;
        pursueTarget = true;
        return true;
    }
    // Something else is in the way. AttackPlayer asks for SeenPlayerPoint only after a successful
    // test, which has set this flag anew.
    pursueTarget = true;
    return false;
}

engine::Vector3 AI::SeenPlayerPoint() const {
    if (pursueTarget && FPSWalker && FPSWalker->leanObj) {
        return FPSWalker->leanObj->transform()->position();
    }
    return target ? target->position() : lastVisiblePlayerPosition;
}

void AI::TurnTowards(const engine::Vector3& flatDirection, float fraction) {
    const engine::Quaternion turned = engine::Quaternion::Slerp(
        transform()->rotation(), engine::Quaternion::LookRotation(flatDirection), fraction);
    // Keeps only the turn about the vertical axis, so the soldier stays upright. The direction
    // must not be zero; both callers return early for very short ones.
    transform()->SetRotation(engine::Quaternion::Euler(0, turned.eulerAngles().y, 0));
}

bool AI::MoveTowards(engine::Vector3 position) {
    const engine::Vector3 direction = Flat(position - transform()->position());
    if (direction.magnitude() < kArrivedDistance) {
        SetSpeed(0);
        return true;
    }
    TurnTowards(direction, rotationSpeed * engine::Time::deltaTime());
    const engine::Vector3 forward = transform()->forward();
    // Slows the soldier while it faces away: at 60 degrees off it moves at half speed, and at 90
    // or more it only turns.
    const float factor =
        std::clamp(engine::Vector3::Dot(forward, direction.normalized()), 0.0f, 1.0f);
    if (controller) {
        controller->SimpleMove(forward * speedAmt * factor);
    }
    SetSpeed(factor * speedAmt);
    return false;
}

void AI::RotateTowards(engine::Vector3 position) {
    SetSpeed(0);
    const engine::Vector3 direction = Flat(position - transform()->position());
    if (direction.magnitude() < kTurnOnlyDistance) {
        return;
    }
    TurnTowards(direction, rotationSpeed * engine::Time::deltaTime() * kRotateInPlaceFactor);
}

void AI::SetSpeed(float speed) {
    // Chooses the clip only and leaves speedAmt alone. It gets the speed after scaling, so a
    // running soldier in a sharp turn may show the walk; exactly walkSpeed is still a walk.
    if (speed > walkSpeed) {
        CrossFadeClip(kRun, kIdleFade);
    } else if (speed > 0) {
        CrossFadeClip(kWalk, kIdleFade);
    } else {
        CrossFadeClip(kIdle, kIdleFade);
    }
}

AutoWayPoint* AI::PickNextWaypoint(AutoWayPoint& current) {
    const int number = current.waypointNumber;
    const int last = static_cast<int>(current.connected.size());
    int wanted = 0;
    bool turnAround = false;
    // The route is walked back and forth. With four points, going forward at 4 asks for 3, and
    // going backward at 1 asks for 2; both are turning points.
    if (!countBackwards) {
        turnAround = number == last;
        wanted = turnAround ? number - 1 : number + 1;
    } else {
        turnAround = number == 1;
        wanted = turnAround ? 2 : number - 1;
    }
    for (auto it = current.connected.rbegin(); it != current.connected.rend(); ++it) {
        AutoWayPoint* candidate = it->get();
        if (candidate && candidate->waypointNumber == wanted) {
            // The direction flips only when the neighbour was found, so a gap in the list does not
            // reverse the route.
            if (turnAround) {
                countBackwards = !countBackwards;
            }
            return candidate;
        }
    }
    // With no match, as on a route of a single point, the soldier keeps its present waypoint.
    return &current;
}

// ---- helpers ---------------------------------------------------------------------------------

bool AI::Grounded() const {
    // Without a controller the answer is false, the same as in the air.
    return controller && controller->isGrounded();
}

void AI::Fall() {
    if (controller) {
        controller->SimpleMove(transform()->TransformDirection(engine::Vector3::down()));
    }
}

bool AI::HasClip(const std::string& clip) {
    if (!animation) {
        return false;
    }
    if (animation->GetState(clip)) {
        return true;
    }
    // The insertion succeeds only the first time for a name, so a missing clip is reported once
    // although movement asks for it again and again.
    if (missingClips_.insert(clip).second) {
        engine::LogWarning(engine::StringFormat("AI: the animation has no clip \"{0}\"", clip),
                           name());
    }
    return false;
}

void AI::CrossFadeClip(const std::string& clip, float fade) {
    if (HasClip(clip)) {
        animation->CrossFade(clip, fade);
    }
}

} // namespace game
