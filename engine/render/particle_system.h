#pragma once
// Particle systems: emit, move and age particles on the scaled game clock every frame (also
// headless), drawn by the ParticleSystemRenderer beside them as camera-facing quads.
//
// The modules are plain records reached by reference, as in the familiar engine:
//     ps->main().startLifetime = 2;
//     ps->emission().rateOverTime = 50;

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"

namespace engine {

TESSERA_ENUM(ParticleSystemCurveMode, int, Constant, Curve, TwoCurves, TwoConstants)
TESSERA_ENUM(ParticleSystemSimulationSpace, int, Local, World, Custom)
TESSERA_ENUM(ParticleSystemShapeType, int, Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5,
             Circle = 10)
TESSERA_ENUM(ParticleSystemStopBehavior, int, StopEmittingAndClear, StopEmitting)

// A value that is one constant or picked at random between two.
struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constantMin = 0;
    float constantMax = 0; // the value in Constant mode

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max)
        : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}

    float constant() const { return constantMax; }
    // t in 0..1 picks between the two constants; Constant ignores it.
    float Evaluate(float t) const;

    static void Reflect(TypeBuilder<MinMaxCurve>& t);
};

// A colour that is one constant or picked at random between two.
struct MinMaxGradient {
    Color colorMin = Color::white();
    Color colorMax = Color::white(); // the colour when both are the same
    bool twoColors = false;

    MinMaxGradient() = default;
    MinMaxGradient(const Color& color) : colorMin(color), colorMax(color) {}
    MinMaxGradient(const Color& min, const Color& max)
        : colorMin(min), colorMax(max), twoColors(true) {}

    const Color& color() const { return colorMax; }
    Color Evaluate(float t) const;

    static void Reflect(TypeBuilder<MinMaxGradient>& t);
};

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 30;

    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

struct ParticleMainModule {
    float duration = 5; // seconds of one cycle of emission
    bool loop = true;
    MinMaxCurve startDelay = 0;      // seconds from Play to the first emission
    MinMaxCurve startLifetime = 5;   // seconds
    MinMaxCurve startSpeed = 5;      // world units a second, along the shape's direction
    MinMaxCurve startSize = 1;       // world units across
    MinMaxGradient startColor;       // multiplies the material's colour
    MinMaxCurve gravityModifier = 0; // times the gravity (0, -9.81, 0)
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;

    static void Reflect(TypeBuilder<ParticleMainModule>& t);
};

struct ParticleEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10; // particles a second
    std::vector<ParticleBurst> bursts;

    static void Reflect(TypeBuilder<ParticleEmissionModule>& t);
};

// Where particles start and which way they go, in the system's local space.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;               // Cone: degrees from +z at the rim
    float radius = 1;               // Sphere, Hemisphere, Cone, Circle
    Vector3 scale = Vector3::one(); // Box: its size

    static void Reflect(TypeBuilder<ParticleShapeModule>& t);
};

// Colour over a particle's life: colorMin at birth to colorMax at death, times its start colour.
struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;

    static void Reflect(TypeBuilder<ParticleColorOverLifetimeModule>& t);
};

// Size over a particle's life: constantMin at birth to constantMax at death, times its start
// size.
struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1, 1};

    static void Reflect(TypeBuilder<ParticleSizeOverLifetimeModule>& t);
};

struct Particle {
    Vector3 position; // in the simulation space
    Vector3 velocity; // in the simulation space, world units a second
    float startLifetime = 0;
    float remainingLifetime = 0;
    float startSize = 1;
    Color startColor = Color::white();

    // The size and colour now, with the over-lifetime modules applied.
    float GetCurrentSize(const class ParticleSystem& system) const;
    Color GetCurrentColor(const class ParticleSystem& system) const;
};

class ParticleSystem final : public Behaviour {
    TESSERA_TYPE(ParticleSystem, Behaviour)
public:
    ParticleSystem() = default;

    ParticleMainModule& main() { return main_; }
    const ParticleMainModule& main() const { return main_; }
    ParticleEmissionModule& emission() { return emission_; }
    ParticleShapeModule& shape() { return shape_; }
    ParticleColorOverLifetimeModule& colorOverLifetime() { return colorOverLifetime_; }
    ParticleSizeOverLifetimeModule& sizeOverLifetime() { return sizeOverLifetime_; }
    const ParticleColorOverLifetimeModule& colorOverLifetime() const { return colorOverLifetime_; }
    const ParticleSizeOverLifetimeModule& sizeOverLifetime() const { return sizeOverLifetime_; }

    // The calls below act on the particle systems of the children too, unless withChildren is
    // false.

    // Starts from the beginning of the cycle, or resumes when paused.
    void Play(bool withChildren = true);
    // Ends emission; the particles out live on unless the behaviour clears them.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // True while it emits or has particles.
    bool IsAlive(bool withChildren = true) const;
    // Advances by t seconds now, in steps no longer than a fixed step.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && !emissionDone_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // The live particles; valid until the next update, Emit or Clear.
    const std::vector<Particle>& particles() const { return particles_; }
    int GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& particles);

    // 0 (with useAutoRandomSeed): a seed of its own from the instance id, so runs repeat.
    std::uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren) const;
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Advance(float dt);
    void EmitOne();
    void EmitDue(float from, float to);
    void SeedIfNeeded();

    ParticleMainModule main_;
    ParticleEmissionModule emission_;
    ParticleShapeModule shape_;
    ParticleColorOverLifetimeModule colorOverLifetime_;
    ParticleSizeOverLifetimeModule sizeOverLifetime_;

    State state_ = State::Stopped;
    bool emissionDone_ = false;
    bool everStarted_ = false;
    bool seeded_ = false;
    bool pendingStartBursts_ = false; // bursts at time 0 of the cycle still to go off
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    std::vector<Particle> particles_;
    RandomGenerator random_;
};

TESSERA_ENUM(ParticleSystemRenderMode, int, Billboard, Stretch, HorizontalBillboard,
             VerticalBillboard, Mesh)

// Draws the particles of the ParticleSystem beside it; ParticleSystem adds one when missing.
// Its default material is "Particles/Alpha Blended" with a soft round texture.
class ParticleSystemRenderer final : public Renderer {
    TESSERA_TYPE(ParticleSystemRenderer, Renderer)
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard; // always billboards
    Bounds bounds() const override;
};

} // namespace engine
