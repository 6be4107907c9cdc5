#pragma once
// Audio clips: sounds in memory, loaded from WAV files under content/ (any reference to a
// ".wav" asset) or made by code with Create and SetData. A clip is an asset: it belongs to the
// engine context and lives until Destroy() or the end of the context.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class AudioClip final : public Object {
    TESSERA_TYPE(AudioClip, Object)
public:
    // Longest clip Create accepts, in values (samples times channels): about six minutes of
    // 48 kHz stereo. Sounds longer than that belong in a stream, which the engine does not have.
    static constexpr std::int64_t kMaxValues = std::int64_t{1} << 25;

    AudioClip() = default; // engine use: game code calls Create()
    ~AudioClip() override;

    // A silent clip of `lengthSamples` frames (one sample per channel each), 1 or 2 channels, at
    // `frequency` frames per second. nullptr, with a log line, for sizes out of range.
    static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);

    // A loaded clip is named after its file, without folder and extension ("pistol_shot").
    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    float length() const;                    // seconds
    int samples() const { return samples_; } // frames: samples per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; } // frames per second

    // Writes interleaved values (-1..1; more is kept, NaN and infinities become 0) from frame
    // `offsetSamples` on; values past the end wrap around to the start, as the familiar engine
    // does. False, with a log line and nothing written, when the offset is outside the clip or
    // there are more values than the clip holds.
    bool SetData(std::span<const float> data, int offsetSamples);
    // Reads interleaved values the same way.
    bool GetData(std::span<float> data, int offsetSamples) const;

    // Engine use: every value, interleaved; valid until the next SetData or the clip's end.
    std::span<const float> data() const { return data_; }
    // Engine use: bumped by every SetData, so the sound device knows to copy the clip again.
    unsigned version() const { return version_; }

private:
    bool CheckSpan(std::size_t count, int offsetSamples, const char* call) const;

    std::string name_;
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
    unsigned version_ = 0;
};

} // namespace engine
