#pragma once
// The tank's shell: hurts the player, kills the enemy soldiers it hits and leaves an explosion.

#include <string>

#include "engine/core/core.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

class proyectileController : public engine::Behaviour {
    TESSERA_TYPE(proyectileController, engine::Behaviour)
public:
    int damage = 15;                                 // replaced by the turret's damage when fired
    engine::Ref<engine::AudioSource> hitSound;       // own, at start
    engine::Ref<engine::AudioClip> sound;            // played on a player hit
    engine::Ref<engine::GameObject> explosionPrefab; // template of the hit explosion

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    static constexpr float kRemoveDelay = 0.5f; // s after a collision
    static constexpr float kExplosionLife = 4;  // s

private:
    // Takes the whole health of a soldier: Stats and the legacy CharacterDamage alike.
    static void KillEnemy(engine::GameObject& enemy);
    void Explode();
    void SetBoxColliderEnabled(bool enabled);
};

} // namespace game
