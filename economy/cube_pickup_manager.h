#pragma once
// The cubes defeated enemies drop: the level's pool (CubePickupManager, on the scene object named
// "CubePickupManager") and the single cube (CubePickup) that hops out of the body, flies to the
// player once he is near and is collected on contact: one cube into the balance, ten points into
// the level's score. Cubes are pooled: a defeat wakes idle cubes before it makes new ones, the
// pool only grows, and collected or expired cubes go idle to be reused.

#include <vector>

#include "core/fps_player.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace game {

class CubePickup;
class PointSystemManager;

class CubePickupManager : public engine::Behaviour {
    TESSERA_TYPE(CubePickupManager, engine::Behaviour)
public:
    static constexpr int CubesPerEnemy = 10; // cubes per SpawnBlocks call

    engine::Ref<FPSPlayer> player;                // from the Locator at start and when spawning
    engine::Ref<PointSystemManager> pointSystem;  // the level's score, from the Locator at start
    engine::Ref<engine::Transform> poolTransform; // parent of every pooled cube
    engine::Ref<engine::GameObject> CubeTemplate; // one cube; carries a CubePickup
    engine::Ref<engine::AudioClip> pickupSound, explosionSound; // kept for the scene; unused
    std::vector<engine::Ref<CubePickup>> pool;    // every cube this manager owns, active or idle
    engine::Ref<engine::AudioSource> audioSource; // its own, taken when created
    bool pause = true;                            // nothing reads it
    bool activeCubes = false;                     // some pooled cube is active; every frame

    // The level's score; asked of the Locator again while unset, because the score scene is
    // loaded on top of the level after the level's objects have started.
    PointSystemManager* PointSystem();

    // Ten cubes burst from the position; the material of the defeated object (may be null) does
    // not change them.
    void SpawnBlocks(const engine::Vector3& position, engine::Material* material);
    // Opaque green, whatever it is given.
    static engine::Color GetColorFromTexture(const engine::Texture* texture, int width, int height);
    void PlaySound() {}

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Adopt(CubePickup* cube);
};

class CubePickup : public engine::Behaviour {
    TESSERA_TYPE(CubePickup, engine::Behaviour)
public:
    engine::Ref<CubePickupManager> manager; // set when the cube joins a pool
    float lifetime = 5;                     // seconds; 5 to 9 on each activation
    float curTimer = 0;                     // game-clock moment the cube expires
    float grabDistance = 2.5f;              // within it the cube flies to the player
    float pickUpDistance = 1;               // within it the cube is collected
    float flySpeed = 40;                    // units per second toward the player
    float forwardSpeed = 4;                 // along the player's view when launched
    int m_UpForce = 100;                    // lowest upward launch force
    int m_OutwardForce = 1000;              // bound of the sideways launch forces
    engine::Ref<engine::BoxCollider> box;
    engine::Ref<engine::Material> material;         // its renderer's own copy
    engine::Ref<engine::Transform> PlayerTransform; // nothing reads it
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<FPSPlayer> player;

    // The point a cube flies to: 0.5 above the player's position.
    engine::Vector3 playerPositionOffset() const;
    engine::Vector3 position() const;

    // Places the cube near the position, wakes it and throws it out; called by SpawnBlocks.
    void ActivateCube(const engine::Vector3& position, const engine::Color& color);
    void OnCollect();

    void Update() override;

private:
    void FetchParts();
};

} // namespace game
