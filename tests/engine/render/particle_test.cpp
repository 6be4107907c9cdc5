/*
 * Steps particle systems through simulated frames and checks how many particles exist, how they
 * age and where they go. Each test declares a Context before creating objects and drives time by
 * hand through Step or StepSeconds. Most systems come from MakeSystem, which emits nothing by
 * itself; a test then sets the modules it needs, calls Play or Emit, advances the frames and reads
 * the particles back. Expected counts follow from rate, lifetime and elapsed time, with slack
 * where a frame boundary could shift the result.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// Fifty frames a second, so half a second is 25 frames.
constexpr double kFrame = 0.02;

// A system that waits to be told what to do.
ParticleSystem* MakeSystem(const char* name = "effect") {
    GameObject* obj = GameObject::Create(name);
    auto* system = obj->AddComponent<ParticleSystem>();
    // With playOnAwake off and the rate at zero, particles come only from what a test asks for.
    // The lifetime of one second makes ages easy to compute.
    system->main().playOnAwake = false;
    system->main().startLifetime = 1;
    system->emission().rateOverTime = 0;
    return system;
}

TEST(ParticleLifetime, EmittedParticlesLiveTheirStartLifetime) {
    Context context;
    ParticleSystem* system = MakeSystem();
    context.Step(kFrame);

    system->Emit(5);
    EXPECT_EQ(system->particleCount(), 5);
    // Emit works on a system that was not started: isPlaying tells the playback state, while
    // IsAlive also counts particles that are out.
    EXPECT_TRUE(system->IsAlive());
    EXPECT_FALSE(system->isPlaying());

    // The checks sit on both sides of the one-second lifetime, at ages of 0.9 and 1.1 seconds, so
    // a frame of rounding cannot change them.
    context.StepSeconds(0.9, kFrame);
    EXPECT_EQ(system->particleCount(), 5);
    context.StepSeconds(0.2, kFrame);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->IsAlive());
}

TEST(ParticleLifetime, PlayOnAwakeStartsWithTheFirstFrame) {
    Context context;
    auto* system = GameObject::Create("smoke")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(system->GetComponent<ParticleSystemRenderer>()) << "a renderer comes with it";
    // Adding the component does not start playback; that takes the first step.
    EXPECT_FALSE(system->isPlaying());

    context.Step(kFrame);
    EXPECT_TRUE(system->isPlaying());
    context.StepSeconds(1, kFrame); // 10 a second by default
    EXPECT_NEAR(system->particleCount(), 10, 1);
}

TEST(ParticleLifetime, StoppingEndsEmissionAndLetsTheParticlesDie) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->emission().rateOverTime = 20;
    system->Play();
    context.StepSeconds(0.5, kFrame);
    EXPECT_NEAR(system->particleCount(), 10, 1);

    system->Stop();
    EXPECT_TRUE(system->isStopped());
    EXPECT_TRUE(system->IsAlive()) << "its particles are still out";
    const int left = system->particleCount();
    // At the stop the particles are at most 0.5 seconds old, so 0.3 more kills none. After another
    // 0.8 even the youngest is past one second.
    context.StepSeconds(0.3, kFrame);
    EXPECT_EQ(system->particleCount(), left) << "no new ones, none old enough to die";
    context.StepSeconds(0.8, kFrame);
    EXPECT_FALSE(system->IsAlive());

    system->Play();
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(system->IsAlive());
}

TEST(ParticleLifetime, OneShotPlaysUntilItsLastParticleDies) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->main().loop = false;
    system->main().duration = 1;
    system->main().startLifetime = 0.5f;
    system->emission().rateOverTime = 10;
    system->Play();

    // At 1.2 seconds the one-second cycle is over and emission has ended, but a particle born near
    // its end lives until about 1.5. The next check, at 1.6, comes after that last death.
    context.StepSeconds(1.2, kFrame);
    EXPECT_TRUE(system->isPlaying());
    EXPECT_FALSE(system->isEmitting());
    EXPECT_TRUE(system->IsAlive());

    context.StepSeconds(0.4, kFrame);
    EXPECT_TRUE(system->isStopped());
    EXPECT_FALSE(system->IsAlive());
}

TEST(ParticleLifetime, BurstsGoOffEachCycle) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->main().duration = 1;
    system->main().startLifetime = 10;
    // Each burst is a time within the cycle and a count. The long lifetime keeps particles from
    // dying, so the counts add up: 30 at the start, 35 after the half-second burst, 65 once the
    // second cycle has begun.
    system->emission().bursts = {{0, 30}, {0.5f, 5}};
    system->Play();

    context.Step(kFrame);
    EXPECT_EQ(system->particleCount(), 30);
    context.StepSeconds(0.5, kFrame);
    EXPECT_EQ(system->particleCount(), 35);
    context.StepSeconds(0.5, kFrame);
    EXPECT_EQ(system->particleCount(), 65);
}

TEST(ParticleLifetime, MaxParticlesCapsEmission) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->main().maxParticles = 10;
    // The count is read without a step, so the cap has to hold inside Emit.
    system->Emit(100);
    EXPECT_EQ(system->particleCount(), 10);
}

TEST(ParticleClock, PauseAndTimeScaleFreezeTheParticles) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->Play();
    // The rate is zero, so this is the only particle and stays at index 0.
    system->Emit(1);
    context.StepSeconds(0.5, kFrame);
    const float remaining = system->particles()[0].remainingLifetime;

    system->Pause();
    EXPECT_TRUE(system->isPaused());
    context.StepSeconds(1, kFrame);
    EXPECT_FLOAT_EQ(system->particles()[0].remainingLifetime, remaining);

    system->Play();
    Time::SetTimeScale(0);
    context.StepSeconds(1, kFrame);
    EXPECT_FLOAT_EQ(system->particles()[0].remainingLifetime, remaining);

    // Neither freeze used up any lifetime, so about 0.5 seconds are left and 0.6 more end the
    // particle.
    Time::SetTimeScale(1);
    context.StepSeconds(0.6, kFrame);
    EXPECT_EQ(system->particleCount(), 0);
}

TEST(ParticleMotion, ParticlesMoveWithSpeedAndGravity) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->transform()->SetPosition({0, 10, 0});
    // In world space the particle's position includes the transform's height of 10, which the last
    // check relies on.
    system->main().simulationSpace = ParticleSystemSimulationSpace::World;
    system->main().startLifetime = 5;
    system->main().startSpeed = 2;
    system->main().gravityModifier = 1;
    // With no angle and no radius the cone shrinks to a line, so start point and direction have no
    // random part.
    system->shape().angle = 0;
    system->shape().radius = 0;
    system->Emit(1);

    context.StepSeconds(1, kFrame);

    const Particle& p = system->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(p.velocity.z, 2, 1e-4f) << "cones point along +z";
    EXPECT_NEAR(p.position.z, 2, 1e-3f);
    // Exact motion falls 4.905 units in one second; the bound of 4.5 leaves room for the error of
    // moving frame by frame.
    EXPECT_LT(p.position.y, 10 - 4.5f);
}

TEST(ParticleFamily, CallsReachTheChildSystems) {
    Context context;
    ParticleSystem* parent = MakeSystem("explosion");
    ParticleSystem* child = MakeSystem("sparks");
    child->transform()->SetParent(parent->transform());

    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    child->Emit(3);
    parent->Stop();
    EXPECT_TRUE(parent->IsAlive()) << "the child's particles are out";
    // Passing false leaves the children out, and the parent has no particles of its own.
    EXPECT_FALSE(parent->IsAlive(false));
    parent->Clear();
    EXPECT_FALSE(parent->IsAlive());
}

TEST(ParticleDeterminism, TheSameRunGivesTheSameParticles) {
    // The lambda returns a vector by value, so the particles outlive the Context that ends with
    // each run.
    auto run = [] {
        Context context;
        ParticleSystem* system = MakeSystem();
        system->main().startSpeed = MinMaxCurve(1, 5);
        system->main().startColor = MinMaxGradient(Color::red(), Color::blue());
        system->shape().shapeType = ParticleSystemShapeType::Sphere;
        system->emission().rateOverTime = 50;
        system->Play();
        context.StepSeconds(0.5, kFrame);
        return system->particles();
    };
    const std::vector<Particle> first = run();
    const std::vector<Particle> second = run();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].startColor, second[i].startColor);
    }
    // Two particles of one run must differ, or equal runs would prove nothing about the random
    // values.
    EXPECT_NE(first[0].position, first[1].position);
}

TEST(ParticleLifetimeModules, SizeAndColourFollowTheParticlesAge) {
    Context context;
    ParticleSystem* system = MakeSystem();
    system->main().startSize = 2;
    system->sizeOverLifetime().enabled = true;
    system->sizeOverLifetime().size = MinMaxCurve(1, 0);
    system->colorOverLifetime().enabled = true;
    system->colorOverLifetime().color = MinMaxGradient(Color::white(), Color(1, 1, 1, 0));
    system->Emit(1);
    context.StepSeconds(0.5, kFrame);

    // Halfway through the lifetime both modules are midway: the start size of 2 times 0.5 gives 1,
    // and alpha is 0.5.
    const Particle& p = system->particles()[0];
    EXPECT_NEAR(p.GetCurrentSize(*system), 1, 1e-3f);
    EXPECT_NEAR(p.GetCurrentColor(*system).a, 0.5f, 1e-3f);
}

} // namespace
} // namespace engine
