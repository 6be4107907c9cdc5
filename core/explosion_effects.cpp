/*
 * Timed and state-driven clean-up for effect objects. Explosions and fire are switched off by a
 * routine that waits and then deactivates the object, so the object itself survives and can be
 * enabled again. Impact effects and decals instead poll in Update and destroy their object once a
 * particle system or a surface renderer reports that it is done.
 */
#include "core/explosion_effects.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(ExplosionDestroy) {
    t.Field("secondsToDestroy", &ExplosionDestroy::secondsToDestroy);
    t.Routine("DestroyExplosion", &ExplosionDestroy::DestroyExplosion);
}

TESSERA_REFLECT(ImpactVFX) {
    t.Field("ps", &ImpactVFX::ps);
}

TESSERA_REFLECT(fireParticleFX) {
    t.Operation("DisableAfterDelay", &fireParticleFX::DisableAfterDelay);
    t.Routine("disableFX", &fireParticleFX::disableFX);
}

TESSERA_REFLECT(FadeOutDecals) {
    t.Field("startTime", &FadeOutDecals::startTime);
    t.Field("markDuration", &FadeOutDecals::markDuration);
    t.Field("hitMesh", &FadeOutDecals::hitMesh);
}

void ExplosionDestroy::Start() {
    StartRoutine("DestroyExplosion");
}

void ExplosionDestroy::OnEnable() {
    StartRoutine("DestroyExplosion");
}

engine::Routine ExplosionDestroy::DestroyExplosion() {
    co_await engine::WaitForSeconds{secondsToDestroy};
    gameObject()->SetActive(false);
}

void ImpactVFX::Start() {
    ps = GetComponent<engine::ParticleSystem>();
    if (!ps) {
        engine::LogWarning(name() + ": ImpactVFX has no particle system; the effect stays");
    }
}

void ImpactVFX::Update() {
    // Without a particle system this never fires. The pending test keeps a second destroy from
    // being requested for an object that is already on its way out.
    if (ps && !ps->IsAlive() && !gameObject()->destroyPending()) {
        engine::Destroy(gameObject());
    }
}

void fireParticleFX::DisableAfterDelay() {
    disableObject = StartRoutine("disableFX");
}

engine::Routine fireParticleFX::disableFX() {
    co_await engine::WaitForSeconds{1};
    gameObject()->SetActive(false);
}

void FadeOutDecals::Start() {
    startTime = engine::Time::time();
}

void FadeOutDecals::Update() {
    // With startTime 5 and markDuration 10 the fade begins after time 15, and a mark of alpha 1
    // reaches 0 at about 16.
    if (engine::Time::time() > startTime + static_cast<float>(markDuration)) {
        if (auto* renderer = GetComponent<engine::Renderer>()) {
            engine::Material* material = renderer->material();
            engine::Color color = material->color();
            color.a -= engine::Time::deltaTime();
            material->SetColor(color);
        }
    }
    // Checked apart from the fade, so a mark can go at any age.
    if (hitMesh && !hitMesh->enabled() && !gameObject()->destroyPending()) {
        engine::Transform* parent = transform()->parent();
        // A mark left at the scene root has no holder to take with it: it goes alone.
        engine::Destroy(parent ? parent->gameObject() : gameObject());
    }
}

} // namespace game
