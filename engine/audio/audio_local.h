#pragma once
// Inside the audio module: the per-context audio system that advances every source's play
// state and hands what should be heard to a backend (OpenAL Soft or silent).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/math/vector3.h"

namespace engine {

class Context;

namespace detail {

// One sound the device should make this frame. Valid during AudioBackend::Render only.
struct VoiceView {
    std::uint64_t id = 0; // the same from frame to frame until the sound starts anew or jumps
    const AudioClip* clip = nullptr;
    double time = 0;        // seconds into the clip
    float gain = 0;         // 0..1: volumes, one-shot scale, mute and distance fade together
    float pitch = 1;        // AudioSource::kMinPitch..kMaxPitch
    bool loop = false;      // a one-shot never loops
    bool paused = false;    // by the source or the listener: keep the place, make no sound
    float spatialBlend = 0; // 0: 2D, heard straight; 1: panned from `position`
    // Where the sound is from the listener's point of view: x right, y up, z forward, metres.
    Vector3 position;
    int priority = 128; // 0 most important .. 256 least
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string name() const = 0;
    virtual bool silent() const = 0;
    // Once a frame, after LateUpdate: every sound that should be playing or held, in no
    // particular order. A sound missing from the list stops.
    virtual void Render(std::span<const VoiceView> voices) = 0;
    // The clip is being destroyed: let go of every copy and use of it.
    virtual void ForgetClip(const AudioClip& clip) = 0;
};

std::unique_ptr<AudioBackend> MakeSilentBackend();
// nullptr, with the reason in `error`, when no device opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& error);

// Gain of a 3D sound `distance` metres away, before the spatial blend.
float DistanceGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance);

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current context's, made on first use.
    static AudioSystem& Get();
    // The current context's when it has one; never makes it (for destructors).
    static AudioSystem* Find();

    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The listener heard: the last enabled; nullptr when none is.
    AudioListener* activeListener() const;

    std::uint64_t NewVoiceId() { return ++lastVoiceId_; }

    void SetBackendKind(AudioBackendKind kind);
    AudioBackendKind backendKind() const { return backendKind_; }
    // Opened on first use.
    AudioBackend& backend();
    void ForgetClip(const AudioClip& clip);

    // Frame start: moves every source on by the real time of the frame.
    void Advance(double seconds);
    // After LateUpdate: what the device should make of every source this frame. Empty without
    // a listener.
    std::vector<VoiceView> BuildViews() const;
    void Render();

    float listenerVolume = 1;    // AudioListener::volume
    bool listenerPaused = false; // AudioListener::pause

private:
    void OpenBackend();
    void WarnAboutListeners(const std::vector<VoiceView>& views);

    Context* context_;
    int advanceHook_ = 0;
    int renderHook_ = 0;
    // In the order they were added; a removed source leaves an empty slot until the frame's
    // sweep (each source knows its slot, so adding and removing need no search).
    std::vector<Ref<AudioSource>> sources_;
    std::size_t emptySlots_ = 0;
    void SweepSources();
    std::vector<Ref<AudioListener>> listeners_; // in the order they were enabled
    std::uint64_t lastVoiceId_ = 0;
    AudioBackendKind backendKind_ = AudioBackendKind::Automatic;
    std::unique_ptr<AudioBackend> backend_;
    bool warnedManyListeners_ = false;
    bool warnedNoListener_ = false;
};

} // namespace detail
} // namespace engine
