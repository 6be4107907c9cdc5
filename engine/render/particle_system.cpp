/*
 * Emits, moves and ages particles on the CPU and measures the box that encloses them. Update and
 * Simulate cut time into steps for Advance, which first moves and expires the live particles, then
 * runs down the start delay and hands spans of the emission cycle to EmitDue, which calls EmitOne
 * for each particle due. Play, Stop and Pause change only the play state, the cycle clock and, on
 * request, the particle list; the work happens in the next Advance. The records at the top turn a
 * number in 0..1 into a setting, and random draws come from one generator that must be seeded
 * before its first use.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/render_local.h"

namespace engine {

namespace {

constexpr Vector3 kGravity{0, -9.81f, 0};
// Simulate() and long frames advance in steps no longer than this, so particles born late in
// a step still move and die in order.
constexpr float kMaxStep = 0.02f;

} // namespace

// --- records ---------------------------------------------------------------------------------

float MinMaxCurve::Evaluate(float t) const {
    if (mode == ParticleSystemCurveMode::Constant) {
        return constantMax;
    }
    // Every mode other than Constant lands here and blends the two constants: with 2 and 4, t =
    // 0.25 gives 2.5.
    return Mathf::Lerp(constantMin, constantMax, t);
}

void MinMaxCurve::Reflect(TypeBuilder<MinMaxCurve>& t) {
    t.Field("mode", &MinMaxCurve::mode);
    t.Field("constantMin", &MinMaxCurve::constantMin);
    t.Field("constantMax", &MinMaxCurve::constantMax);
}

Color MinMaxGradient::Evaluate(float t) const {
    return twoColors ? Color::Lerp(colorMin, colorMax, t) : colorMax;
}

void MinMaxGradient::Reflect(TypeBuilder<MinMaxGradient>& t) {
    t.Field("colorMin", &MinMaxGradient::colorMin);
    t.Field("colorMax", &MinMaxGradient::colorMax);
    t.Field("twoColors", &MinMaxGradient::twoColors);
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
}

void ParticleMainModule::Reflect(TypeBuilder<ParticleMainModule>& t) {
    t.Field("duration", &ParticleMainModule::duration);
    t.Field("loop", &ParticleMainModule::loop);
    t.Field("startDelay", &ParticleMainModule::startDelay);
    t.Field("startLifetime", &ParticleMainModule::startLifetime);
    t.Field("startSpeed", &ParticleMainModule::startSpeed);
    t.Field("startSize", &ParticleMainModule::startSize);
    t.Field("startColor", &ParticleMainModule::startColor);
    t.Field("gravityModifier", &ParticleMainModule::gravityModifier);
    t.Field("simulationSpace", &ParticleMainModule::simulationSpace);
    t.Field("simulationSpeed", &ParticleMainModule::simulationSpeed);
    t.Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime);
    t.Field("playOnAwake", &ParticleMainModule::playOnAwake);
    t.Field("maxParticles", &ParticleMainModule::maxParticles);
}

void ParticleEmissionModule::Reflect(TypeBuilder<ParticleEmissionModule>& t) {
    t.Field("enabled", &ParticleEmissionModule::enabled);
    t.Field("rateOverTime", &ParticleEmissionModule::rateOverTime);
    t.Field("bursts", &ParticleEmissionModule::bursts);
}

void ParticleShapeModule::Reflect(TypeBuilder<ParticleShapeModule>& t) {
    t.Field("enabled", &ParticleShapeModule::enabled);
    t.Field("shapeType", &ParticleShapeModule::shapeType);
    t.Field("angle", &ParticleShapeModule::angle);
    t.Field("radius", &ParticleShapeModule::radius);
    t.Field("scale", &ParticleShapeModule::scale);
}

void ParticleColorOverLifetimeModule::Reflect(TypeBuilder<ParticleColorOverLifetimeModule>& t) {
    t.Field("enabled", &ParticleColorOverLifetimeModule::enabled);
    t.Field("color", &ParticleColorOverLifetimeModule::color);
}

void ParticleSizeOverLifetimeModule::Reflect(TypeBuilder<ParticleSizeOverLifetimeModule>& t) {
    t.Field("enabled", &ParticleSizeOverLifetimeModule::enabled);
    t.Field("size", &ParticleSizeOverLifetimeModule::size);
}

namespace {

// 0 at birth, 1 at death: 2 s left of 5 gives 0.6. A particle without a start lifetime, which
// SetParticles can bring in, counts as fully aged instead of dividing by zero, and the clamp
// covers one with more time left than it started with.
float AgeFraction(const Particle& p) {
    return p.startLifetime > 0 ? Mathf::Clamp01(1 - p.remainingLifetime / p.startLifetime) : 1;
}

} // namespace

float Particle::GetCurrentSize(const ParticleSystem& system) const {
    const ParticleSizeOverLifetimeModule& over = system.sizeOverLifetime();
    if (!over.enabled) {
        return startSize;
    }
    // The two constants are read as start and end values, so the curve's mode plays no part here.
    // With 1 to 0 and an age of 0.6, the particle is drawn at 0.4 of its start size.
    return startSize *
           Mathf::Lerp(over.size.constantMin, over.size.constantMax, AgeFraction(*this));
}

Color Particle::GetCurrentColor(const ParticleSystem& system) const {
    const ParticleColorOverLifetimeModule& over = system.colorOverLifetime();
    if (!over.enabled) {
        return startColor;
    }
    // As with the size, both colours are used whatever twoColors says; a gradient made from one
    // colour has them equal and so gives a fixed tint.
    return startColor * Color::Lerp(over.color.colorMin, over.color.colorMax, AgeFraction(*this));
}

// --- the system ------------------------------------------------------------------------------

TESSERA_REFLECT(ParticleSystem) {
    // Only settings are listed; the live particles, the cycle clock, the play state and the
    // generator are not.
    t.Field("main", &ParticleSystem::main_);
    t.Field("emission", &ParticleSystem::emission_);
    t.Field("shape", &ParticleSystem::shape_);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime_);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime_);
    t.Field("randomSeed", &ParticleSystem::randomSeed);
    t.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
}

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) {
        gameObject()->AddComponent<ParticleSystemRenderer>();
    }
}

void ParticleSystem::Start() {
    // everStarted_ is also set by an explicit Stop, so a system stopped before its Start does not
    // begin by itself.
    if (main_.playOnAwake && !everStarted_) {
        PlaySelf();
    }
}

void ParticleSystem::OnEnable() {
    // Coming back after being switched off plays again, as a fresh object would.
    if (everStarted_ && main_.playOnAwake) {
        // The stop has to come first: PlaySelf leaves a playing system alone and merely resumes a
        // paused one, so neither would restart the cycle.
        StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
        PlaySelf();
    }
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
    if (!withChildren) {
        // The cast lets the const IsAlive share this list with the calls that change state;
        // IsAlive itself only reads through it.
        return {const_cast<ParticleSystem*>(this)};
    }
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

// Seeds once in the object's life. Later plays carry on the same random sequence instead of
// repeating it, and a change to randomSeed after the first Play or Emit has no effect. A
// randomSeed of 0 means the instance id even with useAutoRandomSeed off; the unsigned product
// simply wraps.
void ParticleSystem::SeedIfNeeded() {
    if (seeded_) {
        return;
    }
    seeded_ = true;
    const std::uint32_t seed = useAutoRandomSeed || randomSeed == 0
                                   ? static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u
                                   : randomSeed;
    random_.SetSeed(seed);
}

// Resuming from pause keeps the clock, the carry and the remaining delay. A system still playing
// is left as it is, which includes a one-shot that has finished emitting but has particles out.
// From Stopped a new cycle begins, and particles left over from the last one stay.
void ParticleSystem::PlaySelf() {
    everStarted_ = true;
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing) {
        return;
    }
    SeedIfNeeded();
    state_ = State::Playing;
    emissionDone_ = false;
    time_ = 0;
    emitCarry_ = 0;
    delayLeft_ = std::max(0.0f, main_.startDelay.Evaluate(random_.value()));
    pendingStartBursts_ = true;
}

// Without clearing, the particles out keep moving and ageing, because Advance holds them still
// only in the Paused state.
void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    everStarted_ = true;
    state_ = State::Stopped;
    emissionDone_ = true;
    time_ = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
    }
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->PlaySelf();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->StopSelf(behavior);
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        // A stopped system is not paused, so that a later Play begins a new cycle for it rather
        // than resuming an ended one.
        if (system->state_ == State::Playing) {
            system->state_ = State::Paused;
        }
    }
}

// Drops the particles only; the state and the clock run on, so a playing system keeps emitting.
void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->particles_.clear();
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (const ParticleSystem* system : Family(withChildren)) {
        // A paused system counts as alive while its emission is unfinished, even with no particles
        // out. A one-shot that is done emitting is alive only through its particles.
        if (!system->particles_.empty() ||
            (system->state_ != State::Stopped && !system->emissionDone_)) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    if (count < 0) {
        LogWarning("Emit of " + std::to_string(count) + " particles ignored", name());
        return;
    }
    // Emit may come before any Play, so the generator may still be unseeded here.
    SeedIfNeeded();
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // At the cap the new particle is dropped without a log and no older one makes way. A negative
    // maxParticles counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, main_.maxParticles)) {
        return;
    }
    Vector3 position;
    Vector3 direction = Vector3::forward();
    if (shape_.enabled) {
        switch (shape_.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            Vector3 p = random_.insideUnitSphere();
            if (shape_.shapeType == ParticleSystemShapeType::Hemisphere) {
                // Folds the lower half of the ball onto the +z side.
                p.z = std::abs(p.z);
            }
            position = p * shape_.radius;
            // Too close to the centre there is no usable outward direction, so a random one stands
            // in.
            direction = p.sqrMagnitude() > 1e-8f ? p.normalized() : random_.onUnitSphere();
            break;
        }
        case ParticleSystemShapeType::Box:
            // Direction is left at forward, so particles from a box all set out along its +z.
            position =
                Vector3::Scale(Vector3(random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f),
                                       random_.Range(-0.5f, 0.5f)),
                               shape_.scale);
            break;
        case ParticleSystemShapeType::Circle: {
            const Vector2 p = random_.insideUnitCircle();
            position = Vector3(p.x, p.y, 0) * shape_.radius;
            direction =
                p.sqrMagnitude() > 1e-8f ? Vector3(p.x, p.y, 0).normalized() : Vector3::right();
            break;
        }
        case ParticleSystemShapeType::Cone:
        default: {
            // From the base disc, leaning outward up to the cone's angle at the rim.
            const Vector2 p = random_.insideUnitCircle();
            position = Vector3(p.x, p.y, 0) * shape_.radius;
            // The clamp keeps the tangent finite, as it grows without bound towards 90 degrees.
            // The lean uses the unit disc point, so the radius does not alter it: at 45 degrees a
            // rim point leans 45 degrees, one halfway out about 27.
            const float spread = std::tan(Mathf::Clamp(shape_.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            direction = Vector3(p.x * spread, p.y * spread, 1).normalized();
            break;
        }
        }
    }
    Particle particle;
    // A random value is drawn for each setting even when it is constant, so switching a setting
    // between one and two constants does not shift the later draws. The order of these lines is
    // part of what a given seed produces.
    const float lifetime = main_.startLifetime.Evaluate(random_.value());
    // A lifetime of zero or less becomes a tiny positive one, which keeps AgeFraction's division
    // valid.
    particle.startLifetime = std::max(lifetime, 1e-4f);
    particle.remainingLifetime = particle.startLifetime;
    particle.startSize = main_.startSize.Evaluate(random_.value());
    particle.startColor = main_.startColor.Evaluate(random_.value());
    Vector3 velocity = direction * main_.startSpeed.Evaluate(random_.value());
    // World particles are placed once, at birth, and do not follow the system when it moves later.
    // Otherwise they stay in local coordinates and go along with the transform.
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = transform();
        position = t->TransformPoint(position);
        velocity = t->TransformDirection(velocity);
    }
    particle.position = position;
    particle.velocity = velocity;
    particles_.push_back(particle);
}

// Emits what falls in the span from..to of one cycle, in seconds. The end belongs to the span and
// the start does not, so adjoining spans fire a burst once.
void ParticleSystem::EmitDue(float from, float to) {
    if (!emission_.enabled || to <= from) {
        return;
    }
    const float rate = std::max(0.0f, emission_.rateOverTime.Evaluate(random_.value()));
    // The fraction of a particle left over is carried to the next call. At 10 a second and steps
    // of 0.02 s each call adds 0.2, so about every fifth one emits a particle.
    emitCarry_ += rate * (to - from);
    const int count = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
    for (const ParticleBurst& burst : emission_.bursts) {
        // A burst at the very start of the cycle goes off as it begins.
        const bool due = burst.time <= 0 ? from == 0 && pendingStartBursts_
                                         : burst.time > from && burst.time <= to;
        if (due) {
            for (int i = 0; i < burst.count; ++i) {
                EmitOne();
            }
        }
    }
    if (from == 0) {
        pendingStartBursts_ = false;
    }
}

void ParticleSystem::Advance(float dt) {
    if (state_ == State::Paused || dt <= 0) {
        return;
    }
    // Age and move what is out first, so a particle born this step starts at its birthplace.
    const Vector3 gravity = kGravity * main_.gravityModifier.Evaluate(0.5f) * dt;
    const bool local = main_.simulationSpace != ParticleSystemSimulationSpace::World;
    // Local particles store velocity in the system's axes, so world-down has to be turned into
    // them for a tilted system to drop its particles straight down.
    const Vector3 fall = local ? transform()->InverseTransformDirection(gravity) : gravity;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (state_ != State::Playing || emissionDone_) {
        if (state_ == State::Playing && particles_.empty()) {
            state_ = State::Stopped; // a finished one-shot stops once its last particle dies
        }
        return;
    }
    // Only the rest of the step after the delay goes to emission: with 0.01 s of delay left, a
    // step of 0.02 s emits for 0.01 s.
    if (delayLeft_ > 0) {
        const float used = std::min(delayLeft_, dt);
        delayLeft_ -= used;
        dt -= used;
        if (dt <= 0) {
            return;
        }
    }
    // The lower limit keeps the loop below finite, since each pass takes a whole duration off.
    const float duration = std::max(main_.duration, 0.05f);
    float from = time_;
    float to = time_ + dt;
    // A step over the end of the cycle is split there. At 4.99 s of 5, a step of 0.02 s emits for
    // 4.99..5 and then for 0..0.01 of the next cycle; a one-shot stops emitting at 5.
    while (to >= duration) {
        EmitDue(from, duration);
        if (!main_.loop) {
            emissionDone_ = true;
            time_ = duration;
            return;
        }
        to -= duration;
        from = 0;
        pendingStartBursts_ = true;
    }
    EmitDue(from, to);
    time_ = to;
}

void ParticleSystem::Update() {
    // A speed of zero or less freezes the system, particles included.
    const float scale = std::max(0.0f, main_.simulationSpeed);
    float dt = (main_.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * scale;
    while (dt > 0) {
        const float step = std::min(dt, 0.1f);
        Advance(step);
        dt -= step;
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* system : Family(withChildren)) {
        if (restart) {
            system->StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
            system->PlaySelf();
        }
        // t goes in as it is, without simulationSpeed: 0.05 s runs as 0.02, 0.02 and 0.01. With
        // restart off, a paused system does not advance and a stopped one only ages its particles.
        for (float left = t; left > 0; left -= kMaxStep) {
            system->Advance(std::min(left, kMaxStep));
        }
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    particles_ = particles;
    // Expired entries go before the cap is applied, so they take no room from live ones; beyond
    // the cap the earliest are kept.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (static_cast<int>(particles_.size()) > main_.maxParticles) {
        particles_.resize(static_cast<std::size_t>(std::max(0, main_.maxParticles)));
    }
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(ParticleSystemRenderer) {
    t.Field("renderMode", &ParticleSystemRenderer::renderMode);
}

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    const Vector3 origin = transform()->position();
    if (!system || system->particleCount() == 0) {
        // With nothing to draw the box has no size and sits at the system's own position.
        return Bounds(origin, Vector3::zero());
    }
    const bool local = system->main().simulationSpace != ParticleSystemSimulationSpace::World;
    const Matrix4x4 pose = transform()->localToWorldMatrix();
    Bounds box;
    bool first = true;
    for (const Particle& p : system->particles()) {
        const Vector3 center = local ? pose.MultiplyPoint3x4(p.position) : p.position;
        // Size is in world units: the pose places a local particle's centre but does not scale its
        // extent.
        const float half = p.GetCurrentSize(*system) * 0.5f;
        const Bounds one(center, Vector3(half, half, half) * 2.0f);
        // The first particle's box replaces the default one, which would otherwise be included in
        // the result.
        if (first) {
            box = one;
            first = false;
        } else {
            box.Encapsulate(one);
        }
    }
    return box;
}

} // namespace engine
