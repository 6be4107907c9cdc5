#pragma once
// Random ranges that tuning data carries: a float interval, a set of candidate floats and an
// integer interval. Plain values, copied freely; their fields are reflected so that scene data
// and templates can set them.

#include <span>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace game {

// A float interval; Get picks uniformly with both bounds included.
class FloatRange {
public:
    FloatRange() = default;
    FloatRange(float minValue, float maxValue) : min(minValue), max(maxValue) {}

    void Set(float newMin, float newMax) {
        min = newMin;
        max = newMax;
    }
    float Get() const;

    float Min() const { return min; }
    float Max() const { return max; }
    void SetMin(float value) { min = value; }
    void SetMax(float value) { max = value; }

    // Exact comparison of both bounds.
    friend bool operator==(const FloatRange&, const FloatRange&) = default;
    // "[FloatRange: Min=1, Max=2.5]"
    std::string ToString() const;

    static void Reflect(engine::TypeBuilder<FloatRange>& t);

private:
    float min = 0;
    float max = 0;
};

// A set of candidate values; Get picks one of them uniformly.
class FloatGroupRange {
public:
    FloatGroupRange() = default;
    // Keeps its own copy of the values.
    explicit FloatGroupRange(std::span<const float> values) : value(values.begin(), values.end()) {}

    bool Empty() const { return value.empty(); }
    // Needs at least one value; an empty set logs an error and gives 0.
    float Get() const;

    // Element-wise; two empty sets are equal, an empty and a filled one are not.
    friend bool operator==(const FloatGroupRange& a, const FloatGroupRange& b) {
        return a.value == b.value;
    }
    // "FloatGroupRange with values: 1, 2" or "FloatGroupRange with no values"
    std::string ToString() const;

    static void Reflect(engine::TypeBuilder<FloatGroupRange>& t);

    std::vector<float> value; // the candidates
};

// An integer interval; Get picks from min included to max excluded (min when they are equal).
class IntRange {
public:
    IntRange() = default;
    IntRange(int minValue, int maxValue) : min(minValue), max(maxValue) {}

    void Set(int newMin, int newMax) {
        min = newMin;
        max = newMax;
    }
    int Get() const;

    int Min() const { return min; }
    int Max() const { return max; }
    void SetMin(int value) { min = value; }
    void SetMax(int value) { max = value; }

    friend bool operator==(const IntRange&, const IntRange&) = default;
    // "[IntRange: Min=1, Max=4]"
    std::string ToString() const;

    static void Reflect(engine::TypeBuilder<IntRange>& t);

private:
    int min = 0;
    int max = 0;
};

} // namespace game
