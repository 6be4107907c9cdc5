#pragma once
// Small components on effect objects that switch themselves off or remove themselves.

#include "engine/core/core.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace game {

// Explosion objects are pooled: each time one starts or is enabled it deactivates itself
// secondsToDestroy seconds later instead of being destroyed.
class ExplosionDestroy : public engine::Behaviour {
    TESSERA_TYPE(ExplosionDestroy, engine::Behaviour)
public:
    float secondsToDestroy = 0; // game seconds until the object is deactivated

    void Start() override;
    void OnEnable() override;

private:
    // Started by name: waits secondsToDestroy, deactivates the object.
    engine::Routine DestroyExplosion();
};

// Destroys its object once its particle system has finished.
class ImpactVFX : public engine::Behaviour {
    TESSERA_TYPE(ImpactVFX, engine::Behaviour)
public:
    engine::Ref<engine::ParticleSystem> ps; // own, taken at start

    void Start() override;
    void Update() override;
};

// DisableAfterDelay deactivates the object one second later. Nothing in the game calls it;
// animation events or scene data may. It is not tied to the object's activation.
class fireParticleFX : public engine::Behaviour {
    TESSERA_TYPE(fireParticleFX, engine::Behaviour)
public:
    engine::RoutineHandle disableObject; // the running "disableFX"; empty before the first call

    // Starts "disableFX" by name and keeps its handle.
    void DisableAfterDelay();

private:
    // Waits 1 game second, deactivates the object.
    engine::Routine disableFX();
};

// A bullet mark: after markDuration seconds it fades out at 1 alpha per second; it goes with the
// surface it sits on once that surface's renderer is switched off.
class FadeOutDecals : public engine::Behaviour {
    TESSERA_TYPE(FadeOutDecals, engine::Behaviour)
public:
    float startTime = 0;   // game time at start
    int markDuration = 10; // seconds before the fade begins
    // Renderer of the surface the mark sits on; when it is switched off the mark's parent object
    // is destroyed.
    engine::Ref<engine::MeshRenderer> hitMesh;

    void Start() override;
    void Update() override;
};

} // namespace game
