/*
 * Holds interleaved float samples in memory and checks sizes and offsets before they are used.
 * Create refuses bad sizes before anything is allocated, then makes a silent buffer for SetData to
 * fill; both copy directions share one bounds check and wrap at the end of the buffer. SetData
 * raises a version number, and the destructor tells the audio system to drop the clip.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/audio/audio_local.h"
#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

namespace {

constexpr int kMaxFrequency = 384000;

// What is wrong with a clip of that size; empty when nothing is.
std::string SizeProblem(int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 1) {
        return "a length of " + std::to_string(lengthSamples) + " frames";
    }
    if (channels < 1 || channels > 2) {
        return std::to_string(channels) + " channels (1 or 2 only)";
    }
    if (frequency < 1 || frequency > kMaxFrequency) {
        return "a frequency of " + std::to_string(frequency) + " Hz";
    }
    // Widened to 64 bits first, since 2,000,000,000 frames of stereo would overflow an int. The
    // limit is 33,554,432 values, so stereo stops at 16,777,216 frames.
    if (std::int64_t{lengthSamples} * channels > AudioClip::kMaxValues) {
        return std::to_string(lengthSamples) + " frames (too long)";
    }
    return {};
}

} // namespace

TESSERA_REFLECT(AudioClip) {}

AudioClip::~AudioClip() {
    // Find never makes a system, so destroying a clip without one simply skips the notice.
    if (detail::AudioSystem* system = detail::AudioSystem::Find()) {
        system->ForgetClip(*this);
    }
}

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    const std::string problem = SizeProblem(lengthSamples, channels, frequency);
    if (!problem.empty()) {
        LogError("AudioClip.Create: refused a clip with " + problem, name);
        return nullptr;
    }
    auto* clip = Context::Current().CreateAsset<AudioClip>();
    clip->name_ = std::move(name);
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_.assign(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

float AudioClip::length() const {
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.0f;
}

// The offset counts frames while count counts interleaved values. An offset equal to the frame
// count is refused, so the copy loops start inside the buffer.
bool AudioClip::CheckSpan(std::size_t count, int offsetSamples, const char* call) const {
    if (offsetSamples < 0 || offsetSamples >= samples_) {
        LogError(std::string(call) + ": frame " + std::to_string(offsetSamples) +
                     " is outside the clip of " + std::to_string(samples_) + " frames",
                 name_);
        return false;
    }
    if (count > data_.size()) {
        LogError(std::string(call) + ": " + std::to_string(count) +
                     " values do not fit the clip of " + std::to_string(data_.size()),
                 name_);
        return false;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckSpan(data.size(), offsetSamples, "AudioClip.SetData")) {
        return false;
    }
    std::size_t at = static_cast<std::size_t>(offsetSamples) * channels_;
    // With 4 stereo frames and offset 3, four values go to indexes 6, 7, 0 and 1.
    for (const float value : data) {
        data_[at] = std::isfinite(value) ? value : 0.0f;
        at = at + 1 == data_.size() ? 0 : at + 1;
    }
    ++version_;
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (!CheckSpan(data.size(), offsetSamples, "AudioClip.GetData")) {
        return false;
    }
    std::size_t at = static_cast<std::size_t>(offsetSamples) * channels_;
    for (float& value : data) {
        value = data_[at];
        at = at + 1 == data_.size() ? 0 : at + 1;
    }
    return true;
}

} // namespace engine
