#pragma once
// Keyframe curves: the values a clip gives one property over time.
//
// Between two keys a curve is a cubic Hermite segment built from the keys' values and their
// tangents (slopes in value per second): the left key's outTangent and the right key's
// inTangent. An infinite tangent on either side makes the segment a step that holds the left
// key's value. Before the first key and after the last the curve follows its wrap modes.

#include <initializer_list>
#include <vector>

#include "engine/core/types.h"

namespace engine {

// How time outside a clip or curve maps into it. Once and Clamp are the same mode; Default
// defers to the owner (a state to its clip, a clip to Once).
TESSERA_ENUM(WrapMode, int, Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4,
             ClampForever = 8)

struct Keyframe {
    float time = 0; // seconds
    float value = 0;
    float inTangent = 0;  // slope arriving at the key, value per second
    float outTangent = 0; // slope leaving the key, value per second

    Keyframe() = default;
    Keyframe(float timeValue, float valueValue) : time(timeValue), value(valueValue) {}
    Keyframe(float timeValue, float valueValue, float in, float out)
        : time(timeValue), value(valueValue), inTangent(in), outTangent(out) {}

    static void Reflect(TypeBuilder<Keyframe>& t);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (a later key at the same time is dropped).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between the two points (a constant when the times are equal).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends: eases out of the start and into the end.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    // Adds a key and returns its index, or -1 when a key at that time exists already. The
    // two-number form gives the key smooth tangents from its neighbours.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces the key at index (which may move it in the order); returns its new index, or
    // -1, with a log line, for a bad index or a time another key holds.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Sets both tangents of the key to the slope through its neighbours (weight 0), or
    // bends them toward flat (weight 1 gives flat tangents).
    void SmoothTangents(int index, float weight);

    int length() const { return static_cast<int>(keys_.size()); }
    // Valid until the curve changes.
    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    const Keyframe& operator[](int index) const; // a zero key, with a log line, when out of range

    WrapMode preWrapMode() const { return preWrapMode_; }
    void SetPreWrapMode(WrapMode mode) { preWrapMode_ = mode; }
    WrapMode postWrapMode() const { return postWrapMode_; }
    void SetPostWrapMode(WrapMode mode) { postWrapMode_ = mode; }

    // Time of the first and last key; 0 without keys.
    float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    float WrapTime(float time) const;
    void Sort();

    std::vector<Keyframe> keys_;
    WrapMode preWrapMode_ = WrapMode::ClampForever;
    WrapMode postWrapMode_ = WrapMode::ClampForever;
};

// A curve as a reflected field of a component, written
//   {"keys": [[time, value, inTangent, outTangent], ...], "preWrapMode": "Loop",
//    "postWrapMode": "ClampForever"}
// and read from that form or from a bare list of keys; a key of two numbers gets smooth
// tangents.
template <>
struct FieldCodec<AnimationCurve> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string TypeName() { return "AnimationCurve"; }
    static Json Write(const AnimationCurve& curve, RefWriter& writer);
    static bool Read(const Json& j, AnimationCurve& curve, RefReader& reader, std::string& error);
    static bool Copy(AnimationCurve& to, const AnimationCurve& from, const CloneMap&) {
        to = from;
        return true;
    }
};

} // namespace engine
