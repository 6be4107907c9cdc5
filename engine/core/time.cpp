/*
 * Answers clock and random queries by forwarding to the engine context that is current at the
 * moment of the call. No value is cached here, so another current context brings its own clocks
 * and random sequence. The setters check their argument before it reaches the shared TimeState,
 * and ExactSeconds prepares float durations for deadlines on the double clocks.
 */
#include "engine/core/time.h"

#include <charconv>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

namespace {
TimeState& Clock() {
    return Context::Current().time();
}
} // namespace

double ExactSeconds(float seconds) {
    if (!std::isfinite(seconds)) {
        return seconds;
    }
    char text[32];
    // The shortest text that reads back as the same float is parsed again as a double. 0.2f is
    // about 0.200000003 when simply widened; its text is "0.2", so the result is the double
    // nearest to 0.2.
    const auto written = std::to_chars(text, text + sizeof text, seconds);
    double exact = seconds;
    std::from_chars(text, written.ptr, exact);
    return exact;
}

float Time::time() {
    return static_cast<float>(Clock().time);
}
double Time::timeAsDouble() {
    return Clock().time;
}
float Time::deltaTime() {
    return Clock().deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(Clock().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
float Time::smoothDeltaTime() {
    return Clock().smoothDeltaTime;
}
float Time::fixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(Clock().fixedTime);
}
float Time::timeScale() {
    return Clock().timeScale;
}
float Time::maximumDeltaTime() {
    return Clock().maximumDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Clock().realtime);
}
double Time::realtimeAsDouble() {
    return Clock().realtime;
}
int Time::frameCount() {
    return Clock().frameCount;
}
bool Time::inFixedTimeStep() {
    return Clock().inFixedStep;
}

// The clocks are subtracted as doubles and only the difference is narrowed, so a short time since
// the load stays precise late in a long run.
float Time::timeSinceLevelLoad() {
    return static_cast<float>(Clock().time - Clock().levelLoadTime);
}

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated test so that NaN is refused along with 0 and negative values.
    if (!(seconds > 0)) {
        LogWarning("Time.fixedDeltaTime must be above 0; kept at " +
                   std::to_string(Clock().fixedDeltaTime));
        return;
    }
    Clock().fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0)) {
        LogWarning("Time.timeScale can't be negative; set to 0");
        scale = 0;
    }
    Clock().timeScale = scale;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) {
        Clock().maximumDeltaTime = seconds;
    }
}

// ---------------------------------------------------------------------------------------------

RandomGenerator& Random::generator() {
    return Context::Current().random();
}
// Reseeds the one generator that the draws below share, so the order of calls decides which value
// each caller gets.
void Random::InitState(std::uint32_t seed) {
    generator().SetSeed(seed);
}
float Random::value() {
    return generator().value();
}
float Random::Range(float min, float max) {
    return generator().Range(min, max);
}
int Random::Range(int min, int max) {
    return generator().Range(min, max);
}
Vector3 Random::insideUnitSphere() {
    return generator().insideUnitSphere();
}
Vector3 Random::onUnitSphere() {
    return generator().onUnitSphere();
}
Vector2 Random::insideUnitCircle() {
    return generator().insideUnitCircle();
}
Quaternion Random::rotation() {
    return generator().rotation();
}

} // namespace engine
