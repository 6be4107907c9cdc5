/*
 * Turns a 32-bit seed into a repeatable stream of uniform draws and shapes them into ranges,
 * directions, points, rotations and colours. Draws reach these methods through NextUnit, except in
 * the unscripted integer range, which takes raw bits from NextBits. NextUnit empties the script
 * queue before it touches the generator state. The order of draws inside a method is part of its
 * result: swapping two changes what a given seed or script yields.
 */
#include "engine/math/random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

constexpr float kTwoPi = 2.0f * Mathf::PI;

} // namespace

RandomGenerator::RandomGenerator(std::uint32_t seed) {
    SetSeed(seed);
}

void RandomGenerator::SetSeed(std::uint32_t seed) {
    std::uint64_t mix = seed;
    const std::uint64_t low = SplitMix64(mix);
    const std::uint64_t high = SplitMix64(mix);
    // The generator could never leave an all-zero state. SplitMix64 maps different inputs to
    // different outputs, so low and high cannot both be zero, even for seed 0.
    state_ = {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
              static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
}

std::uint32_t RandomGenerator::NextBits() {
    const std::uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
    // Taken before state_[1] is overwritten below; the updates depend on this exact order.
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 11);
    return result;
}

float RandomGenerator::NextUnit() {
    if (!script_.empty()) {
        const float u = script_.front();
        script_.pop_front();
        return u;
    }
    // 24 bits fill a float's significand; dividing by 2^24 - 1 makes 1 reachable.
    constexpr float kLargest = 16777215.0f;
    return static_cast<float>(NextBits() >> 8) / kLargest;
}

float RandomGenerator::value() {
    return NextUnit();
}

float RandomGenerator::Range(float min, float max) {
    const float result = min + (max - min) * NextUnit();
    // Rounding in the line above can land a hair outside the bounds.
    return Mathf::Clamp(result, Mathf::Min(min, max), Mathf::Max(min, max));
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) {
        return min;
    }
    // Widened to 64 bits because the distance from the lowest int to the highest, 4294967295, does
    // not fit in an int.
    const std::int64_t span = std::abs(static_cast<std::int64_t>(max) - min);
    std::int64_t offset = 0;
    if (!script_.empty()) {
        const double u = NextUnit();
        // A scripted 1 would land on the excluded bound, so it is held one short: Range(0, 10)
        // then gives 9.
        offset = std::min(static_cast<std::int64_t>(std::floor(u * static_cast<double>(span))),
                          span - 1);
    } else {
        // Both factors are below 2^32, so the product fits in 64 bits and its top half stays below
        // span: bits 0x80000000 with span 10 give 5.
        offset = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(NextBits()) * static_cast<std::uint64_t>(span)) >> 32);
    }
    // Reversed bounds count down from min: Range(5, 2) has span 3 and gives 5, 4 or 3.
    return static_cast<int>(min < max ? min + offset : min - offset);
}

Vector3 RandomGenerator::onUnitSphere() {
    // Bands of equal height on a sphere have equal area, so a uniform z spreads points evenly.
    const float z = 2.0f * NextUnit() - 1.0f;
    const float azimuth = kTwoPi * NextUnit();
    const float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {ring * std::cos(azimuth), ring * std::sin(azimuth), z};
}

Vector3 RandomGenerator::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 gives radius
    // 0.5.
    return direction * std::cbrt(NextUnit());
}

Vector2 RandomGenerator::insideUnitCircle() {
    const float angle = kTwoPi * NextUnit();
    // Area grows with the square of the radius; without the root, points would crowd the centre.
    const float radius = std::sqrt(NextUnit());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Quaternion RandomGenerator::rotation() {
    // Shoemake's subgroup method: uniform over the rotation group from three uniform draws.
    const float u1 = NextUnit();
    const float u2 = NextUnit();
    const float u3 = NextUnit();
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(kTwoPi * u2), a * std::cos(kTwoPi * u2),
                                  b * std::sin(kTwoPi * u3), b * std::cos(kTwoPi * u3)});
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin,
                                float saturationMax, float valueMin, float valueMax, float alphaMin,
                                float alphaMax) {
    // Each draw has its own statement because C++ leaves the evaluation order of function
    // arguments unspecified.
    const float hue = Mathf::Lerp(hueMin, hueMax, NextUnit());
    const float saturation = Mathf::Lerp(saturationMin, saturationMax, NextUnit());
    const float brightness = Mathf::Lerp(valueMin, valueMax, NextUnit());
    Color color = Color::HSVToRGB(hue, saturation, brightness, true);
    color.a = Mathf::Lerp(alphaMin, alphaMax, NextUnit());
    return color;
}

void RandomGenerator::ScriptNext(std::vector<float> draws) {
    for (const float draw : draws) {
        // NaN fails every comparison; a scripted draw must stay a valid fraction.
        script_.push_back(std::isnan(draw) ? 0.0f : Mathf::Clamp01(draw));
    }
}

void RandomGenerator::ClearScript() {
    script_.clear();
}

} // namespace engine
