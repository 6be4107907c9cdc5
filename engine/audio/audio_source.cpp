/*
 * Keeps the play state of one main clip and any number of one-shots as plain positions in seconds,
 * with no device involved. Playing calls set up voices with fresh ids and list the source with
 * AudioSystem, whose frame step calls Advance to move positions on, loop or end them. AudioSystem
 * also reads the voices directly to build what the device renders. Stopping resets a voice to its
 * default state, so a stopped position other than 0 means a seek waiting for the next start.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_local.h"
#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Scene files can hold any number; the getters keep what they return in range.
float InRange(float value, float min, float max, float fallback) {
    // Infinity takes the fallback as NaN does, instead of being clamped: a volume of 3 becomes 1,
    // an infinite one becomes the fallback.
    return std::isfinite(value) ? std::clamp(value, min, max) : fallback;
}

double ClipSeconds(const AudioClip& clip) {
    return static_cast<double>(clip.samples()) / clip.frequency();
}

// A sound ends once less than half a frame of it is left: float frame times summed up must not
// leave it sounding for one more frame.
bool PastEnd(const AudioClip& clip, double position) {
    // At 44100 Hz a one-second clip counts as ended from frame 44099.5, about 0.99999 seconds.
    return position * clip.frequency() >= clip.samples() - 0.5;
}

} // namespace

TESSERA_REFLECT(AudioSource) {
    t.Field("clip", &AudioSource::clip_);
    t.Field("mute", &AudioSource::mute_);
    t.Field("playOnAwake", &AudioSource::playOnAwake_);
    t.Field("loop", &AudioSource::loop_);
    t.Field("priority", &AudioSource::priority_);
    t.Field("volume", &AudioSource::volume_);
    t.Field("pitch", &AudioSource::pitch_);
    t.Field("spatialBlend", &AudioSource::spatialBlend_);
    t.Field("rolloffMode", &AudioSource::rolloffMode_);
    t.Field("minDistance", &AudioSource::minDistance_);
    t.Field("maxDistance", &AudioSource::maxDistance_);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("PlayDelayed", &AudioSource::PlayDelayed);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
}

AudioSource::~AudioSource() {
    if (detail::AudioSystem* system = detail::AudioSystem::Find()) {
        system->RemoveSource(*this);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings

void AudioSource::SetClip(AudioClip* clip) {
    if (clip_.get() == clip) {
        return;
    }
    main_ = Voice{};
    clip_ = clip;
}

float AudioSource::volume() const {
    return InRange(volume_, 0.0f, 1.0f, 1.0f);
}

void AudioSource::SetVolume(float volume) {
    // The stored value is the fallback, so NaN or infinity changes nothing; the setters below that
    // use InRange do the same.
    volume_ = InRange(volume, 0.0f, 1.0f, volume_);
}

float AudioSource::pitch() const {
    return InRange(pitch_, kMinPitch, kMaxPitch, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = InRange(pitch, kMinPitch, kMaxPitch, pitch_);
}

float AudioSource::spatialBlend() const {
    return InRange(spatialBlend_, 0.0f, 1.0f, 0.0f);
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = InRange(blend, 0.0f, 1.0f, spatialBlend_);
}

int AudioSource::priority() const {
    return std::clamp(priority_, 0, 256);
}

void AudioSource::SetPriority(int priority) {
    priority_ = std::clamp(priority, 0, 256);
}

float AudioSource::minDistance() const {
    return InRange(minDistance_, 0.0f, Mathf::Infinity, 1.0f);
}

void AudioSource::SetMinDistance(float distance) {
    minDistance_ = InRange(distance, 0.0f, Mathf::Infinity, minDistance_);
}

float AudioSource::maxDistance() const {
    // A stored minimum of 10 and maximum of 5 give 10 here, without changing either field.
    return std::max(minDistance(), InRange(maxDistance_, 0.0f, Mathf::Infinity, 500.0f));
}

void AudioSource::SetMaxDistance(float distance) {
    maxDistance_ = InRange(distance, 0.0f, Mathf::Infinity, maxDistance_);
}

// ---------------------------------------------------------------------------------------------
// Playing

bool AudioSource::CanPlay(const char* call) const {
    if (!isActiveAndEnabled()) {
        LogWarning(std::string(call) + ": can not play a disabled audio source", name());
        return false;
    }
    return true;
}

void AudioSource::StartClip(double delay) {
    if (!clip_) {
        main_ = Voice{};
        return;
    }
    detail::AudioSystem& system = detail::AudioSystem::Get();
    // Advance reaches listed sources only, so the source must be listed for its voice to move;
    // listing it a second time does nothing.
    system.AddSource(*this);
    // A stopped source starts where `time` was set; a playing one starts over.
    const bool stopped = main_.state == Voice::State::Stopped;
    // Read before main_ is reset below, which would lose a seek made while stopped.
    const double position = stopped ? main_.position : 0.0;
    main_ = Voice{};
    main_.clip = clip_;
    main_.position = position;
    main_.delay = std::max(0.0, delay);
    main_.state = main_.delay > 0 ? Voice::State::Waiting : Voice::State::Playing;
    main_.id = system.NewVoiceId();
}

void AudioSource::Play() {
    if (!CanPlay("AudioSource.Play")) {
        return;
    }
    // Resuming goes through UnPause, so held one-shots resume as well. PlayDelayed has no such
    // branch: on a paused source it starts the clip over after the delay.
    if (main_.state != Voice::State::Stopped && main_.paused) {
        UnPause();
        return;
    }
    StartClip(0);
}

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("AudioSource.PlayDelayed")) {
        return;
    }
    StartClip(std::isfinite(delay) ? delay : 0.0);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        LogWarning("AudioSource.PlayOneShot was called with no clip", name());
        return;
    }
    if (!CanPlay("AudioSource.PlayOneShot")) {
        return;
    }
    detail::AudioSystem& system = detail::AudioSystem::Get();
    system.AddSource(*this);
    Voice shot;
    shot.clip = clip;
    shot.state = Voice::State::Playing;
    // Scales above 1 are kept, because only the final product is clamped when the views are built:
    // a 2D sound at volume 0.5 with scale 2 reaches full gain.
    shot.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    shot.id = system.NewVoiceId();
    oneShots_.push_back(std::move(shot));
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume) {
    if (!clip) {
        LogWarning("AudioSource.PlayClipAtPoint was called with no clip");
        return;
    }
    GameObject* holder = GameObject::Create("One shot audio");
    holder->transform()->SetPosition(position);
    auto* source = holder->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetSpatialBlend(1);
    source->SetVolume(volume);
    // From here on the end of the clip, or disabling the source, destroys the holder object.
    source->removeWhenDone_ = true;
    source->Play();
}

void AudioSource::Stop() {
    main_ = Voice{};
    oneShots_.clear();
}

void AudioSource::Pause() {
    main_.paused = main_.state != Voice::State::Stopped;
    for (Voice& shot : oneShots_) {
        shot.paused = true;
    }
}

void AudioSource::UnPause() {
    main_.paused = false;
    for (Voice& shot : oneShots_) {
        shot.paused = false;
    }
}

bool AudioSource::isPlaying() const {
    if (main_.state != Voice::State::Stopped && !main_.paused) {
        return true;
    }
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const Voice& shot) { return !shot.paused; });
}

float AudioSource::time() const {
    return static_cast<float>(main_.position);
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) {
        LogWarning("AudioSource.time: " + std::to_string(seconds) + " is not a time", name());
        return;
    }
    SeekTo(seconds);
}

int AudioSource::timeSamples() const {
    const AudioClip* clip = clip_.get();
    return clip ? static_cast<int>(main_.position * clip->frequency()) : 0;
}

void AudioSource::SetTimeSamples(int frames) {
    const AudioClip* clip = clip_.get();
    SeekTo(clip ? static_cast<double>(frames) / clip->frequency() : 0.0);
}

void AudioSource::SeekTo(double seconds) {
    const AudioClip* clip = clip_.get();
    if (!clip) {
        LogWarning("AudioSource.time: the source has no clip", name());
        return;
    }
    // Seeking to the very end is allowed; the next Advance then ends a playing clip, or wraps it
    // when looping.
    main_.position = std::clamp(seconds, 0.0, ClipSeconds(*clip));
    // Only a playing voice may already be at the device; a waiting one is shown to it for the
    // first time after the wait, so its id can stay.
    if (main_.state == Voice::State::Playing) {
        main_.id = detail::AudioSystem::Get().NewVoiceId();
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void AudioSource::OnEnable() {
    detail::AudioSystem::Get().AddSource(*this);
    // Every time it becomes enabled, not only the first: a disabled source has stopped, and
    // the familiar engine's play-on-awake sources start again when they come back.
    if (playOnAwake_ && clip_ && !isPlaying()) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    if (detail::AudioSystem* system = detail::AudioSystem::Find()) {
        system->RemoveSource(*this);
    }
    // Once unlisted the source gets no more Advance calls from the system, so a temporary holder
    // has to be destroyed here or it would stay behind.
    if (removeWhenDone_) {
        Destroy(gameObject());
    }
}

// Takes the main voice through waiting, playing and ending in one step, so a single long frame can
// finish the delay and part of the clip. The wait counts real seconds, untouched by pitch.
void AudioSource::Advance(double seconds) {
    const double step = seconds * pitch();
    if (main_.state != Voice::State::Stopped && !main_.paused) {
        const AudioClip* clip = main_.clip.get();
        if (!clip) {
            main_ = Voice{}; // the clip was destroyed
        } else {
            if (main_.state == Voice::State::Waiting) {
                main_.delay -= seconds;
                if (main_.delay <= 0) {
                    // The part of the frame after the wait is already heard.
                    main_.state = Voice::State::Playing;
                    // A delay of 0.05 in a frame of 0.08 leaves -0.03, so at pitch 2 the clip is
                    // already 0.06 seconds in.
                    main_.position += -main_.delay * pitch();
                    main_.delay = 0;
                }
            } else {
                main_.position += step;
            }
            if (main_.state == Voice::State::Playing && PastEnd(*clip, main_.position)) {
                if (loop_) {
                    // fmod copes with several laps in one frame: 5.1 seconds into a 2-second clip
                    // becomes 1.1. The id stays, so a lap is not a new sound to the device.
                    const double wrapped = std::fmod(main_.position, ClipSeconds(*clip));
                    // A position within the last half frame is still below the clip length, so
                    // fmod returns it unchanged; it goes to 0 rather than count as ended again.
                    main_.position = PastEnd(*clip, wrapped) ? 0.0 : wrapped;
                } else {
                    main_ = Voice{};
                }
            }
        }
    }
    for (Voice& shot : oneShots_) {
        if (!shot.paused) {
            shot.position += step;
        }
    }
    // Also drops one-shots whose clip is gone, paused ones included, since the test ignores the
    // pause.
    std::erase_if(oneShots_, [](const Voice& shot) {
        return !shot.clip || PastEnd(*shot.clip, shot.position);
    });
}

} // namespace engine
