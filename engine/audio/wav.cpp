/*
 * Turns the bytes of a RIFF WAVE file into interleaved float samples and offers the result to the
 * asset system as a loader for ".wav". DecodeWav walks the chunks in file order, has ReadFormat
 * check the format chunk, and remembers where the data chunk lies. ConvertSamples runs once both
 * are known, because sample width and block size decide how the data is read. LoadWavClip wraps
 * this with file reading, logging and the making of the clip.
 */
#include "engine/audio/wav.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/scene/assets.h"

namespace engine {

namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMaxFrequency = 384000;

// Little-endian, with no bounds check: the caller makes sure that at + 4 bytes exist. Each byte is
// widened to unsigned before the shift, since a byte of 128 or more shifted by 24 would overflow a
// signed int.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Compares exactly four bytes, case and spaces included, so "fmt " needs its trailing space. The
// caller checks the bounds.
bool IsTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

struct Format {
    int encoding = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The "fmt " chunk; nothing, with the reason, when its samples are not ones this decoder reads.
std::optional<Format> ReadFormat(std::span<const std::uint8_t> chunk, std::string& error) {
    // The last fixed field read below is the sample width at 14, two bytes long, so 16 bytes cover
    // them all.
    if (chunk.size() < 16) {
        error = "the format chunk is too short";
        return std::nullopt;
    }
    Format format;
    format.encoding = ReadU16(chunk, 0);
    format.channels = ReadU16(chunk, 2);
    // Stays unsigned until the range check; a huge rate held in an int could turn negative and
    // slip under the limit.
    const std::uint32_t frequency = ReadU32(chunk, 4);
    format.blockAlign = ReadU16(chunk, 12);
    format.bits = ReadU16(chunk, 14);
    // The sub-format starts at 24, so reading its encoding takes 26 bytes. A shorter extensible
    // chunk keeps 0xFFFE and is refused as an unsupported encoding.
    if (format.encoding == kFormatExtensible && chunk.size() >= 26) {
        // The first two bytes of the sub-format GUID carry the encoding.
        format.encoding = ReadU16(chunk, 24);
    }
    if (format.encoding != kFormatPcm) {
        error = "unsupported encoding " + std::to_string(format.encoding) + " (PCM only)";
    } else if (format.bits != 8 && format.bits != 16) {
        error = "unsupported " + std::to_string(format.bits) + "-bit samples (8 or 16 only)";
    } else if (format.channels != 1 && format.channels != 2) {
        error =
            "unsupported " + std::to_string(format.channels) + " channels (mono or stereo only)";
    } else if (frequency == 0 || frequency > kMaxFrequency) {
        error = "unsupported sample rate " + std::to_string(frequency) + " Hz";
    } else if (format.blockAlign != format.channels * format.bits / 8) {
        // 16-bit stereo needs 2 * 16 / 8 = 4 bytes. Passing this test also means the block size is
        // not zero, which ConvertSamples relies on when it divides.
        error = "a block size of " + std::to_string(format.blockAlign) + " bytes does not fit " +
                std::to_string(format.channels) + " channels of " + std::to_string(format.bits) +
                " bits";
    }
    // The error text doubles as the failure flag, so it must be empty on entry.
    if (!error.empty()) {
        return std::nullopt;
    }
    format.frequency = static_cast<int>(frequency);
    return format;
}

// Converts whole frames only: 10 bytes of 16-bit stereo make 10 / 4 = 2 frames, or 4 values, and
// the last 2 bytes are dropped.
void ConvertSamples(std::span<const std::uint8_t> data, const Format& format,
                    std::vector<float>& out) {
    const std::size_t frames = data.size() / format.blockAlign;
    const std::size_t values = frames * format.channels;
    out.resize(values);
    if (format.bits == 8) {
        // 8-bit WAV samples are unsigned, silence at 128.
        for (std::size_t i = 0; i < values; ++i) {
            // 0 becomes -1, 128 becomes 0 and 255 becomes 127 / 128, just under 1.
            out[i] = (static_cast<int>(data[i]) - 128) / 128.0f;
        }
    } else {
        for (std::size_t i = 0; i < values; ++i) {
            // The cast brings back the sign: 0x8000 is read as 32768, becomes -32768 and ends as
            // -1.
            out[i] = static_cast<std::int16_t>(ReadU16(data, i * 2)) / 32768.0f;
        }
    }
}

Object* LoadWavClip(const std::string& path, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogWarning("audio clip '" + path + "': cannot open " + file.string());
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    WavData wav;
    std::string error;
    if (!DecodeWav(bytes, wav, error)) {
        LogWarning("audio clip '" + path + "': " + error);
        return nullptr;
    }
    // The clip is named after the file without folder or extension, so "sounds/hit.wav" gives
    // "hit".
    AudioClip* clip = AudioClip::Create(std::filesystem::path(path).stem().string(), wav.frames(),
                                        wav.channels, wav.frequency);
    if (!clip) {
        return nullptr;
    }
    clip->SetData(wav.samples, 0);
    return clip;
}

const AssetLoaderRegistration kWavClips(".wav", &LoadWavClip);

} // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error) {
    if (bytes.size() < 12 || !IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    std::optional<Format> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t at = 12;
    // Each turn needs a full 8-byte chunk header, and the first data chunk ends the walk. Unknown
    // chunks are stepped over: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    while (at + 8 <= bytes.size() && !haveData) {
        const std::size_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (IsTag(bytes, at, "fmt ")) {
            // Unlike sample data, a format chunk that is cut short is refused.
            if (size > available) {
                error = "the format chunk runs past the end of the file";
                return false;
            }
            format = ReadFormat(bytes.subspan(body, size), error);
            if (!format) {
                return false;
            }
        } else if (IsTag(bytes, at, "data")) {
            if (!format) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            // Writers that stream (and some that crash) leave the size too large: read what
            // the file holds.
            data = bytes.subspan(body, std::min(size, available));
            haveData = true;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    if (!format) {
        error = "no format chunk";
        return false;
    }
    if (!haveData) {
        error = "no data chunk";
        return false;
    }
    // Less than one block would convert to zero frames. This is the last check, and `out` is
    // written only after it, so a failed decode leaves the caller's data alone.
    if (data.size() < static_cast<std::size_t>(format->blockAlign)) {
        error = "no samples";
        return false;
    }
    out.channels = format->channels;
    out.frequency = format->frequency;
    out.bitsPerSample = format->bits;
    ConvertSamples(data, *format, out.samples);
    return true;
}

} // namespace engine
