#pragma once
// The audio source: plays its clip, and one-shots of any clip, where its object is.
//
// Play state is the engine's own, kept the same with or without a sound device: a sound
// advances by the real (unscaled) time of each frame times the pitch, so a clip of length L at
// pitch P stops playing L / P seconds after it started, and a game paused with time scale 0
// goes on hearing the sounds it started (the familiar engine's sources ignore the time scale
// too). Time is counted at the start of each frame, so a sound started in frame N has played
// the frame time of N + 1 when frame N + 1 runs its updates.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace engine {

namespace detail {
class AudioSystem;
}

// How a 3D sound fades between minDistance and maxDistance. Logarithmic: minDistance /
// distance, which stays at its maxDistance value farther out. Linear: from full volume at
// minDistance to silence at maxDistance. Custom curves are not supported; Custom fades as
// Logarithmic.
TESSERA_ENUM(AudioRolloffMode, int, Logarithmic, Linear, Custom)

class AudioSource final : public Behaviour {
    TESSERA_TYPE(AudioSource, Behaviour)
public:
    // Pitch is kept in this range: the device cannot play backwards (the familiar engine's
    // negative pitch) and a pitch of 0 would hold a sound forever. Lower values, negative ones
    // included, play at the minimum.
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 3.0f;

    AudioSource() = default;
    ~AudioSource() override;

    // --- settings; each getter returns the value in effect (clamped as noted) ---
    // The clip Play plays. Setting another clip stops the one playing (one-shots go on).
    AudioClip* clip() const { return clip_.get(); }
    void SetClip(AudioClip* clip);
    float volume() const; // 0..1; default 1
    void SetVolume(float volume);
    float pitch() const; // kMinPitch..kMaxPitch, default 1; also speeds one-shots
    void SetPitch(float pitch);
    bool loop() const { return loop_; } // Play repeats the clip until stopped; one-shots never do
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; } // silent, and still playing
    void SetMute(bool mute) { mute_ = mute; }
    // 0 (the default) is a 2D sound, heard at the same volume anywhere; 1 is fully 3D: panned
    // and faded with the distance to the listener.
    float spatialBlend() const;
    void SetSpatialBlend(float blend);
    // Plays the clip each time the source becomes enabled and active, when not playing already.
    bool playOnAwake() const { return playOnAwake_; } // default true
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // 0 is the most important, 256 the least; default 128. When the device has fewer voices
    // than sounds playing, the least important go quiet (and keep their place).
    int priority() const;
    void SetPriority(int priority);
    float minDistance() const; // metres within which a 3D sound is at full volume; default 1
    void SetMinDistance(float distance);
    float maxDistance() const; // metres; default 500; never below minDistance
    void SetMaxDistance(float distance);
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }

    // --- playing ---
    // Plays the clip from the start (from `time` when that was set while stopped). Playing a
    // playing source starts it again; playing a paused one resumes it as UnPause does. A
    // disabled source, or one on an inactive object, does not play: one log line.
    void Play();
    // Play after `delay` real seconds. isPlaying is true during the wait.
    void PlayDelayed(float delay);
    // Plays `clip` once over whatever else the source plays, at volume() * volumeScale (the
    // result is kept within 0..1). The one-shot follows the source's pitch, position and
    // mute; Stop ends it, Pause holds it, a new clip or Play leaves it alone.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    // A temporary object "One shot audio" at `position` plays `clip` once as a 3D sound and
    // removes itself when the clip has ended.
    static void PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume = 1);
    // Ends the clip and every one-shot; time goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are; isPlaying is false until UnPause.
    void Pause();
    void UnPause();

    // True while the clip plays (or waits to, after PlayDelayed) or any one-shot sounds; false
    // while paused. AudioListener::pause holds sounds without ending them: they stay playing.
    bool isPlaying() const;
    // Seconds into the clip (0 when it is not playing). Setting it while playing jumps there;
    // while stopped, sets where the next Play starts. Kept within the clip.
    float time() const;
    void SetTime(float seconds);
    // The same in frames of the clip.
    int timeSamples() const;
    void SetTimeSamples(int frames);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::AudioSystem;

    // One sound of the source: its clip, or a one-shot.
    struct Voice {
        enum class State { Stopped, Waiting, Playing };
        Ref<AudioClip> clip;
        State state = State::Stopped;
        bool paused = false;
        double position = 0;   // seconds into the clip
        double delay = 0;      // real seconds left to wait, while Waiting
        float volumeScale = 1; // one-shots: the scale given to PlayOneShot
        // New whenever the sound starts or jumps, so that the device starts it anew.
        std::uint64_t id = 0;
    };

    bool CanPlay(const char* call) const;
    void StartClip(double delay);
    void SeekTo(double seconds);
    // Moves every voice on by `seconds` of real time; called once a frame.
    void Advance(double seconds);

    Ref<AudioClip> clip_;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool loop_ = false;
    int priority_ = 128;
    float volume_ = 1;
    float pitch_ = 1;
    float spatialBlend_ = 0;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    float minDistance_ = 1;
    float maxDistance_ = 500;

    Voice main_;
    std::vector<Voice> oneShots_;
    bool removeWhenDone_ = false; // made by PlayClipAtPoint
    // Where the audio system lists this source while it is enabled or playing.
    std::size_t listSlot_ = static_cast<std::size_t>(-1);
};

} // namespace engine
