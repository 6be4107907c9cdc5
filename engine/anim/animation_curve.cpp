/*
 * Stores keyframes in time order and evaluates, edits and serializes the curve through them. Sort
 * keeps the times strictly increasing, which Evaluate needs for its binary search and for dividing
 * by the gap between two keys, so the paths that add keys go through it. Evaluate wraps the time
 * into the key range, finds the segment around it and blends the two keys with their tangents.
 * Reading from JSON builds a separate curve with AddKey and replaces the target only when the
 * whole input was good.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/json.h"
#include "engine/math/mathf.h"

namespace engine {

void Keyframe::Reflect(TypeBuilder<Keyframe>& t) {
    t.Field("time", &Keyframe::time);
    t.Field("value", &Keyframe::value);
    t.Field("inTangent", &Keyframe::inTangent);
    t.Field("outTangent", &Keyframe::outTangent);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would divide by zero below, so one key with the start value stands for the line.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // With both inner tangents equal to the slope, the Hermite segment is a straight line: (0, 0)
    // to (2, 10) gives a slope of 5 and a value of 5 at time 1.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // Keys made from two numbers have zero tangents, which gives the ease: from 0 to 1, a quarter
    // of the way in time is only 0.156 of the way in value.
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

void AnimationCurve::Sort() {
    // The stable sort keeps keys of equal time in the order given, so unique, which keeps the
    // first of a run, drops the later ones.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_.erase(std::unique(keys_.begin(), keys_.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                keys_.end());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

const Keyframe& AnimationCurve::operator[](int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const Keyframe kNone;
    if (index < 0 || index >= length()) {
        LogWarning("AnimationCurve: key index " + std::to_string(index) + " out of range");
        return kNone;
    }
    return keys_[static_cast<std::size_t>(index)];
}

float AnimationCurve::WrapTime(float time) const {
    const float start = startTime();
    const float span = endTime() - start;
    const WrapMode mode = time < start ? preWrapMode_ : postWrapMode_;
    if (span <= 0) {
        return start;
    }
    switch (mode) {
    case WrapMode::Loop:
        // With keys from 1 to 3, time 4.5 is 3.5 past the start: Loop gives 2.5, PingPong is on
        // its way back and gives 1.5. Loop at exactly 3 gives the start again.
        return start + Mathf::Repeat(time - start, span);
    case WrapMode::PingPong:
        return start + Mathf::PingPong(time - start, span);
    default:
        return Mathf::Clamp(time, start, endTime());
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    // Infinity takes the last key's value; minus infinity and NaN fail the comparison and take the
    // first key's.
    if (keys_.size() == 1 || !std::isfinite(time)) {
        return time > endTime() ? keys_.back().value : keys_.front().value;
    }
    const float t = WrapTime(time);
    // The first key after t; t sits in the segment that ends there.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float value, const Keyframe& k) { return value < k.time; });
    if (after == keys_.begin()) {
        return keys_.front().value;
    }
    // The time of the last key itself lands here, since no key comes after it.
    if (after == keys_.end()) {
        return keys_.back().value;
    }
    const Keyframe& a = *(after - 1);
    const Keyframe& b = *after;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) {
        return a.value; // a stepped segment
    }
    // Tangents are slopes per second, while s runs from 0 to 1 over the segment, so they are
    // scaled by dt. Halfway, the weights are 0.5 for both values, and 0.125 and -0.125 for the
    // tangents.
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Checked before the push, because Sort would drop the duplicate without telling the caller.
    for (const Keyframe& k : keys_) {
        if (k.time == key.time) {
            return -1;
        }
    }
    keys_.push_back(key);
    Sort();
    for (int i = 0; i < length(); ++i) {
        if (keys_[static_cast<std::size_t>(i)].time == key.time) {
            return i;
        }
    }
    return -1;
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe(time, value));
    // Smooths the new key alone; the neighbours keep the tangents they had.
    if (index >= 0) {
        SmoothTangents(index, 0);
    }
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) {
        LogWarning("AnimationCurve: cannot move key " + std::to_string(index) + " of " +
                   std::to_string(length()));
        return -1;
    }
    // Taken out first, so the key's own time does not count as occupied, and copied so that it can
    // be put back when the new time is taken.
    const Keyframe old = keys_[static_cast<std::size_t>(index)];
    keys_.erase(keys_.begin() + index);
    const int moved = AddKey(key);
    if (moved < 0) {
        LogWarning("AnimationCurve: a key at time " + std::to_string(key.time) + " exists already");
        AddKey(old);
    }
    return moved;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        LogWarning("AnimationCurve: cannot remove key " + std::to_string(index) + " of " +
                   std::to_string(length()));
        return;
    }
    keys_.erase(keys_.begin() + index);
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& curve, RefWriter& writer) {
    Json keys = Json::array();
    for (const Keyframe& k : curve.keys()) {
        keys.push_back({FieldCodec<float>::Write(k.time, writer),
                        FieldCodec<float>::Write(k.value, writer),
                        FieldCodec<float>::Write(k.inTangent, writer),
                        FieldCodec<float>::Write(k.outTangent, writer)});
    }
    return {{"keys", keys},
            {"preWrapMode", EnumName(curve.preWrapMode())},
            {"postWrapMode", EnumName(curve.postWrapMode())}};
}

bool FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& curve, RefReader& reader,
                                      std::string& error) {
    const Json* keys = j.is_array() ? &j : nullptr;
    if (j.is_object() && j.contains("keys")) {
        keys = &j["keys"];
    }
    if (!keys || !keys->is_array()) {
        error = "expected a curve ({\"keys\": [[time, value], ...]} or a list of keys), got " +
                JsonExcerpt(j);
        return false;
    }
    AnimationCurve read;
    std::vector<float> smoothAt; // times of the keys given without tangents
    for (const Json& key : *keys) {
        float numbers[4] = {0, 0, 0, 0};
        // A badly shaped key skips the number loop and is reported after it.
        const bool shaped = key.is_array() && (key.size() == 2 || key.size() == 4);
        for (std::size_t i = 0; shaped && i < key.size(); ++i) {
            if (!FieldCodec<float>::Read(key[i], numbers[i], reader, error)) {
                return false;
            }
        }
        if (!shaped) {
            error = "a key is [time, value] or [time, value, inTangent, outTangent], got " +
                    JsonExcerpt(key);
            return false;
        }
        const int index = read.AddKey(Keyframe(numbers[0], numbers[1], numbers[2], numbers[3]));
        if (index < 0) {
            error = "two keys at time " + JsonExcerpt(key[0]);
            return false;
        }
        if (key.size() == 2) {
            // Remembered by time, not index, since a later key in the list may sort in front and
            // shift the indexes.
            smoothAt.push_back(numbers[0]);
        }
    }
    // Smoothing looks at the neighbours, so it waits until every key is in.
    for (int i = 0; i < read.length(); ++i) {
        if (std::find(smoothAt.begin(), smoothAt.end(), read[i].time) != smoothAt.end()) {
            read.SmoothTangents(i, 0);
        }
    }
    // A mode that is absent, or a bare list of keys, gives ClampForever, as a new curve has.
    WrapMode pre = WrapMode::ClampForever;
    WrapMode post = WrapMode::ClampForever;
    if (j.is_object()) {
        if (j.contains("preWrapMode") &&
            !FieldCodec<WrapMode>::Read(j["preWrapMode"], pre, reader, error)) {
            return false;
        }
        if (j.contains("postWrapMode") &&
            !FieldCodec<WrapMode>::Read(j["postWrapMode"], post, reader, error)) {
            return false;
        }
    }
    read.SetPreWrapMode(pre);
    read.SetPostWrapMode(post);
    curve = std::move(read);
    return true;
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length()) {
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    float slope = 0;
    if (keys_.size() > 1) {
        // An end key stands in for its missing neighbour, which gives a one-sided slope. For keys
        // (0, 0), (1, 2), (3, 3) the slopes are 2, 1 and 0.5.
        const Keyframe& before = keys_[i == 0 ? 0 : i - 1];
        const Keyframe& after = keys_[i + 1 == keys_.size() ? i : i + 1];
        if (after.time > before.time) {
            slope = (after.value - before.value) / (after.time - before.time);
        }
    }
    const float tangent = slope * (1 - Mathf::Clamp01(weight));
    keys_[i].inTangent = tangent;
    keys_[i].outTangent = tangent;
}

} // namespace engine
