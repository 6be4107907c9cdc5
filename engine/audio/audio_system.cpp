/*
 * Runs sound once per frame for a context through two hooks. At frame start Advance moves the
 * listed sources on by real time; after the late updates Render turns them into voice views
 * relative to the active listener and hands the full list to the backend, which is opened on first
 * use. Sources and listeners enrol themselves when enabled, and a source's list index is stored in
 * the source, so whatever moves entries must renumber them. With a silent backend positions still
 * advance but Render builds no views.
 */
#include <algorithm>

#include "engine/audio/audio_local.h"
#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace engine {
namespace detail {

namespace {

// After the other AfterLateUpdate hooks (cameras that follow their targets), so the listener
// and the sources are heard where this frame leaves them.
constexpr int kRenderOrder = 100;

class SilentBackend final : public AudioBackend {
public:
    std::string name() const override { return "silent"; }
    bool silent() const override { return true; }
    void Render(std::span<const VoiceView>) override {}
    void ForgetClip(const AudioClip&) override {}
};

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [](const Ref<T>& ref) { return !ref; });
    // A listed item keeps its place; a listener moves to the back, and so becomes the one heard,
    // only by being removed and added again.
    if (std::find(list.begin(), list.end(), &item) == list.end()) {
        list.emplace_back(&item);
    }
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&item](const Ref<T>& ref) { return !ref || ref == &item; });
}

} // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

// With distances 1 and 500, Logarithmic gives 0.25 at 4 metres and stays at 0.002 beyond 500.
// Linear between 1 and 5 gives 0.5 at 3 metres.
float DistanceGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance) {
    if (distance <= minDistance) {
        return 1.0f;
    }
    if (mode == AudioRolloffMode::Linear) {
        // Equal distances would divide by zero, so such a source drops straight from full gain to
        // silence.
        return maxDistance > minDistance
                   ? Mathf::Clamp01(1.0f - (distance - minDistance) / (maxDistance - minDistance))
                   : 0.0f;
    }
    // Logarithmic (and Custom, which has no curve here). A source with minDistance 0 is heard
    // only on top of the listener.
    return minDistance / std::min(distance, maxDistance);
}

// ---------------------------------------------------------------------------------------------
// The system

AudioSystem::AudioSystem() : context_(&Context::Current()) {
    advanceHook_ = context_->AddHook(Phase::FrameStart,
                                     [this] { Advance(context_->time().unscaledDeltaTime); });
    renderHook_ = context_->AddHook(
        Phase::AfterLateUpdate, [this] { Render(); }, kRenderOrder);
}

AudioSystem::~AudioSystem() {
    // Both hooks capture this, so they must not outlive the system.
    context_->RemoveHook(advanceHook_);
    context_->RemoveHook(renderHook_);
}

AudioSystem& AudioSystem::Get() {
    return Context::Current().State<AudioSystem>();
}

AudioSystem* AudioSystem::Find() {
    Context* context = Context::TryCurrent();
    return context ? context->FindState<AudioSystem>() : nullptr;
}

void AudioSystem::AddSource(AudioSource& source) {
    const std::size_t slot = source.listSlot_;
    if (slot < sources_.size() && sources_[slot] == &source) {
        return;
    }
    // Has to run before the new index is taken, because it renumbers. In a list of 200 it takes
    // 101 empty slots to trigger a sweep; 100 do not.
    if (emptySlots_ > 64 && emptySlots_ > sources_.size() / 2) {
        SweepSources(); // a paused game has no frame sweep
    }
    source.listSlot_ = sources_.size();
    sources_.emplace_back(&source);
}

void AudioSystem::RemoveSource(AudioSource& source) {
    const std::size_t slot = source.listSlot_;
    if (slot < sources_.size() && sources_[slot] == &source) {
        // Emptied rather than erased, so the indexes held by the other sources stay right.
        sources_[slot] = nullptr;
        ++emptySlots_;
    }
    source.listSlot_ = static_cast<std::size_t>(-1);
}

void AudioSystem::SweepSources() {
    std::erase_if(sources_, [](const Ref<AudioSource>& ref) { return !ref; });
    emptySlots_ = 0;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        sources_[i]->listSlot_ = i;
    }
}

