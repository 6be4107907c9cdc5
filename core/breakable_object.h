#pragma once
// Props that take damage without being enemies: breakables that lose hit points and break once,
// and hanging props that fall when hit. Shots (layers 30 and 9), explosions, mines and enemy
// guns call ApplyDamage.

#include "engine/core/core.h"

namespace game {

// Breaks once at 0 hit points or less: plays its audio source when it has one, hides its mesh
// renderer and switches its box collider off. Hits after that only lower hitPoints.
class BreakableObject : public engine::Behaviour {
    TESSERA_TYPE(BreakableObject, engine::Behaviour)
public:
    float hitPoints = 150;
    bool broken = false; // latched at the breaking hit
    engine::Ref<engine::Transform> myTransform;

    void ApplyDamage(float damage);
};

// Breaks once at 0 hit points or less: activates breakParticles, plays its audio source when it
// has one and switches its box collider off; the prop is destroyed `time` seconds after the
// first frame in which it is broken. Scripted gates watch `broken`.
class BreakableObjectNew : public engine::Behaviour {
    TESSERA_TYPE(BreakableObjectNew, engine::Behaviour)
public:
    float hitPoints = 150;
    engine::Ref<engine::GameObject> breakParticles; // activated at the break; may be unset
    bool broken = false;                            // latched at the breaking hit
    float time = 0; // seconds from the break to the prop's destruction
    engine::Ref<engine::Transform> myTransform;

    void ApplyDamage(float damage);

    // Starts the one removal countdown in the first frame in which the prop is broken.
    void Update() override;

private:
    bool removalStarted = false; // the countdown to destruction runs
};

// A prop hanging with its rigid body's gravity off. Any hit or collision makes it fall: its
// audio source plays and gravity comes on. Once falling nothing more happens.
class AppleFall : public engine::Behaviour {
    TESSERA_TYPE(AppleFall, engine::Behaviour)
public:
    engine::Ref<engine::Transform> myTransform;

    // Any amount; the amount is not used.
    void ApplyDamage(float damage);

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Fall(); // the shared step of ApplyDamage and a collision
};

} // namespace game
