/*
 * Scalar helpers behind the maths types: thin wrappers over the standard library, float-to-int
 * conversions, wrapping and angle steps, damping, powers of two and the sRGB curve. The angle
 * functions rest on Repeat through DeltaAngle, then reuse the plain scalar versions on an
 * unwrapped target. Their results are therefore not wrapped back into one turn. The only state
 * carried between calls is the velocity that the caller of SmoothDamp holds.
 */
#include "engine/math/mathf.h"

#include <cmath>

namespace engine::Mathf {

namespace {

// Casting an out-of-range float to int is undefined behaviour, so saturate first.
int ToIntSaturated(float f) {
    if (std::isnan(f)) {
        return 0;
    }
    // The bound is 2^31 because the largest int has no exact float; -2^31 does.
    if (f >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (f <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(f);
}

template <typename T, typename Pick>
T Reduce(std::initializer_list<T> values, Pick pick) {
    // The first element seeds the fold, so an empty list must leave before it is read.
    if (values.size() == 0) {
        return T{0};
    }
    T result = *values.begin();
    for (const T value : values) {
        result = pick(result, value);
    }
    return result;
}

} // namespace

float Min(std::initializer_list<float> values) {
    return Reduce(values, [](float a, float b) { return Min(a, b); });
}
int Min(std::initializer_list<int> values) {
    return Reduce(values, [](int a, int b) { return Min(a, b); });
}
float Max(std::initializer_list<float> values) {
    return Reduce(values, [](float a, float b) { return Max(a, b); });
}
int Max(std::initializer_list<int> values) {
    return Reduce(values, [](int a, int b) { return Max(a, b); });
}

float Sqrt(float f) {
    return std::sqrt(f);
}
float Pow(float f, float p) {
    return std::pow(f, p);
}
float Exp(float power) {
    return std::exp(power);
}
float Log(float f) {
    return std::log(f);
}
// Change of base: Log(8, 2) is 3. A base of 1 divides by 0.
float Log(float f, float base) {
    return std::log(f) / std::log(base);
}
float Log10(float f) {
    return std::log10(f);
}
float Sin(float radians) {
    return std::sin(radians);
}
float Cos(float radians) {
    return std::cos(radians);
}
float Tan(float radians) {
    return std::tan(radians);
}
float Asin(float f) {
    return std::asin(f);
}
float Acos(float f) {
    return std::acos(f);
}
float Atan(float f) {
    return std::atan(f);
}
float Atan2(float y, float x) {
    return std::atan2(y, x);
}
float Floor(float f) {
    return std::floor(f);
}
float Ceil(float f) {
    return std::ceil(f);
}

// nearbyint follows the current rounding mode, which the engine never changes from the default
// round-to-nearest-even.
float Round(float f) {
    return std::nearbyint(f);
}
int RoundToInt(float f) {
    return ToIntSaturated(std::nearbyint(f));
}
// Floor comes before the cast, which truncates toward zero: -1.5 gives -2, not -1.
int FloorToInt(float f) {
    return ToIntSaturated(std::floor(f));
}
int CeilToInt(float f) {
    return ToIntSaturated(std::ceil(f));
}

// Floor makes negative input wrap upward: -30 with length 360 gives 330. The clamp absorbs
// rounding error, but a tiny negative t can still come out as length itself.
float Repeat(float t, float length) {
    if (length == 0.0f) {
        return 0.0f;
    }
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// With length 3, t = 4 wraps to 4 within 6 and folds back to 2.
float PingPong(float t, float length) {
    const float wrapped = Repeat(t, length * 2.0f);
    return length - Abs(wrapped - length);
}

// From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
// Exactly half a turn stays +180.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself lets callers test for arrival with ==. A negative maxDelta never
    // passes this test, so the step below moves away.
    if (Abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    // Stepping from 350 toward 10 by 5 aims at 370 and gives 355.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    // A floor on smoothTime keeps omega finite when the caller passes 0.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap fit of exp(-x) that stays stable for large steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Capping the gap limits the speed: with maxSpeed 10 and smoothTime 0.5, a target 100 away is
    // treated as 5 away.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    // temp needs the old velocity, so it is computed before the next line overwrites it.
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    const float output = clampedTarget + (change + temp) * decay;
    // Landing past the real target would make the follower oscillate around it: stop there.
    if ((target - current > 0.0f) == (output > target)) {
        // Rising from 0 to 10 with output 10.2 ends here, as does falling from 10 to 0 with output
        // -0.1. Zero velocity makes the next call start from rest.
        currentVelocity = 0.0f;
        return target;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
    const float unwrappedTarget = current + DeltaAngle(current, target);
    return SmoothDamp(current, unwrappedTarget, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b) {
    // The fixed term matters for two zeros: the relative tolerance would be 0 and the strict <
    // would fail.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

int NextPowerOfTwo(int value) {
    if (value <= 0) {
        return 0;
    }
    constexpr int largest = 1 << 30;
    // Leaving here keeps the loop's shift from overflowing.
    if (value >= largest) {
        return largest;
    }
    int power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

int ClosestPowerOfTwo(int value) {
    const int next = NextPowerOfTwo(value);
    const int previous = next >> 1;
    // For 5 the neighbours are 4 and 8, so 4 wins; 6 is a tie and gives 8. For 1, previous is 0
    // and is ruled out.
    if (previous > 0 && value - previous < next - value) {
        return previous;
    }
    return next;
}

float GammaToLinearSpace(float value) {
    // The straight part near black also takes negative input, which pow could not.
    if (value <= 0.04045f) {
        return value / 12.92f;
    }
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) {
        return value * 12.92f;
    }
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

} // namespace engine::Mathf
