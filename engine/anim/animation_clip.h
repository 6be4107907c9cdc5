#pragma once
// Animation clips: keyframe curves bound to properties of an object tree, and events that call
// named operations when the clip's time passes them. A clip is an asset: the Animation and
// Animator components of any number of objects play the same clip, each binding its curves to
// its own children. Clip files are described in docs/animation.md.
//
// A curve is bound by
//   path      the child the property lives on, relative to the animated object: "" for the
//             object itself, "Arm/Hand" for a grandchild (names as Transform::Find takes them)
//   type      "Transform", "GameObject" or a registered component type name
//   property  Transform: localPosition.x/y/z, localEulerAngles.x/y/z, localRotation.x/y/z/w,
//             localScale.x/y/z; GameObject: active; a component: the name of a reflected
//             field, a float, double, int or bool, or one axis of a vector or colour field
//             ("offset.y", "tint.a").

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/message.h"
#include "engine/core/types.h"

namespace engine {

class GameObject;

// Calls the operation `functionName` on every component of the animated object that has one,
// when the clip's time passes `time`. A receiver whose operation takes a number or text gets
// the parameter of that kind (float, int, string; a bool takes intParameter != 0).
struct AnimationEvent {
    float time = 0; // seconds into the clip
    std::string functionName;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
    // RequireReceiver: an event nobody receives gives a log line (once per animated
    // component and operation name).
    SendMessageOptions messageOptions = SendMessageOptions::RequireReceiver;
};

struct CurveBinding {
    std::string path;
    std::string type;
    std::string propertyName;
};

class AnimationClip final : public Object {
    TESSERA_TYPE(AnimationClip, Object)
public:
    AnimationClip() = default;
    // A new, empty clip asset of the current context.
    static AnimationClip* Create(std::string name = {});

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Seconds: the explicit length when one was set, else the time of the last key of any
    // curve (0 for a clip without curves).
    float length() const;
    // 0 goes back to the length the curves give.
    void SetLength(float seconds);
    float frameRate() const { return frameRate_; } // samples per second, informative
    void SetFrameRate(float rate);
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    // Loop and PingPong clips loop; an Animator state loops when its clip does.
    bool isLooping() const {
        return wrapMode_ == WrapMode::Loop || wrapMode_ == WrapMode::PingPong;
    }
    bool empty() const { return curves_.empty(); }

    // Adds, or replaces, the curve of one property. False, with a log line, when the type or
    // the property is not one a clip can animate (see the top of this file).
    bool SetCurve(std::string_view relativePath, std::string_view type,
                  std::string_view propertyName, AnimationCurve curve);
    void ClearCurves();

    // Keeps the events sorted by time (equal times in the order added).
    void AddEvent(const AnimationEvent& event);
    void SetEvents(std::vector<AnimationEvent> events);
    // Valid until the events change.
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Poses `root` and its children as the clip has them at `time` (seconds, wrapped by the
    // clip's wrap mode). Fires no events.
    void SampleAnimation(GameObject& root, float time) const;

    // --- engine use: the animation components read the curves through these ---
    struct Curve {
        CurveBinding binding;
        AnimationCurve curve;
        std::string key; // what identifies the animated property (path, type, property)
    };
    // Valid until the curves change.
    const std::vector<Curve>& curves() const { return curves_; }
    // Bumped on every change of the curves, so bindings made from them know to redo.
    unsigned curveVersion() const { return curveVersion_; }

private:
    std::string name_;
    std::vector<Curve> curves_;
    std::vector<AnimationEvent> events_;
    float explicitLength_ = 0;
    float frameRate_ = 60;
    WrapMode wrapMode_ = WrapMode::Default;
    unsigned curveVersion_ = 0;
};

} // namespace engine