void AudioSystem::AddListener(AudioListener& listener) {
    AddOnce(listeners_, listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    RemoveFrom(listeners_, listener);
}

AudioListener* AudioSystem::activeListener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (*it && (*it)->isActiveAndEnabled()) {
            return it->get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The backend

void AudioSystem::SetBackendKind(AudioBackendKind kind) {
    if (kind != backendKind_) {
        backendKind_ = kind;
        // Only closes the old backend; the next backend() call opens the new one, and positions
        // survive because the sources hold them.
        backend_.reset();
    }
}

AudioBackend& AudioSystem::backend() {
    if (!backend_) {
        OpenBackend();
    }
    return *backend_;
}

void AudioSystem::OpenBackend() {
    const bool wantDevice = backendKind_ == AudioBackendKind::OpenAL ||
                            (backendKind_ == AudioBackendKind::Automatic && !context_->headless());
    if (wantDevice) {
        std::string error;
        backend_ = MakeOpenALBackend(error);
        if (!backend_) {
            LogWarning("Audio: no sound device (" + error + "); sounds play silently");
        }
    }
    // Reached both when no device is wanted and when opening failed, so backend() can rely on a
    // non-null pointer. The fallback stays until the kind changes, so a failed open is not retried
    // each frame.
    if (!backend_) {
        backend_ = MakeSilentBackend();
    }
}

void AudioSystem::ForgetClip(const AudioClip& clip) {
    // With no backend open there is no copy to let go of, and backend() would open a device just
    // to forget the clip.
    if (backend_) {
        backend_->ForgetClip(clip);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void AudioSystem::Advance(double seconds) {
    if (listenerPaused) {
        return;
    }
    // Walks a copy, because adding a source or sweeping during the loop would shift or reallocate
    // sources_.
    const std::vector<Ref<AudioSource>> current = sources_;
    for (const Ref<AudioSource>& source : current) {
        if (!source) {
            continue;
        }
        source->Advance(seconds);
        if (source->removeWhenDone_ && !source->isPlaying()) {
            Destroy(source->gameObject());
        }
    }
    SweepSources();
}

std::vector<VoiceView> AudioSystem::BuildViews() const {
    std::vector<VoiceView> views;
    const AudioListener* listener = activeListener();
    if (!listener) {
        return views;
    }
    const Vector3 ears = listener->transform()->position();
    const Quaternion toListener = Quaternion::Inverse(listener->transform()->rotation());
    for (const Ref<AudioSource>& ref : sources_) {
        const AudioSource* source = ref.get();
        if (!source || !source->isActiveAndEnabled()) {
            continue;
        }
        // Undoing the listener's rotation puts the offset in its own axes: a listener at the
        // origin facing world +x has a source at (5, 0, 0) as (0, 0, 5). Rotation keeps the
        // length, so the same vector gives the distance.
        const Vector3 where = toListener * (source->transform()->position() - ears);
        const float blend = source->spatialBlend();
        // The blend mixes full gain with the distance gain: 0.25 at blend 0.5 gives 0.625.
        const float fade = Mathf::Lerp(1.0f,
                                       DistanceGain(source->rolloffMode(), source->minDistance(),
                                                    source->maxDistance(), where.magnitude()),
                                       blend);
        // A muted source still gets views, with gain 0, because a sound missing from the list
        // would be stopped by the device.
        const float gain = source->mute() ? 0.0f : source->volume() * listenerVolume * fade;
        auto add = [&](const AudioSource::Voice& voice, bool loop) {
            if (voice.state != AudioSource::Voice::State::Playing || !voice.clip) {
                return;
            }
            VoiceView& view = views.emplace_back();
            view.id = voice.id;
            view.clip = voice.clip.get();
            view.time = voice.position;
            // Clamping only the product lets a large scale make up for distance: 0.125 times a
            // scale of 4 gives 0.5.
            view.gain = Mathf::Clamp01(gain * voice.volumeScale);
            view.pitch = source->pitch();
            view.loop = loop;
            view.paused = voice.paused || listenerPaused;
            view.spatialBlend = blend;
            view.position = where;
            view.priority = source->priority();
        };
        add(source->main_, source->loop());
        for (const AudioSource::Voice& shot : source->oneShots_) {
            add(shot, false);
        }
    }
    return views;
}

void AudioSystem::Render() {
    AudioBackend& device = backend();
    if (device.silent()) {
        return;
    }
    const std::vector<VoiceView> views = BuildViews();
    WarnAboutListeners(views);
    device.Render(views);
}

void AudioSystem::WarnAboutListeners(const std::vector<VoiceView>& views) {
    const auto enabled =
        std::count_if(listeners_.begin(), listeners_.end(),
                      [](const Ref<AudioListener>& l) { return l && l->isActiveAndEnabled(); });
    if (enabled > 1 && !warnedManyListeners_) {
        LogWarning("Audio: " + std::to_string(enabled) +
                   " audio listeners are enabled; only the last enabled one is heard");
    }
    // Cleared once at most one listener is enabled, so the warning comes once per spell of several
    // listeners and not each frame.
    warnedManyListeners_ = enabled > 1;
    if (enabled == 0 && views.empty() && !warnedNoListener_) {
        const bool anyPlaying =
            std::any_of(sources_.begin(), sources_.end(),
                        [](const Ref<AudioSource>& s) { return s && s->isPlaying(); });
        // The flag is set only with the warning, so a scene that is quiet at first still gets it
        // when something starts to play.
        if (anyPlaying) {
            LogWarning("Audio: no audio listener is enabled; nothing is heard");
            warnedNoListener_ = true;
        }
    }
    if (enabled > 0) {
        warnedNoListener_ = false;
    }
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Settings

void AudioSettings::SetBackend(AudioBackendKind kind) {
    detail::AudioSystem::Get().SetBackendKind(kind);
}

AudioBackendKind AudioSettings::backend() {
    return detail::AudioSystem::Get().backendKind();
}

std::string AudioSettings::backendName() {
    return detail::AudioSystem::Get().backend().name();
}

bool AudioSettings::silent() {
    // Asking opens the backend if none is open yet.
    return detail::AudioSystem::Get().backend().silent();
}

} // namespace engine
