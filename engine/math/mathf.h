#pragma once

// Scalar maths with the engine's conventions: angles in degrees unless a name says otherwise,
// interpolation clamped unless it says Unclamped, rounding half to even.

#include <initializer_list>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive (denormal) float, not the machine epsilon.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

constexpr float Abs(float f) {
    return f < 0.0f ? -f : f;
}
constexpr int Abs(int value) {
    return value < 0 ? -value : value;
}
constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
constexpr int Min(int a, int b) {
    return a < b ? a : b;
}
constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
constexpr int Max(int a, int b) {
    return a > b ? a : b;
}
// An empty list gives 0.
float Min(std::initializer_list<float> values);
int Min(std::initializer_list<int> values);
float Max(std::initializer_list<float> values);
int Max(std::initializer_list<int> values);

// Returns 1 for 0 (and for +0 and -0 alike).
constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
// 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
// Hermite ease between from and to; t is clamped.
constexpr float SmoothStep(float from, float to, float t) {
    const float s = Clamp01(t);
    const float eased = s * s * (3.0f - 2.0f * s);
    return to * eased + from * (1.0f - eased);
}

float Sqrt(float f);
float Pow(float f, float p);
float Exp(float power);
float Log(float f);
float Log(float f, float base);
float Log10(float f);
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float f);
float Acos(float f);
float Atan(float f);
float Atan2(float y, float x);
float Floor(float f);
float Ceil(float f);

// Half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
float Round(float f);
// The integer forms saturate at the int range; NaN gives 0.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

// Wraps t into [0, length); a length of 0 gives 0.
float Repeat(float t, float length);
// Bounces t between 0 and length.
float PingPong(float t, float length);
// The shortest signed difference target - current, in [-180, 180].
float DeltaAngle(float current, float target);
// Interpolates along the shorter way round; t is clamped.
float LerpAngle(float a, float b, float t);
// Steps by at most maxDelta without passing target; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped approach toward target (Game Programming Gems 4, 1.10). currentVelocity is
// kept by the caller between calls; smoothTime is roughly the time to reach target; maxSpeed
// may be Infinity. Never overshoots target. A deltaTime of 0 or less changes nothing.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
// As SmoothDamp, for angles in degrees, along the shorter way round.
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime);

// Equal within max(1e-6 * max(|a|, |b|), Epsilon * 8).
bool Approximately(float a, float b);

// 0 and negative values are not powers of two.
constexpr bool IsPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}
// The smallest power of two >= value; 0 for values <= 0, saturating at 2^30.
int NextPowerOfTwo(int value);
// The nearer of the two powers of two around value; a tie goes to the larger.
int ClosestPowerOfTwo(int value);

// sRGB transfer functions on one channel.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

} // namespace engine::Mathf
