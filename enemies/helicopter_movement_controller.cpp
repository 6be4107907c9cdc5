/*
 * Hovers, aims and shoots until health runs out, then falls. Start gathers the aim point, pivots,
 * renderer and wave manager; Update adds up frame time and runs MovementTick when one is due.
 * TakeDamage starts the colour flash and, once health is used up, calls Die. Die clears isMoving,
 * which ends the ticks, and sets _rb, which makes Update push the falling body, so those two
 * fields mark the change from flight to fall.
 */
#include "enemies/helicopter_movement_controller.h"

#include <string>

#include "core/fps_player.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

namespace {

constexpr float kDriftSpeed = 10;         // units per second per unit of drift
constexpr float kBulletLifetime = 5;      // s
constexpr float kWreckLifetime = 5;       // s from death to removal
constexpr float kHitFlashTime = 1;        // s of real time
constexpr int kShortestDrift = 1;         // s
constexpr int kLongestDriftExclusive = 3; // s, exclusive: a drift lasts 1 or 2 s
constexpr const char* kAimPointName = "target";
constexpr const char* kHitColorRoutine = "HitColor";
constexpr const char* kColorProperty = "_Color";

// Below the lower bound gives the lower bound, else above the upper gives the upper; a box
// whose bounds cross therefore settles on the lower one.
float Bound(float value, float lower, float upper) {
    if (value < lower) {
        return lower;
    }
    if (value > upper) {
        return upper;
    }
    return value;
}

} // namespace

TESSERA_REFLECT(HelicopterMovementController) {
    using H = HelicopterMovementController;
    t.Field("target", &H::target);
    t.Field("player", &H::player);
    t.Field("playerTarget", &H::playerTarget);
    t.Field("isMoving", &H::isMoving);
    t.Field("health", &H::health);
    t.Field("timer", &H::timer);
    t.Field("sec", &H::sec);
    t.Field("pivots", &H::pivots);
    t.Field("velocity", &H::velocity);
    t.Field("bullet", &H::bullet);
    t.Field("inaccuracy", &H::inaccuracy);
    t.Field("bulletOrigin", &H::bulletOrigin);
    t.Field("bulletForce", &H::bulletForce);
    t.Field("bulletTime", &H::bulletTime);
    t.Field("firetimer", &H::firetimer);
    t.Field("meshObject", &H::meshObject);
    t.Field("_renderer", &H::_renderer);
    t.Field("isDownVelocity", &H::isDownVelocity);
    t.Field("_rb", &H::_rb);
    t.Field("fireFX", &H::fireFX);
    t.Field("HelicopterYOffset", &H::HelicopterYOffset);
    t.Field("hordeManager", &H::hordeManager);
    t.Field("isNotDeadYet", &H::isNotDeadYet);
    t.Field("playerTargetHeightOffset", &H::playerTargetHeightOffset);
    t.Field("updateTime", &H::updateTime);
    t.Field("updateCount", &H::updateCount);
    t.Operation("TakeDamage", &H::TakeDamage);
    t.Operation("Fire", &H::Fire);
    // Registered under the same constant that TakeDamage passes to StartRoutine, so the two cannot
    // drift apart.
    t.Routine(kHitColorRoutine, &H::HitColor);
}

