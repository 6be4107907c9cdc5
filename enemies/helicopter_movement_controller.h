#pragma once
// The horde helicopter of the wave mode. It needs no navigation mesh: it hovers inside a box
// marked by four pivot objects of the scene, drifts in a random direction that changes every one
// or two seconds, keeps its nose on an aim point just below the player's head and fires a bullet
// straight ahead at a fixed interval. The player's weapon costs it a fixed amount of health per
// hit (it reaches it as core's HelicopterHitReceiver); at zero it stops, falls with a fire
// effect, takes itself off the wave's count of other enemies and is gone 5 s later.

#include <array>

#include "core/damage_receivers.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "flow/horde_mode_manager.h"

namespace engine {
class Renderer;
class Rigidbody;
} // namespace engine

namespace game {

class HelicopterMovementController : public engine::Behaviour, public HelicopterHitReceiver {
    TESSERA_TYPE(HelicopterMovementController, engine::Behaviour)
public:
    // Names of the scene objects whose positions bound the hover box, in pivots order.
    static constexpr const char* kPivotNames[4] = {
        "ClampHelicpoterFrontPivot", "ClampHelicpoterBackPivot", "ClampHelicpoterLeftPivot",
        "ClampHelicpoterRightPivot"};
    static constexpr int kFront = 0;
    static constexpr int kBack = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;

    // Drift direction and speed factor; each component in [-velocity, velocity]; random at start.
    engine::Vector3 target;
    engine::Ref<engine::Transform> player;       // the FPSPlayer found by type at start
    engine::Ref<engine::Transform> playerTarget; // the player's child "target": the aim point
    bool isMoving = true;                        // hovering and firing; cleared at death
    float health = 100;
    float timer = 0; // s since the drift direction was chosen
    int sec = 0;     // s the current drift direction lasts: 1 or 2, drawn at start
    // Front, back, left and right pivots of the hover box; filled at start by name.
    std::array<engine::Ref<engine::Transform>, 4> pivots;
    float velocity = 2;                          // bound of each drift component
    engine::Ref<engine::GameObject> bullet;      // template of the bullet fired
    float inaccuracy = 1;                        // no behaviour reads it
    engine::Ref<engine::Transform> bulletOrigin; // muzzle
    float bulletForce = 1;                       // impulse along the muzzle's forward axis
    float bulletTime = 5;                        // s between shots (counted in movement ticks)
    float firetimer = 0;                         // s since the last shot
    engine::Ref<engine::GameObject> meshObject;  // the body whose renderer flashes
    engine::Ref<engine::Renderer> _renderer;     // meshObject's renderer, fetched at start
    engine::Vector3 isDownVelocity{0.8f, 0, 0};  // world impulse every frame while falling
    engine::Ref<engine::Rigidbody> _rb;          // the falling body; none until death
    engine::Ref<engine::GameObject> fireFX;      // switched on at death
    float HelicopterYOffset = 15;                // hover box height above the front pivot
    engine::Ref<ABTest_HordeModeManager> hordeManager; // the wave manager, found at start
    bool isNotDeadYet = true;                          // the death has not been counted yet
    float playerTargetHeightOffset = -2;               // height of a created aim point
    float updateTime = 0.02f;                          // s at least between movement ticks
    float updateCount = 0;                             // s since the last movement tick

    // Drift, player, aim point (created when missing), pivots, renderer, wave manager.
    void Start() override;
    // A movement tick when due, then the fall impulse once dead.
    void Update() override;

    // One player hit: flashes, and at zero health the death (fall, fire, count, removal).
    void TakeDamage(float damageTaken) override;
    // A new drift vector: three independent uniform floats in [-velocity, velocity].
    engine::Vector3 ResetTarget();
    // timer = 0; returns 1 or 2 at random. No behaviour calls it.
    int ResetSec();
    // One shot along the muzzle's facing; logs "Helicoper fire".
    void Fire();
    // Started by name on every hit: the renderer's materials red for 1 s of real time, then white.
    engine::Routine HitColor();

private:
    void MovementTick(float deltaTime);
    void ClampToHoverBox();
    void Die();
    void CountDeath();
    void SetBodyColor(const engine::Color& color);
    bool HasHoverBox() const;
};

} // namespace game
