#pragma once

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

namespace engine {

// A seedable random source. The engine context owns one; nothing here is global, so two
// generators with the same seed give the same sequence, on every machine.
//
// Algorithm: xoshiro128** (Blackman and Vigna), 128 bits of state, seeded by running the 32-bit
// seed through splitmix64 to fill the four state words. Floats take the top 24 bits of one
// output; integer ranges map one 32-bit output onto the range by multiply-and-shift.
//
// Each call below consumes a fixed number of uniform draws (noted per call), so tests can
// script exactly what a piece of game code will see with ScriptNext.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0);

    // Restarts the sequence. Scripted draws still waiting stay queued.
    void SetSeed(std::uint32_t seed);

    // One draw, in [0, 1], both ends included.
    float value();
    // One draw, between the two bounds with both included; reversed bounds are fine.
    float Range(float min, float max);
    // One draw, from min included to max excluded. Reversed bounds keep max excluded: the
    // result is in [max + 1, min]. Equal bounds give min.
    int Range(int min, int max);
    // Mixed or double arguments pick the float range, as they would in the game's source.
    template <typename A, typename B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B> &&
             (std::is_floating_point_v<A> || std::is_floating_point_v<B>)) float Range(A min,
                                                                                       B max) {
        return Range(static_cast<float>(min), static_cast<float>(max));
    }

    // Two draws: a point on the unit sphere.
    Vector3 onUnitSphere();
    // Three draws: a point inside the unit sphere, uniform by volume.
    Vector3 insideUnitSphere();
    // Two draws: a point inside the unit circle, uniform by area.
    Vector2 insideUnitCircle();
    // Three draws: a uniformly distributed rotation.
    Quaternion rotation();
    Quaternion rotationUniform() { return rotation(); }
    // Four draws: hue, saturation, value, then alpha, each between its bounds.
    Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                   float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                   float alphaMin = 1.0f, float alphaMax = 1.0f);

    // Test hook: the next draws return these values (clamped to [0, 1]) before the generator
    // is used again; the generator does not advance while they last. For a scripted draw u,
    // value() is u, Range(a, b) for floats is a + (b - a) * u, and for ints it is
    // a + floor(u * (b - a)) kept short of b.
    void ScriptNext(std::vector<float> draws);
    void ClearScript();
    std::size_t scriptedDrawsLeft() const { return script_.size(); }

private:
    std::uint32_t NextBits();
    float NextUnit();

    std::array<std::uint32_t, 4> state_{};
    std::deque<float> script_;
};

} // namespace engine
