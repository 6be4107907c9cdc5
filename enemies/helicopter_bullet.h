#pragma once
// The NPC helicopter's projectiles. HelicopterBullet is a pooled bullet or bomb: it flies for
// secondsForDestroy, hurts the player on a direct hit or by blast radius on any other impact,
// and kills the enemies it passes through. HelicopterBulletController is a plain bullet for
// objects that are created and destroyed by their owners rather than pooled.

#include "engine/core/core.h"

namespace game {

class BulletPooling;
class HelicopterSoundManager;

class HelicopterBullet : public engine::Behaviour {
    TESSERA_TYPE(HelicopterBullet, engine::Behaviour)
public:
    int damage = 0;                           // to the player on a direct hit
    float secondsForDestroy = 0;              // s the bullet stays active
    float speed = 0;                          // launch speed factor (scaled by the frame time)
    float radiusForAreaDamage = 0;            // blast radius on any other impact, world units
    float areaDamage = 0;                     // blast damage, truncated toward zero
    bool isBomb = false;                      // not used by any behaviour
    bool startMoving = false;                 // set on every activation; not used by any behaviour
    engine::Ref<BulletPooling> bulletPooling; // the pool on "NPC-Helicopter"
    engine::Ref<engine::GameObject> playerObject;               // "FPS Player", found at start
    engine::Ref<HelicopterSoundManager> helicopterSoundManager; // never called
    engine::Ref<engine::GameObject> helicopterObject;           // "NPC-Helicopter"

    void Awake() override;
    void Start() override;
    // Every activation: the life countdown and the launch velocity.
    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // After secondsForDestroy: switches the bullet off, which returns it to the pool.
    engine::Routine DestroyBullet();

private:
    void FindHelicopter();
    void ApplyBlast();
    void PlaceExplosion();
    void KillEnemy(engine::GameObject& enemy);
};

class HelicopterBulletController : public engine::Behaviour {
    TESSERA_TYPE(HelicopterBulletController, engine::Behaviour)
public:
    int damage = 0; // to the player on a hit

    // Logs the tag it hit and hurts the player; the bullet is left as it is.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