void HelicopterMovementController::Start() {
    target = ResetTarget();
    timer = 0;
    sec = engine::Random::Range(kShortestDrift, kLongestDriftExclusive);

    FPSPlayer* fpsPlayer = engine::FindObjectOfType<FPSPlayer>();
    // The player, aim point and pivots are looked up afresh, replacing anything assigned to these
    // fields beforehand, even with nothing when the search fails.
    player = fpsPlayer ? fpsPlayer->transform() : nullptr;
    playerTarget = player ? player->Find(kAimPointName) : nullptr;

    for (int i = 0; i < static_cast<int>(pivots.size()); ++i) {
        engine::GameObject* pivot = engine::GameObject::Find(kPivotNames[i]);
        pivots[static_cast<std::size_t>(i)] = pivot ? pivot->transform() : nullptr;
        if (!pivot) {
            engine::LogWarning(
                engine::StringFormat("HelicopterMovementController: no \"{0}\"; the helicopter "
                                     "hovers unbounded",
                                     kPivotNames[i]),
                name());
        }
    }

    if (player && !playerTarget) {
        // Parented before it is placed, so the offset is measured from the player and the point
        // follows the player around. The default offset puts it 2 local units below the player's
        // origin.
        engine::GameObject* aim = engine::GameObject::Create(kAimPointName);
        aim->transform()->SetParent(player.get(), false);
        aim->transform()->SetLocalPosition({0, playerTargetHeightOffset, 0});
        playerTarget = aim->transform();
    }
    if (!player) {
        engine::LogWarning("HelicopterMovementController: no FPSPlayer; the helicopter does not "
                           "aim",
                           name());
    }

    // Without a mesh object or renderer this stays empty, and SetBodyColor then does nothing.
    _renderer = meshObject ? meshObject->GetComponent<engine::Renderer>() : nullptr;

    hordeManager = ABTest_HordeModeManager::Find();
}

void HelicopterMovementController::Update() {
    const float deltaTime = engine::Time::deltaTime();
    updateCount += deltaTime;
    // One tick at most: a tick resets updateCount, and an updateTime of 0 or less must not
    // keep the frame ticking for ever.
    if (isMoving && updateCount >= updateTime) {
        MovementTick(deltaTime);
    }
    // Within this class only Die fills _rb, so the push begins with the fall. It is applied per
    // frame and not scaled by time: at the default 0.8, 60 frames add up to an impulse of 48 along
    // x.
    if (_rb) {
        _rb->AddForce(isDownVelocity, engine::ForceMode::Impulse);
    }
}

// The order matters: drift, clamp, turn, then fire, so the aim is taken from the final position
// and a muzzle mounted on the body shoots with the new facing. At 100 frames a second and an
// updateTime of 0.02, a tick comes about every second frame but adds only 0.01 s, so a bulletTime
// of 5 lasts about 10 s.
void HelicopterMovementController::MovementTick(float deltaTime) {
    updateCount = 0;
    // Only this frame's time counts, so at high frame rates the drift and the shots slow down
    // with the ticks.
    timer += deltaTime;
    if (timer > static_cast<float>(sec)) {
        target = ResetTarget();
        timer = 0;
        sec = engine::Random::Range(kShortestDrift, kLongestDriftExclusive);
    }
    // With a drift component of 2 and a frame of 0.02 s, the move along that axis is 2 * 10 * 0.02
    // = 0.4 units.
    transform()->Translate(target * (kDriftSpeed * deltaTime));
    ClampToHoverBox();
    if (playerTarget) {
        transform()->LookAt(*playerTarget);
    }
    firetimer += deltaTime;
    // The timer restarts from 0, dropping any excess, so at most one shot leaves per tick; a
    // bulletTime of 0 or less fires on every tick.
    if (firetimer >= bulletTime) {
        firetimer = 0;
        Fire();
    }
}

// All four pivots are required because each supplies a bound that no other can; with one absent,
// clamping is skipped altogether.
bool HelicopterMovementController::HasHoverBox() const {
    for (const engine::Ref<engine::Transform>& pivot : pivots) {
        if (!pivot) {
            return false;
        }
    }
    return true;
}

void HelicopterMovementController::ClampToHoverBox() {
    if (!HasHoverBox()) {
        return;
    }
    // Positions are read anew on each call, so moving a pivot moves the box.
    const engine::Vector3 front = pivots[kFront]->position();
    const engine::Vector3 back = pivots[kBack]->position();
    const engine::Vector3 left = pivots[kLeft]->position();
    const engine::Vector3 right = pivots[kRight]->position();
    engine::Vector3 at = transform()->position();
    // The box follows the world axes: x runs from front to back and z from right to left, so front
    // needs the smaller x and right the smaller z. Height starts at the front pivot: at y 10 with
    // an offset of 15, the helicopter stays between 10 and 25.
    at.x = Bound(at.x, front.x, back.x);
    at.y = Bound(at.y, front.y, front.y + HelicopterYOffset);
    at.z = Bound(at.z, right.z, left.z);
    transform()->SetPosition(at);
}

