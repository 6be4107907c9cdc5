/*
 * Edits a clip's curves and events, and poses an object tree from it without a playing component.
 * SetCurve turns a binding into a key and keeps one curve per key, and each change of the curves
 * bumps the version that bindings compare. SampleAnimation binds the tree, reads its present
 * values as the base, mixes the clip in as a single layer of full weight and writes the result
 * back.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

TESSERA_REFLECT(AnimationClip) {
    t.Field("frameRate", &AnimationClip::frameRate_);
    t.Field("wrapMode", &AnimationClip::wrapMode_);
}

AnimationClip* AnimationClip::Create(std::string name) {
    AnimationClip* clip = Context::Current().CreateAsset<AnimationClip>();
    clip->SetName(std::move(name));
    return clip;
}

float AnimationClip::length() const {
    if (explicitLength_ > 0) {
        return explicitLength_;
    }
    // Starting from 0 keeps the length from going negative when the last keys lie before time 0.
    float end = 0;
    for (const Curve& curve : curves_) {
        end = std::max(end, curve.curve.endTime());
    }
    return end;
}

void AnimationClip::SetLength(float seconds) {
    explicitLength_ = seconds > 0 ? seconds : 0;
}

void AnimationClip::SetFrameRate(float rate) {
    // Written as a negated test so that NaN is refused too.
    if (!(rate > 0)) {
        LogWarning("clip '" + name_ + "': frame rate must be above 0, keeping " +
                   std::to_string(frameRate_));
        return;
    }
    frameRate_ = rate;
}

bool AnimationClip::SetCurve(std::string_view relativePath, std::string_view type,
                             std::string_view propertyName, AnimationCurve curve) {
    Curve added;
    added.binding = {std::string(relativePath), std::string(type), std::string(propertyName)};
    anim_internal::PropertyAddress address;
    std::string error;
    if (!anim_internal::ParseBinding(added.binding, address, added.key, error)) {
        LogWarning("clip '" + name_ + "': " + error);
        return false;
    }
    added.curve = std::move(curve);
    // Bumped only once the binding has parsed: a refused curve leaves the clip and its version as
    // they were.
    ++curveVersion_;
    for (Curve& existing : curves_) {
        if (existing.key == added.key) {
            existing = std::move(added);
            return true;
        }
    }
    curves_.push_back(std::move(added));
    return true;
}

void AnimationClip::ClearCurves() {
    curves_.clear();
    ++curveVersion_;
}

void AnimationClip::AddEvent(const AnimationEvent& event) {
    // upper_bound finds the place after events of equal time, so the new one fires after those
    // already there.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float time, const AnimationEvent& e) { return time < e.time; });
    events_.insert(at, event);
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    events_ = std::move(events);
    std::stable_sort(
        events_.begin(), events_.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    anim_internal::PoseBinding binding;
    const std::vector<int>& targets = binding.Bind(root, *this);
    std::vector<float> base(static_cast<std::size_t>(binding.size()));
    for (int i = 0; i < binding.size(); ++i) {
        base[static_cast<std::size_t>(i)] = binding.Read(i);
    }
    anim_internal::PoseMixer mixer;
    mixer.Begin(binding, std::move(base));
    mixer.BeginLayer();
    // A clip left on Default samples as Once here, as there is no Animation to ask.
    const WrapMode mode = anim_internal::ResolveWrap(wrapMode_, WrapMode::Once);
    mixer.Add(*this, targets, anim_internal::SampleTime(time, length(), mode), 1);
    mixer.EndLayer(1, false);
    mixer.Apply(binding, false);
}

} // namespace engine
