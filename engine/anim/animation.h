#pragma once
// Clip animation: a component that plays named clips on its object and children, each through
// an AnimationState, and blends the states that are fading.
//
// Every frame, after every behaviour's Update and on the scaled clock, the enabled states
// advance by deltaTime x speed, fades move on, the weighted states are sampled and written to
// the animated properties (before any LateUpdate), and then the events whose times were passed
// are sent to the object's components. A state ends by its wrap mode:
//   Once (Clamp, Default)  stops at the end of the clip, after showing its last frame, and rewinds
//   Loop, PingPong         runs until stopped; time() keeps growing past the length
//   ClampForever           holds the last frame and keeps playing
//
//     Animation* animation = gun->GetComponent<Animation>();
//     animation->CrossFade("Reload", 0.2f);
//     animation->PlayQueued("Idle");

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

namespace anim_internal {
struct AnimationSystem;
struct PoseCore;
} // namespace anim_internal

TESSERA_ENUM(PlayMode, int, StopSameLayer = 0, StopAll = 4)
TESSERA_ENUM(QueueMode, int, CompleteOthers = 0, PlayNow = 2)

// One clip of an Animation, with its playback settings. Owned by its Animation: the pointer is
// valid until the clip is removed or the component destroyed.
class AnimationState {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    AnimationClip* clip() const { return clip_.get(); }

    // A playing state advances and takes part in the pose.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Blend weight, 0 to 1; Play sets 1, CrossFade and Blend fade it.
    float weight() const { return weight_; }
    void SetWeight(float weight);
    // Default takes the Animation's, and then the clip's.
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    // Seconds played, growing past the length for looping states. Setting it jumps there
    // without firing the events in between.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    // time / length (0 for a clip of no length).
    float normalizedTime() const;
    void SetNormalizedTime(float normalized);
    // Playback rate: 1 is as authored, negative plays backwards.
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    float length() const { return clip_ ? clip_->length() : 0; }
    // States blend by layer: higher layers take their weight first.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

private:
    friend class Animation;

    std::string name_;
    Ref<AnimationClip> clip_;
    bool enabled_ = false;
    float weight_ = 0;
    WrapMode wrapMode_ = WrapMode::Default;
    double time_ = 0;
    float speed_ = 1;
    int layer_ = 0;
    // Fading toward fadeTarget_ at fadeRate_ weight per second; the state stops when it
    // reaches 0 with stopAtZero_.
    bool fading_ = false;
    float fadeTarget_ = 0;
    float fadeRate_ = 0;
    bool stopAtZero_ = false;
    // It starts where it stands: events exactly at its time fire on the next step.
    bool fresh_ = true;
    // A PlayQueued copy: waiting_ until the others are done, removed when it stops.
    bool queued_ = false;
    bool waiting_ = false;
    PlayMode queueScope_ = PlayMode::StopSameLayer;
    std::string original_; // the state a queued copy was made from
};

class Animation final : public Behaviour {
    TESSERA_TYPE(Animation, Behaviour)
public:
    Animation();
    ~Animation() override;

    // --- settings (reflected) ---
    // The default clip: what Play() plays and playAutomatically starts.
    AnimationClip* clip() const { return clip_.get(); }
    void SetClip(AnimationClip* clip);
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
    // Given to every state whose clip says Default.
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode);

    // --- states ---
    // The state of that name, or nullptr. Valid as AnimationState says.
    AnimationState* operator[](std::string_view name);
    AnimationState* GetState(std::string_view name) { return (*this)[name]; }
    // Every state, queued copies included, in the order they were added.
    std::vector<AnimationState*> states();
    // Adds a state named `name` playing clip; an existing state of that name is replaced.
    void AddClip(AnimationClip* clip, std::string name);
    void RemoveClip(std::string_view name);
    // Removes every state that plays clip.
    void RemoveClip(const AnimationClip* clip);
    int GetClipCount() const;

    // --- playback ---
    // Plays the state at once, with full weight, stopping the others of its layer (or all).
    // Playing a state that already plays does not rewind it. False, with a log line, when
    // there is no such state.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the state in over fadeLength seconds and the others of its layer (or all) out;
    // they stop when faded out.
    void CrossFade(std::string_view name, float fadeLength = 0.3f,
                   PlayMode mode = PlayMode::StopSameLayer);
    // Fades the state toward targetWeight, leaving the others alone.
    void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    // Plays a copy of the state once the others of its layer (or all) have stopped
    // (CompleteOthers), or at once, as Play does (PlayNow): a copy can restart a clip that is
    // still playing. The copy goes away when it stops. nullptr when there is no such state.
    AnimationState* PlayQueued(std::string_view name, QueueMode queue = QueueMode::CompleteOthers,
                               PlayMode mode = PlayMode::StopSameLayer);
    void Rewind();
    void Rewind(std::string_view name);
    // Stops and rewinds; also the queued copies of that state.
    void Stop();
    void Stop(std::string_view name);
    // The state (or a queued copy of it) plays.
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // Writes the pose of the enabled states at their current times now, without advancing
    // them or firing events.
    void Sample();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct anim_internal::AnimationSystem;

    void EnsureStates();
    AnimationState* Find(std::string_view name) const;
    AnimationState* FindOrLog(std::string_view name);
    AnimationState& MakeState(AnimationClip& clip, std::string name);
    void StopState(AnimationState& state);
    void StartWaitingCopies();
    bool Covers(PlayMode mode, const AnimationState& a, const AnimationState& b) const;
    WrapMode WrapOf(const AnimationState& state) const;
    // One frame: advance, fade, pose, then events.
    void Tick(float deltaTime);
    void WritePose();

    // Reflected: the scene file form.
    Ref<AnimationClip> clip_;
    std::vector<Ref<AnimationClip>> clips_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;

    bool statesBuilt_ = false;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::unique_ptr<anim_internal::PoseCore> core_;
};

} // namespace engine
