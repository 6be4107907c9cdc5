// The OpenAL Soft backend: one device and context per engine context, a buffer per clip and a
// fixed pool of sources handed to the most important sounds each frame.
//
// The engine's play state leads and the device follows: a sound starts on a pooled source at
// the place the engine says it is, and only gain, pitch, position and pause are passed on
// after that. Distance fading is the engine's (so it matches the familiar engine's curves and
// the silent backend's numbers), so OpenAL's own distance model is off and every source is
// placed relative to the listener.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_local.h"
#include "engine/base/log.h"

namespace engine {
namespace detail {

namespace {

// Enough for a fire fight; OpenAL Soft mixes 256 at most by default.
constexpr int kPoolSize = 32;

// OpenAL is right-handed with -Z forward; the engine is left-handed with +Z forward.
void ToOpenAL(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

class OpenALBackend final : public AudioBackend {
public:
    ~OpenALBackend() override;

    bool Open(std::string& error);
    std::string name() const override { return name_; }
    bool silent() const override { return false; }
    void Render(std::span<const VoiceView> voices) override;
    void ForgetClip(const AudioClip& clip) override;

private:
    struct Slot {
        ALuint source = 0;
        std::uint64_t voice = 0; // 0 when free
        int clip = 0;            // instance id of the clip its buffer holds
    };
    struct Buffer {
        ALuint buffer = 0;
        unsigned version = 0;
    };

    void MakeCurrent();
    std::vector<const VoiceView*> Choose(std::span<const VoiceView> voices) const;
    void DropStaleBuffers(const std::vector<const VoiceView*>& chosen);
    ALuint BufferFor(const AudioClip& clip);
    Slot* SlotOf(std::uint64_t voice);
    void Bind(Slot& slot, const VoiceView& view);
    void Update(Slot& slot, const VoiceView& view);
    void Release(Slot& slot);
    void CheckErrors();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string name_;
    bool floatSamples_ = false;
    std::vector<Slot> slots_;
    std::unordered_map<int, Buffer> buffers_; // by clip instance id
    bool reportedError_ = false;
};

OpenALBackend::~OpenALBackend() {
    if (context_) {
        MakeCurrent();
        for (Slot& slot : slots_) {
            alSourceStop(slot.source);
            alSourcei(slot.source, AL_BUFFER, 0);
            alDeleteSources(1, &slot.source);
        }
        for (auto& [clip, buffer] : buffers_) {
            alDeleteBuffers(1, &buffer.buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) {
        alcCloseDevice(device_);
    }
}

bool OpenALBackend::Open(std::string& error) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        error = "OpenAL could not open the default device";
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error = "OpenAL could not make a context on the device";
        return false;
    }
    const ALCchar* device = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    name_ = std::string("OpenAL (") + (device ? device : "unnamed device") + ")";
    floatSamples_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alGetError();
    for (int i = 0; i < kPoolSize; ++i) {
        Slot slot;
        alGenSources(1, &slot.source);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
        slots_.push_back(slot);
    }
    if (slots_.empty()) {
        error = "OpenAL gave no sources";
        return false;
    }
    return true;
}

void OpenALBackend::MakeCurrent() {
    // Each engine context has its own OpenAL context; tests may keep two alive.
    if (alcGetCurrentContext() != context_) {
        alcMakeContextCurrent(context_);
    }
}

// The sounds that get a pooled source: the most important first; among equals, those that have
// one already (so sounds do not swap places every frame), then the newest.
std::vector<const VoiceView*> OpenALBackend::Choose(std::span<const VoiceView> voices) const {
    std::unordered_set<std::uint64_t> bound;
    for (const Slot& slot : slots_) {
        if (slot.voice != 0) {
            bound.insert(slot.voice);
        }
    }
    std::vector<const VoiceView*> chosen;
    chosen.reserve(voices.size());
    for (const VoiceView& view : voices) {
        chosen.push_back(&view);
    }
    std::sort(chosen.begin(), chosen.end(), [&bound](const VoiceView* a, const VoiceView* b) {
        if (a->priority != b->priority) {
            return a->priority < b->priority;
        }
        const bool aBound = bound.contains(a->id);
        if (aBound != bound.contains(b->id)) {
            return aBound;
        }
        return a->id > b->id;
    });
    if (chosen.size() > slots_.size()) {
        chosen.resize(slots_.size());
    }
    return chosen;
}

void OpenALBackend::Render(std::span<const VoiceView> voices) {
    MakeCurrent();
    const std::vector<const VoiceView*> chosen = Choose(voices);
    std::unordered_set<std::uint64_t> keep;
    for (const VoiceView* view : chosen) {
        keep.insert(view->id);
    }
    for (Slot& slot : slots_) {
        if (slot.voice != 0 && !keep.contains(slot.voice)) {
            Release(slot);
        }
    }
    DropStaleBuffers(chosen);
    for (const VoiceView* view : chosen) {
        if (Slot* slot = SlotOf(view->id)) {
            Update(*slot, *view);
        } else if (Slot* free = SlotOf(0)) {
            Bind(*free, *view);
        }
    }
    CheckErrors();
}

// A clip whose samples changed (SetData) is copied again; the sources playing the old copy
// let go of it first and start again, below, where the engine says they are.
void OpenALBackend::DropStaleBuffers(const std::vector<const VoiceView*>& chosen) {
    for (const VoiceView* view : chosen) {
        auto it = buffers_.find(view->clip->GetInstanceID());
        if (it != buffers_.end() && it->second.version != view->clip->version()) {
            ForgetClip(*view->clip);
        }
    }
}

ALuint OpenALBackend::BufferFor(const AudioClip& clip) {
    const int id = clip.GetInstanceID();
    if (auto it = buffers_.find(id); it != buffers_.end()) {
        return it->second.buffer;
    }
    Buffer entry;
    entry.version = clip.version();
    alGenBuffers(1, &entry.buffer);
    const std::span<const float> data = clip.data();
    const bool stereo = clip.channels() == 2;
    if (floatSamples_) {
        alBufferData(entry.buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                     data.data(), static_cast<ALsizei>(data.size_bytes()), clip.frequency());
    } else {
        std::vector<std::int16_t> pcm(data.size());
        std::transform(data.begin(), data.end(), pcm.begin(), [](float value) {
            return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767));
        });
        alBufferData(entry.buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
    }
    buffers_[id] = entry;
    return entry.buffer;
}

OpenALBackend::Slot* OpenALBackend::SlotOf(std::uint64_t voice) {
    auto it = std::find_if(slots_.begin(), slots_.end(),
                           [voice](const Slot& slot) { return slot.voice == voice; });
    return it == slots_.end() ? nullptr : &*it;
}

void OpenALBackend::Bind(Slot& slot, const VoiceView& view) {
    slot.voice = view.id;
    slot.clip = view.clip->GetInstanceID();
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(BufferFor(*view.clip)));
    alSourcef(slot.source, AL_SEC_OFFSET, static_cast<ALfloat>(view.time));
    Update(slot, view);
}

void OpenALBackend::Update(Slot& slot, const VoiceView& view) {
    alSourcef(slot.source, AL_GAIN, view.gain);
    alSourcef(slot.source, AL_PITCH, view.pitch);
    alSourcei(slot.source, AL_LOOPING, view.loop ? AL_TRUE : AL_FALSE);
    // Panning follows the direction of the sound; a partly 2D sound is turned toward straight
    // above, which pans to the middle, as far as it is 2D. Distance is already in the gain.
    ALfloat position[3] = {0, 0, 0};
    if (view.spatialBlend > 0) {
        const float distance = view.position.magnitude();
        const Vector3 direction = distance > 1e-4f ? view.position / distance : Vector3::up();
        ToOpenAL(Vector3::Lerp(Vector3::up(), direction, view.spatialBlend).normalized(), position);
    }
    alSourcefv(slot.source, AL_POSITION, position);
    ALint state = AL_INITIAL;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (view.paused && state == AL_PLAYING) {
        alSourcePause(slot.source);
    } else if (!view.paused && (state == AL_INITIAL || state == AL_PAUSED)) {
        alSourcePlay(slot.source);
    }
    // AL_STOPPED: the device reached the end a little before the engine's clock did; it stays
    // quiet until the engine lets the sound go.
}

void OpenALBackend::Release(Slot& slot) {
    // Rewound rather than stopped: a stopped source would not start again when bound anew.
    alSourceRewind(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.voice = 0;
    slot.clip = 0;
}

void OpenALBackend::ForgetClip(const AudioClip& clip) {
    const int id = clip.GetInstanceID();
    auto it = buffers_.find(id);
    if (it == buffers_.end()) {
        return;
    }
    MakeCurrent();
    for (Slot& slot : slots_) {
        if (slot.voice != 0 && slot.clip == id) {
            Release(slot);
        }
    }
    alDeleteBuffers(1, &it->second.buffer);
    buffers_.erase(it);
}

void OpenALBackend::CheckErrors() {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR && !reportedError_) {
        const ALchar* text = alGetString(error);
        LogError(std::string("Audio: OpenAL reported ") + (text ? text : "an error") +
                 "; later errors are not reported");
        reportedError_ = true;
    }
}

} // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& error) {
    auto backend = std::make_unique<OpenALBackend>();
    if (!backend->Open(error)) {
        return nullptr;
    }
    return backend;
}

} // namespace detail
} // namespace engine