// The vector is not normalised, so a draw changes speed as well as direction. With velocity 2 its
// length can reach about 3.46, which kDriftSpeed turns into some 34.6 units a second.
engine::Vector3 HelicopterMovementController::ResetTarget() {
    const float x = engine::Random::Range(-velocity, velocity);
    const float y = engine::Random::Range(-velocity, velocity);
    const float z = engine::Random::Range(-velocity, velocity);
    return {x, y, z};
}

int HelicopterMovementController::ResetSec() {
    timer = 0;
    return engine::Random::Range(kShortestDrift, kLongestDriftExclusive);
}

// Leaves firetimer alone, so a direct call does not delay the next timed shot.
void HelicopterMovementController::Fire() {
    engine::Log("Helicoper fire");
    if (!bullet || !bulletOrigin) {
        engine::LogWarning("HelicopterMovementController: no bullet template or muzzle; no shot",
                           name());
        return;
    }
    engine::GameObject* shot =
        engine::Instantiate(*bullet, bulletOrigin->position(), bulletOrigin->rotation());
    if (!shot) {
        return;
    }
    if (engine::Rigidbody* body = shot->GetComponent<engine::Rigidbody>()) {
        // The force is given in the bullet's own axes; since the bullet was created with the
        // muzzle's rotation, forward here is the muzzle's forward.
        body->AddRelativeForce(engine::Vector3::forward() * bulletForce,
                               engine::ForceMode::Impulse);
    } else {
        engine::LogWarning("HelicopterMovementController: the bullet has no Rigidbody; it stays "
                           "where it was fired",
                           name());
    }
    // Scheduled even for a bullet without a Rigidbody, so one that hangs in place is removed as
    // well.
    engine::Destroy(shot, kBulletLifetime);
}

void HelicopterMovementController::TakeDamage(float damageTaken) {
    StartRoutine(kHitColorRoutine);
    // Lets the death run only once: later hits on the wreck stop here. Written as a negated
    // comparison so that a NaN health also counts as dead.
    if (!(health > 0)) {
        return;
    }
    // From 100, hits of 40 leave 60 and 20; the third gives -20, which Die sets to 0.
    health -= damageTaken;
    if (health > 0) {
        return;
    }
    Die();
}

void HelicopterMovementController::Die() {
    health = 0;
    isMoving = false;
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) {
        body = gameObject()->AddComponent<engine::Rigidbody>();
    }
    // From the next Update on, this reference turns on the fall impulse.
    _rb = body;
    if (body) {
        // A kinematic body ignores gravity and forces, so both settings are needed for the wreck
        // to drop.
        body->SetUseGravity(true);
        body->SetIsKinematic(false);
    }
    if (fireFX) {
        fireFX->SetActive(true);
    }
    // Removal is delayed, so the object lives on for the fall and the remaining steps here still
    // work on it.
    engine::Destroy(gameObject(), kWreckLifetime);
    CountDeath();
    SetBodyColor(engine::Color(1, 0, 0, 1));
}

void HelicopterMovementController::CountDeath() {
    if (!hordeManager) {
        return;
    }
    // The counter is lowered once per helicopter and not below zero; the flag is cleared only when
    // the death was really counted.
    if (hordeManager->otherEnemyCounter > 0 && isNotDeadYet) {
        isNotDeadYet = false;
        hordeManager->otherEnemyCounter -= 1;
    }
}

void HelicopterMovementController::SetBodyColor(const engine::Color& color) {
    if (!_renderer) {
        return;
    }
    // Tints every material of the renderer, skipping empty slots, so a body made of several
    // materials changes as a whole.
    for (engine::Material* material : _renderer->materials()) {
        if (material) {
            material->SetColor(kColorProperty, color);
        }
    }
}

engine::Routine HelicopterMovementController::HitColor() {
    SetBodyColor(engine::Color(1, 0, 0, 1));
    // Real time: the flash also ends while the game is paused.
    co_await engine::WaitForSecondsRealtime{kHitFlashTime};
    // Plain white is written back, not the earlier colour, so materials should have white as their
    // resting value.
    SetBodyColor(engine::Color(1, 1, 1, 1));
}

} // namespace game
