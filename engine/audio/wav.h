#pragma once
// WAV files: RIFF WAVE with 8- or 16-bit PCM samples, mono or stereo, at any rate up to
// 384 kHz (WAVE_FORMAT_EXTENSIBLE files with PCM samples included). Anything else (floats,
// 24-bit, compressed data, more channels) is refused with the reason.
//
// Content references to a ".wav" asset load through this decoder into an AudioClip; a file it
// refuses gives one log line naming the file and no clip.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
    int channels = 0;           // 1 or 2
    int frequency = 0;          // frames per second
    int bitsPerSample = 0;      // as stored: 8 or 16
    std::vector<float> samples; // interleaved, -1..1

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// Decodes a whole file held in memory. False, with the reason in `error` and `out` untouched,
// when it is not a WAV file this decoder reads. A data chunk cut short by the end of the file
// is read as far as it goes.
bool DecodeWav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error);

} // namespace engine
