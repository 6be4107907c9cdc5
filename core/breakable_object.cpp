/*
 * Handles one-time reactions of props to damage. Both breakables subtract the damage first and
 * then latch broken, so the break runs once; the first hides its mesh and stays in the scene,
 * while the second leaves its removal to Update. AppleFall keeps no flag of its own and sends hits
 * and collisions alike into Fall, where the body's gravity setting tells whether the drop has
 * begun.
 */
#include "core/breakable_object.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace game {

TESSERA_REFLECT(BreakableObject) {
    t.Field("hitPoints", &BreakableObject::hitPoints);
    t.Field("broken", &BreakableObject::broken);
    t.Field("myTransform", &BreakableObject::myTransform);
    t.Operation("ApplyDamage", &BreakableObject::ApplyDamage);
}

TESSERA_REFLECT(BreakableObjectNew) {
    t.Field("hitPoints", &BreakableObjectNew::hitPoints);
    t.Field("breakParticles", &BreakableObjectNew::breakParticles);
    t.Field("broken", &BreakableObjectNew::broken);
    t.Field("time", &BreakableObjectNew::time);
    t.Field("myTransform", &BreakableObjectNew::myTransform);
    t.Operation("ApplyDamage", &BreakableObjectNew::ApplyDamage);
}

TESSERA_REFLECT(AppleFall) {
    t.Field("myTransform", &AppleFall::myTransform);
    t.Operation("ApplyDamage", &AppleFall::ApplyDamage);
}

namespace {

// The pitch follows the time scale so the sound slows down with the game: with lowest 0.95 at half
// speed it is drawn between 0.475 and 0.5.
void PlayAtPitch(engine::AudioSource& source, float lowest) {
    const float scale = engine::Time::timeScale();
    source.SetPitch(engine::Random::Range(lowest * scale, scale));
    source.Play();
}

// Affects a box collider only; a prop with another collider shape keeps it enabled.
void SwitchOffBox(const engine::Component& prop) {
    if (auto* box = prop.GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
}

} // namespace

void BreakableObject::ApplyDamage(float damage) {
    // Subtracted before the broken test, so the total may go below zero. With 150 points, hits of
    // 100 and 60 leave 50 and then -10, and the second one breaks the prop.
    hitPoints -= damage;
    if (hitPoints > 0 || broken) {
        return;
    }
    if (auto* source = GetComponent<engine::AudioSource>()) {
        PlayAtPitch(*source, 0.95f);
    }
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) {
        mesh->SetEnabled(false);
    }
    SwitchOffBox(*this);
    broken = true;
}

void BreakableObjectNew::ApplyDamage(float damage) {
    hitPoints -= damage;
    if (hitPoints > 0 || broken) {
        return;
    }
    if (breakParticles) {
        breakParticles->SetActive(true);
    }
    if (auto* source = GetComponent<engine::AudioSource>()) {
        source->Play();
    }
    SwitchOffBox(*this);
    broken = true;
}

// Watches the flag rather than the hit, so a prop that scene code marks broken goes too.
void BreakableObjectNew::Update() {
    if (broken && !removalStarted) {
        removalStarted = true;
        // The destruction is delayed by time seconds, and removalStarted keeps later frames from
        // scheduling it again.
        engine::Destroy(gameObject(), time);
    }
}

void AppleFall::Start() {
    myTransform = transform();
    if (!GetComponent<engine::Rigidbody>()) {
        engine::LogWarning(name() + ": AppleFall has no rigid body; it will never fall");
    }
}

void AppleFall::ApplyDamage(float /*damage*/) {
    Fall();
}

void AppleFall::OnCollisionEnter(const engine::Collision& /*collision*/) {
    Fall();
}

void AppleFall::Fall() {
    auto* body = GetComponent<engine::Rigidbody>();
    // Gravity already being on means the prop has fallen, so repeated hits do not replay the
    // sound.
    if (!body || body->useGravity()) {
        return;
    }
    if (auto* source = GetComponent<engine::AudioSource>()) {
        PlayAtPitch(*source, 0.75f);
    }
    body->SetUseGravity(true);
}

} // namespace game
