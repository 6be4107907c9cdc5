/*
 * Plays named clips on an object tree: each state holds a clip, a time, a weight and a layer, and
 * several may run at once. Play, CrossFade, Blend and PlayQueued just change those fields. The
 * pose moves when Tick advances fades and times, collects the events passed and has WritePose mix
 * the enabled states layer by layer. States are built on first need by EnsureStates, and until
 * then a lookup by name finds nothing.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <map>

#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"

namespace engine {

TESSERA_REFLECT(Animation) {
    t.Field("clip", &Animation::clip_);
    t.Field("clips", &Animation::clips_);
    t.Field("playAutomatically", &Animation::playAutomatically_);
    t.Field("wrapMode", &Animation::wrapMode_);
}

// ---------------------------------------------------------------------------------------------
// AnimationState

void AnimationState::SetEnabled(bool enabled) {
    // Only the step from off to on marks the state fresh, which lets an event exactly at its
    // current time fire on the next Tick. Turning it off keeps time and weight, so enabling it
    // again resumes; StopState is what rewinds.
    if (enabled && !enabled_) {
        fresh_ = true;
    }
    enabled_ = enabled;
}

void AnimationState::SetWeight(float weight) {
    // Ends a running fade, which would otherwise overwrite the weight on the next Tick. Weights
    // above 1 are kept, as the mixer normalises a layer's sum.
    weight_ = Mathf::Max(0.0f, weight);
    fading_ = false;
}

// Jumps without passing the events in between: the next Tick measures from the new time, and
// fresh_ makes an event exactly there count.
void AnimationState::SetTime(float seconds) {
    time_ = seconds;
    fresh_ = true;
}

// Not wrapped to 0..1: a looping clip of 2 seconds at time 5 gives 2.5.
float AnimationState::normalizedTime() const {
    const float l = length();
    return l > 0 ? static_cast<float>(time_ / l) : 0.0f;
}

void AnimationState::SetNormalizedTime(float normalized) {
    SetTime(normalized * length());
}

// ---------------------------------------------------------------------------------------------
// Animation: states

Animation::Animation() : core_(std::make_unique<anim_internal::PoseCore>()) {}

Animation::~Animation() = default;

void Animation::EnsureStates() {
    if (statesBuilt_) {
        return;
    }
    statesBuilt_ = true;
    // The first clip of a name gets the state; a later one with the same name, the default clip
    // included, gets none.
    for (const Ref<AnimationClip>& listed : clips_) {
        if (listed && !Find(listed->name())) {
            MakeState(*listed, listed->name());
        }
    }
    if (clip_ && !Find(clip_->name())) {
        MakeState(*clip_, clip_->name());
    }
}

// States live behind unique_ptr, so pointers and references to them stay good when the vector
// grows and end only when the state is erased.
AnimationState& Animation::MakeState(AnimationClip& clip, std::string name) {
    auto state = std::make_unique<AnimationState>();
    state->name_ = std::move(name);
    state->clip_ = &clip;
    // A clip's own wrap mode wins over the component's here; a later SetWrapMode overrides both.
    state->wrapMode_ = clip.wrapMode() != WrapMode::Default ? clip.wrapMode() : wrapMode_;
    states_.push_back(std::move(state));
    return *states_.back();
}

AnimationState* Animation::Find(std::string_view name) const {
    for (const auto& state : states_) {
        if (state->name_ == name) {
            return state.get();
        }
    }
    return nullptr;
}

AnimationState* Animation::FindOrLog(std::string_view name) {
    EnsureStates();
    AnimationState* state = Find(name);
    if (!state) {
        LogWarning("Animation: no state '" + std::string(name) + "' on '" + gameObject()->name() +
                       "'",
                   gameObject()->name());
    }
    return state;
}

AnimationState* Animation::operator[](std::string_view name) {
    EnsureStates();
    return Find(name);
}

std::vector<AnimationState*> Animation::states() {
    EnsureStates();
    std::vector<AnimationState*> all;
    for (const auto& state : states_) {
        all.push_back(state.get());
    }
    return all;
}

void Animation::SetClip(AnimationClip* clip) {
    clip_ = clip;
    // Before the states are built nothing is needed, as EnsureStates picks up clip_ itself.
    if (statesBuilt_ && clip && !Find(clip->name())) {
        MakeState(*clip, clip->name());
    }
}

void Animation::SetWrapMode(WrapMode mode) {
    wrapMode_ = mode;
    // As in the familiar engine: the component's mode is handed to every state.
    for (const auto& state : states_) {
        state->wrapMode_ = mode;
    }
}

void Animation::AddClip(AnimationClip* clip, std::string name) {
    if (!clip) {
        LogWarning("Animation: AddClip of no clip as '" + name + "'", gameObject()->name());
        return;
    }
    EnsureStates();
    if (std::find(clips_.begin(), clips_.end(), Ref<AnimationClip>(clip)) == clips_.end()) {
        clips_.emplace_back(clip);
    }
    // An existing state takes the new clip in place and keeps its time, weight and wrap mode. A
    // queued clone of that name is left alone and a state is made beside it.
    if (AnimationState* existing = Find(name); existing && !existing->queued_) {
        existing->clip_ = clip;
        return;
    }
    MakeState(*clip, std::move(name));
}

void Animation::RemoveClip(std::string_view name) {
    EnsureStates();
    // Queued clones go with the state they were copied from.
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) {
        return s->name_ == name || (s->queued_ && s->original_ == name);
    });
    // A listed clip stays while another state still uses it, so removing one of two names for a
    // clip keeps the clip.
    std::erase_if(clips_, [&](const Ref<AnimationClip>& c) {
        return !c || std::none_of(states_.begin(), states_.end(),
                                  [&](const auto& s) { return s->clip_ == c; });
    });
}

void Animation::RemoveClip(const AnimationClip* clip) {
    EnsureStates();
    std::erase_if(states_,
                  [&](const std::unique_ptr<AnimationState>& s) { return s->clip_.get() == clip; });
    std::erase_if(clips_, [&](const Ref<AnimationClip>& c) { return !c || c.get() == clip; });
}

int Animation::GetClipCount() const {
    return static_cast<int>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->queued_; }));
}

// ---------------------------------------------------------------------------------------------
// Animation: playback

bool Animation::Covers(PlayMode mode, const AnimationState& a, const AnimationState& b) const {
    return mode == PlayMode::StopAll || a.layer_ == b.layer_;
}

WrapMode Animation::WrapOf(const AnimationState& state) const {
    return anim_internal::ResolveWrap(state.wrapMode_, WrapMode::Once);
}

// The weight is left as it was; Play, CrossFade and Blend set it anew when they start a stopped
// state. Clearing waiting_ lets Tick drop a queued clone stopped here.
void Animation::StopState(AnimationState& state) {
    state.enabled_ = false;
    state.time_ = 0;
    state.fading_ = false;
    state.fresh_ = true;
    state.waiting_ = false;
}

bool Animation::Play(PlayMode mode) {
    if (!clip_) {
        LogWarning("Animation: Play without a default clip on '" + gameObject()->name() + "'",
                   gameObject()->name());
        return false;
    }
    // Goes by name, so when two clips share one, the state made first plays, whichever clip it
    // holds.
    return Play(clip_->name(), mode);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
    AnimationState* state = FindOrLog(name);
    if (!state) {
        return false;
    }
    for (const auto& other : states_) {
        if (other.get() != state && other->enabled_ && Covers(mode, *state, *other)) {
            StopState(*other);
        }
    }
    // A state already playing keeps its time, so calling Play every frame does not restart it;
    // Stop or Rewind does.
    if (!state->enabled_) {
        state->enabled_ = true;
        state->fresh_ = true;
    }
    state->weight_ = 1;
    state->fading_ = false;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    // Written as a negation so that NaN also takes the immediate path instead of reaching the
    // division.
    if (!(fadeLength > 0)) {
        Play(name, mode);
        return;
    }
    AnimationState* state = FindOrLog(name);
    if (!state) {
        return;
    }
    if (!state->enabled_) {
        state->enabled_ = true;
        state->fresh_ = true;
        state->weight_ = 0;
    }
    state->fading_ = state->weight_ != 1;
    state->fadeTarget_ = 1;
    // Rates are weight per second, so the fades end together: with fadeLength 0.5 a state at 0.25
    // rises at 1.5 per second and one at 1 falls at 2, both done after 0.5 seconds.
    state->fadeRate_ = Mathf::Abs(1 - state->weight_) / fadeLength;
    state->stopAtZero_ = false;
    for (const auto& other : states_) {
        if (other.get() == state || !other->enabled_ || !Covers(mode, *state, *other)) {
            continue;
        }
        if (other->weight_ <= 0) {
            StopState(*other);
            continue;
        }
        other->fading_ = true;
        other->fadeTarget_ = 0;
        other->fadeRate_ = other->weight_ / fadeLength;
        // Once the weight reaches 0 Tick stops and rewinds the state, so it no longer holds back
        // queued copies.
        other->stopAtZero_ = true;
    }
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* state = FindOrLog(name);
    if (!state) {
        return;
    }
    if (!state->enabled_) {
        state->enabled_ = true;
        state->fresh_ = true;
        state->weight_ = 0;
    }
    targetWeight = Mathf::Max(0.0f, targetWeight);
    // Unlike a state faded out by CrossFade, one blended down to 0 stays enabled and its time goes
    // on, ready to be blended up again.
    state->stopAtZero_ = false;
    if (!(fadeLength > 0)) {
        state->weight_ = targetWeight;
        state->fading_ = false;
        return;
    }
    state->fading_ = state->weight_ != targetWeight;
    state->fadeTarget_ = targetWeight;
    state->fadeRate_ = Mathf::Abs(targetWeight - state->weight_) / fadeLength;
}

// The returned pointer is good only while the clone lives: Tick erases finished clones, and Stop
// and RemoveClip can erase it earlier.
AnimationState* Animation::PlayQueued(std::string_view name, QueueMode queue, PlayMode mode) {
    AnimationState* source = FindOrLog(name);
    if (!source || !source->clip_) {
        return nullptr;
    }
    // A clone of a clone keeps the first name, so stopping or removing the original by name
    // reaches it too.
    const std::string original = source->queued_ ? source->original_ : source->name_;
    AnimationState& copy = MakeState(*source->clip_, original + " - Queued Clone");
    copy.wrapMode_ = source->wrapMode_;
    copy.speed_ = source->speed_;
    copy.layer_ = source->layer_;
    copy.queued_ = true;
    copy.original_ = original;
    copy.queueScope_ = mode;
    if (queue == QueueMode::PlayNow) {
        for (const auto& other : states_) {
            if (other.get() != &copy && other->enabled_ && Covers(mode, copy, *other)) {
                StopState(*other);
            }
        }
        copy.enabled_ = true;
        copy.weight_ = 1;
    } else {
        copy.waiting_ = true;
        // Starts the copy right away, without waiting for Tick, when nothing in its scope is
        // playing.
        StartWaitingCopies();
    }
    return &copy;
}

void Animation::StartWaitingCopies() {
    // A copy started here counts as playing for those after it, so of two copies waiting on one
    // layer the first starts and the second waits its turn.
    for (const auto& copy : states_) {
        if (!copy->waiting_) {
            continue;
        }
        const bool othersPlaying =
            std::any_of(states_.begin(), states_.end(), [&](const auto& other) {
                return other != copy && other->enabled_ && Covers(copy->queueScope_, *copy, *other);
            });
        if (!othersPlaying) {
            copy->waiting_ = false;
            copy->enabled_ = true;
            copy->weight_ = 1;
            copy->time_ = 0;
            copy->fresh_ = true;
        }
    }
}

void Animation::Rewind() {
    EnsureStates();
    for (const auto& state : states_) {
        state->SetTime(0);
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* state = FindOrLog(name)) {
        state->SetTime(0);
    }
}

void Animation::Stop() {
    EnsureStates();
    std::erase_if(states_, [](const std::unique_ptr<AnimationState>& s) { return s->queued_; });
    for (const auto& state : states_) {
        StopState(*state);
    }
}

void Animation::Stop(std::string_view name) {
    EnsureStates();
    // Waiting clones are dropped too, so nothing queued from this state starts after the stop.
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) {
        return s->queued_ && s->original_ == name;
    });
    if (AnimationState* state = FindOrLog(name)) {
        StopState(*state);
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const auto& s) {
        return s->enabled_ && (s->name_ == name || (s->queued_ && s->original_ == name));
    });
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

// ---------------------------------------------------------------------------------------------
// Animation: the frame

void Animation::Awake() {
    EnsureStates();
}

void Animation::OnEnable() {
    anim_internal::AnimationSystem::Get().Add(*this);
    // Disabling leaves the states as they are, so a player enabled again with a state still
    // running goes on from there instead of starting the default clip.
    if (playAutomatically_ && clip_ && !isPlaying()) {
        Play();
    }
}

void Animation::OnDisable() {
    if (anim_internal::AnimationSystem* system = anim_internal::AnimationSystem::Find()) {
        system->Remove(*this);
    }
}

// Poses the tree from the current times and weights without moving time or passing events.
void Animation::Sample() {
    EnsureStates();
    WritePose();
}

void Animation::WritePose() {
    // The map walks layers in ascending order, so higher layers are laid over lower ones.
    std::map<int, std::vector<AnimationState*>> byLayer;
    for (const auto& state : states_) {
        if (state->enabled_ && state->weight_ > 0 && state->clip_) {
            byLayer[state->layer_].push_back(state.get());
        }
    }
    if (byLayer.empty()) {
        return;
    }
    anim_internal::PoseBinding& binding = core_->binding;
    GameObject& root = *gameObject();
    // Binding every clip first keeps the target lists in place while the mixer reads them.
    for (const auto& [layer, states] : byLayer) {
        for (AnimationState* state : states) {
            binding.Bind(root, *state->clip_);
        }
    }
    // Sized after binding, since binding a clip may add properties. The base is what the objects
    // hold now and fills the weight the samples leave open: a single state at weight 0.25 moves a
    // blended property a quarter of the way to its clip.
    std::vector<float> base(static_cast<std::size_t>(binding.size()));
    for (int i = 0; i < binding.size(); ++i) {
        base[static_cast<std::size_t>(i)] = binding.Read(i);
    }
    anim_internal::PoseMixer& mixer = core_->mixer;
    mixer.Begin(binding, std::move(base));
    for (const auto& [layer, states] : byLayer) {
        mixer.BeginLayer();
        for (AnimationState* state : states) {
            const AnimationClip& clip = *state->clip_;
            const float at = anim_internal::SampleTime(state->time_, clip.length(), WrapOf(*state));
            mixer.Add(clip, binding.Bind(root, clip), at, state->weight_);
        }
        mixer.EndLayer(1, false);
    }
    mixer.Apply(binding, false);
}

void Animation::Tick(float deltaTime) {
    EnsureStates();
    StartWaitingCopies();
    std::vector<anim_internal::FiredEvent> events;
    std::vector<AnimationState*> ended;
    for (const auto& owned : states_) {
        AnimationState& state = *owned;
        if (!state.enabled_) {
            continue;
        }
        if (state.fading_) {
            state.weight_ =
                Mathf::MoveTowards(state.weight_, state.fadeTarget_, state.fadeRate_ * deltaTime);
            // The exact comparison relies on MoveTowards landing on the target without overshoot.
            // A state that fades out here moves no time and passes no events this frame.
            if (state.weight_ == state.fadeTarget_) {
                state.fading_ = false;
                if (state.stopAtZero_ && state.weight_ <= 0) {
                    StopState(state);
                    continue;
                }
            }
        }
        const double from = state.time_;
        state.time_ += static_cast<double>(deltaTime) * state.speed_;
        const WrapMode mode = WrapOf(state);
        const double length = state.length();
        // Other modes let the time run on past the length, and SampleTime maps it into the clip.
        // Once is cut to the end so that the last frame shows and an event exactly there counts:
        // length 1, time 0.95 and a step of 0.1 give 1.05, cut to 1.
        if (mode == WrapMode::Once) {
            if (state.speed_ >= 0 && state.time_ >= length) {
                state.time_ = length;
                ended.push_back(&state);
            } else if (state.speed_ < 0 && state.time_ <= 0) {
                state.time_ = 0;
                ended.push_back(&state);
            }
        }
        // A state at zero weight still moves its time but fires nothing.
        if (state.weight_ > 0 && state.clip_) {
            anim_internal::CrossedEvents(*state.clip_, mode, from, state.time_, state.fresh_,
                                         events);
        }
        state.fresh_ = false;
    }
    // The pose comes before ended states stop, since StopState disables them and resets their
    // time, and the final frame would be lost.
    WritePose();
    for (AnimationState* state : ended) {
        StopState(*state);
    }
    // The ended list holds raw pointers, so erasing waits until they have been used. Waiting
    // clones are disabled as well but must survive to get their turn.
    std::erase_if(states_, [](const std::unique_ptr<AnimationState>& s) {
        return s->queued_ && !s->enabled_ && !s->waiting_;
    });
    // A copy that an ended state was holding back starts now at time 0 and is first posed by the
    // next Tick.
    StartWaitingCopies();
    // Receivers may call Play, Stop or RemoveClip, which change the states, so events go out when
    // no loop here is still walking them.
    anim_internal::DispatchEvents(*this, events, core_->warnedEvents);
}

} // namespace engine
