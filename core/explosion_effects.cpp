#include "core/explosion_effects.h"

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

// --- stubs: the behaviour is written against these declarations ---

void ExplosionDestroy::Start() {}
void ExplosionDestroy::OnEnable() {}
engine::Routine ExplosionDestroy::DestroyExplosion() {
    co_return;
}

void ImpactVFX::Start() {}
void ImpactVFX::Update() {}

void fireParticleFX::DisableAfterDelay() {}
engine::Routine fireParticleFX::disableFX() {
    co_return;
}

void FadeOutDecals::Start() {}
void FadeOutDecals::Update() {}

} // namespace game
