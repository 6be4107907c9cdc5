/*
 * Builds WAV files in memory, writes them to a temporary content folder and loads them through the
 * asset system, or hands the bytes straight to the decoder. A spec goes through the format and
 * data builders, gets chunk headers and ends up inside a RIFF wrapper, so a test can break any one
 * of these layers. Further tests cover clips filled by code, with their offsets and limits, and
 * the sound files in the content folder, which go through the same decoder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// WAV files written byte by byte, so the decoder is checked against the format and not
// against a writer of our own.

void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

// The low half goes first, which keeps the whole number little-endian.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Copies exactly four characters, so a shorter name needs its trailing space, as in "fmt ".
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The stored size leaves out the padding byte that brings an odd body to an even length. A body of
// 5 bytes is written with size 5 and takes 6.
void PutChunk(std::vector<std::uint8_t>& out, const char* tag,
              const std::vector<std::uint8_t>& body) {
    PutTag(out, tag);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) {
        out.push_back(0);
    }
}

// The defaults describe a valid 16-bit mono file, so a test names only what it changes. Tests use
// designated initializers, which C++ accepts only in declaration order, so moving a field breaks
// them.
struct WavSpec {
    int encoding = 1;
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    int blockAlign = -1; // -1: what the channels and bits make
    bool extensible = false;
    bool listChunkFirst = false; // an odd-sized chunk before the format, as tagging tools write
    std::vector<int> samples;    // raw values as stored
};

// Gives 16 bytes, or 40 for the extensible form. Nothing is checked here, since tests pass bad
// values on purpose.
std::vector<std::uint8_t> FormatBody(const WavSpec& spec) {
    // Stereo at 16 bits makes 2 * 16 / 8 = 4 bytes per frame. A value of 0 or more in the spec
    // replaces this and also goes into the byte rate below.
    const int align = spec.blockAlign >= 0 ? spec.blockAlign : spec.channels * spec.bits / 8;
    std::vector<std::uint8_t> body;
    // The extensible form puts a marker here, and the real encoding follows further down, in front
    // of the rest of the GUID.
    PutU16(body, spec.extensible ? 0xFFFE : spec.encoding);
    PutU16(body, spec.channels);
    PutU32(body, spec.rate);
    PutU32(body, spec.rate * align);
    PutU16(body, align);
    PutU16(body, spec.bits);
    if (spec.extensible) {
        // Counts the bytes after this field: 2 + 4 + 2 + 14 = 22.
        PutU16(body, 22);                         // extension size
        PutU16(body, spec.bits);                  // valid bits
        PutU32(body, spec.channels == 2 ? 3 : 4); // speaker mask
        PutU16(body, spec.encoding);
        const std::uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), guidRest, guidRest + 14);
    }
    return body;
}

// 8-bit values take one byte and all other depths two. The 24-bit and 32-bit cases are refused
// because of their format chunk, so their data does not need the real width.
std::vector<std::uint8_t> DataBody(const WavSpec& spec) {
    std::vector<std::uint8_t> body;
    for (const int value : spec.samples) {
        if (spec.bits == 8) {
            body.push_back(static_cast<std::uint8_t>(value));
        } else {
            PutU16(body, static_cast<std::uint16_t>(value));
        }
    }
    return body;
}

std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks) {
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // The size counts the WAVE tag and the chunks, but not the eight bytes of the RIFF header
    // itself.
    PutU32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    PutTag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

std::vector<std::uint8_t> Wav(const WavSpec& spec) {
    std::vector<std::uint8_t> chunks;
    if (spec.listChunkFirst) {
        // Five bytes force a padding byte. A decoder that skips only the stated size would look
        // for the format chunk one byte too early.
        PutChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 'x'});
    }
    PutChunk(chunks, "fmt ", FormatBody(spec));
    PutChunk(chunks, "data", DataBody(spec));
    return Riff(chunks);
}

// A content folder of its own for each test.
class TempContent {
public:
    TempContent() {
        std::string pattern = (fs::temp_directory_path() / "tessera-audio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string,
        // and it holds the real folder name afterwards.
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        fs::create_directories(root_ / "sounds");
    }
    ~TempContent() {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(root_, ignored);
    }
    // Binary mode keeps the bytes as they are. Opening a stream creates no folders, so the path
    // has to lie in one that exists, such as sounds.
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(root_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    ContextOptions options() const {
        ContextOptions options;
        options.contentRoot = root_.string();
        return options;
    }

private:
    fs::path root_;
};

// samples() counts frames, so a stereo clip needs twice as many floats. The buffer must match, as
// GetData refuses to read more than the clip holds.
std::vector<float> AllData(const AudioClip& clip) {
    std::vector<float> values(static_cast<std::size_t>(clip.samples()) * clip.channels());
    EXPECT_TRUE(clip.GetData(values, 0));
    return values;
}

// ---------------------------------------------------------------------------------------------

TEST(WavLoading, ReadsEightAndSixteenBitMonoAndStereoAtAnyRate) {
    // 8-bit values are unsigned around 128: 64 gives (64 - 128) / 128 = -0.5. 16-bit values are
    // signed: 0xC000 is -16384, and divided by 32768 that is -0.5 as well. The positive end stays
    // just below 1 in both.
    const struct {
        const char* file;
        WavSpec spec;
        std::vector<float> expected;
    } cases[] = {
        {"mono8.wav",
         {.channels = 1, .rate = 8000, .bits = 8, .samples = {0, 128, 255, 64}},
         {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
        {"stereo8.wav",
         {.channels = 2, .rate = 11025, .bits = 8, .samples = {0, 255, 192, 128}},
         {-1.0f, 127 / 128.0f, 0.5f, 0.0f}},
        {"mono16.wav",
         {.channels = 1, .rate = 22050, .bits = 16, .samples = {0x8000, 0, 0x7FFF, 0x4000, 0xC000}},
         {-1.0f, 0.0f, 32767 / 32768.0f, 0.5f, -0.5f}},
        {"stereo16.wav",
         {.channels = 2, .rate = 44100, .bits = 16, .samples = {0x2000, 0xE000, 0, 0x7FFF}},
         {0.25f, -0.25f, 0.0f, 32767 / 32768.0f}},
        {"tagged48k.wav",
         {.channels = 1,
          .rate = 48000,
          .bits = 16,
          .extensible = true,
          .listChunkFirst = true,
          .samples = {0x1000, 0xF000, 0x0800}},
         {0.125f, -0.125f, 0.0625f}},
    };
    // Declared before the Context, so the folder is removed only after the Context is gone.
    TempContent content;
    for (const auto& c : cases) {
        content.Write(std::string("sounds/") + c.file, Wav(c.spec));
    }
    Context context(content.options());
    const LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto* clip = dynamic_cast<AudioClip*>(Assets::Load(std::string("sounds/") + c.file));
        ASSERT_NE(clip, nullptr);
        const int frames = static_cast<int>(c.expected.size()) / c.spec.channels;
        EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
        EXPECT_EQ(clip->channels(), c.spec.channels);
        EXPECT_EQ(clip->frequency(), c.spec.rate);
        EXPECT_EQ(clip->samples(), frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / c.spec.rate);
        // Exact comparison works because the divisors are powers of two, which floats divide by
        // without rounding.
        EXPECT_EQ(AllData(*clip), c.expected);
    }
    EXPECT_TRUE(log.records().empty());
}

TEST(WavLoading, ADataChunkCutShortIsReadAsFarAsItGoes) {
    std::vector<std::uint8_t> bytes = Wav({.samples = {0x4000, 0x4000, 0x4000}});
    // The data chunk comes last, so this cuts into it while its header still says 6 bytes. The 5
    // left hold two whole 16-bit frames.
    bytes.pop_back(); // half of the last sample is gone
    WavData wav;
    std::string error;

    ASSERT_TRUE(DecodeWav(bytes, wav, error)) << error;

    EXPECT_EQ(wav.frames(), 2);
}

TEST(WavLoading, AFileItCannotReadGivesOneLineNamingItAndNoClip) {
    auto withFormat = [](const WavSpec& spec) {
        std::vector<std::uint8_t> chunks;
        PutChunk(chunks, "fmt ", FormatBody(spec));
        return chunks;
    };
    // The header promises 16 bytes and only 4 follow, so the chunk ends beyond the file. Those 4
    // bytes are a valid encoding 1 with 1 channel, which leaves the length as the only fault.
    auto truncatedFormat = [] {
        std::vector<std::uint8_t> chunks;
        PutTag(chunks, "fmt ");
        PutU32(chunks, 16);
        PutU32(chunks, 0x00010001);
        return Riff(chunks);
    };
    // Both chunks are sound in themselves and only their order is wrong: samples cannot be read
    // before their format is known.
    auto dataFirst = [] {
        std::vector<std::uint8_t> chunks;
        PutChunk(chunks, "data", {0, 0});
        PutChunk(chunks, "fmt ", FormatBody({}));
        return Riff(chunks);
    };
    // A named string, because both iterators in the table must come from the same object.
    const std::string text = "this is not a sound";
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty.wav", {}, "not a RIFF WAVE file"},
        {"text.wav", {text.begin(), text.end()}, "not a RIFF WAVE file"},
        {"float.wav", Wav({.encoding = 3, .bits = 32, .samples = {0, 0}}), "encoding 3"},
        {"deep.wav", Wav({.bits = 24, .samples = {0, 0, 0}}), "24-bit"},
        {"surround.wav", Wav({.channels = 6, .samples = {0, 0, 0, 0, 0, 0}}), "6 channels"},
        {"norate.wav", Wav({.rate = 0, .samples = {0}}), "sample rate 0"},
        {"misaligned.wav", Wav({.blockAlign = 3, .samples = {0}}), "block size"},
        {"nodata.wav", Riff(withFormat({})), "no data chunk"},
        {"noformat.wav", Riff({}), "no format chunk"},
        {"datafirst.wav", dataFirst(), "before the format chunk"},
        {"cutformat.wav", truncatedFormat(), "format chunk runs past the end"},
        {"silence.wav", Wav({.samples = {}}), "no samples"},
    };
    TempContent content;
    for (const auto& c : cases) {
        content.Write(std::string("sounds/") + c.file, c.bytes);
    }
    Context context(content.options());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Opened anew for each file, so the single record checked below belongs to this file.
        LogCapture log;
        std::string error;

        EXPECT_EQ(Assets::Load(std::string("sounds/") + c.file, {}, error), nullptr);

        ASSERT_EQ(log.records().size(), 1u);
        const std::string& line = log.records()[0].message;
        EXPECT_NE(line.find(std::string("sounds/") + c.file), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

// ---------------------------------------------------------------------------------------------
// Clips made by code

TEST(AudioClipData, SetDataWrapsPastTheEndAndGetDataReadsTheSameWay) {
    Context context;
    AudioClip* clip = AudioClip::Create("generated", 4, 2, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(AllData(*clip), std::vector<float>(8, 0.0f));
    EXPECT_FLOAT_EQ(clip->length(), 4 / 8000.0f);

    const float values[] = {1, 2, 3, 4};
    // The offset counts frames, not floats: frame 3 of a stereo clip starts at float 6, so 1 and 2
    // land at 6 and 7, and 3 and 4 at 0 and 1. Values above 1 come back unchanged.
    ASSERT_TRUE(clip->SetData(values, 3)); // frame 3, then around to frame 0

    EXPECT_EQ(AllData(*clip), (std::vector<float>{3, 4, 0, 0, 0, 0, 1, 2}));
    float read[4] = {};
    ASSERT_TRUE(clip->GetData(read, 3));
    EXPECT_EQ(std::vector<float>(read, read + 4), std::vector<float>(values, values + 4));
}

// NaN and infinity are both stored as 0 and the call still succeeds. The finite value between them
// is kept.
TEST(AudioClipData, ValuesThatAreNoNumbersBecomeSilence) {
    Context context;
    AudioClip* clip = AudioClip::Create("generated", 3, 1, 8000);
    const float values[] = {std::nanf(""), 0.5f, -INFINITY};

    ASSERT_TRUE(clip->SetData(values, 0));

    EXPECT_EQ(AllData(*clip), (std::vector<float>{0, 0.5f, 0}));
}

TEST(AudioClipData, OutOfRangeCallsAreRefusedWithALogLineAndChangeNothing) {
    Context context;
    AudioClip* clip = AudioClip::Create("generated", 4, 1, 8000);
    const float one[] = {1};
    const std::vector<float> tooMany(5, 1.0f);
    const unsigned version = clip->version();
    const LogCapture log;

    // Valid offsets for four frames are 0 to 3, so -1 and 4 lie just outside on either side.
    // Wrapping does not allow more data than the clip holds: five values for four frames are
    // refused even at offset 0.
    EXPECT_FALSE(clip->SetData(one, -1));
    EXPECT_FALSE(clip->SetData(one, 4));
    EXPECT_FALSE(clip->SetData(tooMany, 0));
    std::vector<float> out(5);
    EXPECT_FALSE(clip->GetData(out, 0));

    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    // An unchanged version shows that a refused write does not count as a change to the data.
    EXPECT_EQ(clip->version(), version);
    EXPECT_EQ(AllData(*clip), std::vector<float>(4, 0.0f));
}

// Zero and negative sizes are refused, as are three channels. The last case shows an upper limit
// too: 1 << 25 is 33554432 frames, or twice that many values in stereo.
TEST(AudioClipData, CreateRefusesSizesOutOfRange) {
    Context context;
    const struct {
        int frames;
        int channels;
        int frequency;
    } cases[] = {{0, 1, 8000}, {-5, 1, 8000}, {10, 0, 8000},     {10, 3, 8000},
                 {10, 1, 0},   {10, 1, -1},   {1 << 25, 2, 8000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.channels) +
                     " channels, " + std::to_string(c.frequency) + " Hz");
        const LogCapture log;
        EXPECT_EQ(AudioClip::Create("bad", c.frames, c.channels, c.frequency), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The sounds made by scripts/make-sounds

TEST(ShippedSounds, AreMonoSixteenBitAt22050HzAndSmall) {
    const fs::path folder = "content/sounds";
    // Stops here when the folder is not found, since the directory iterator below would throw.
    ASSERT_TRUE(fs::is_directory(folder)) << "the tests run from the repository root";
    const char* const expected[] = {
        "weapons/pistol_shot.wav",  "weapons/rifle_shot.wav", "weapons/shotgun_shot.wav",
        "weapons/sniper_shot.wav",  "weapons/reload.wav",     "weapons/empty_click.wav",
        "explosions/explosion.wav", "player/footstep_1.wav",  "player/jump.wav",
        "player/land.wav",          "player/hurt.wav",        "pickups/pickup.wav",
        "pickups/cube_collect.wav", "ui/button_click.wav",    "vehicles/helicopter_loop.wav",
        "vehicles/engine_loop.wav", "music/menu_loop.wav"};
    for (const char* file : expected) {
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    }
    std::uintmax_t total = 0;
    // Walks over everything in the folder, not just the names above, so a newly added file has to
    // meet the same format, and a file that is no WAV fails the test.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        WavData wav;
        std::string error;
        ASSERT_TRUE(DecodeWav(bytes, wav, error)) << error;
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bitsPerSample, 16);
        EXPECT_EQ(wav.frequency, 22050);
        total += bytes.size();
    }
    // The limit is 2 * 1048576 = 2097152 bytes, counted over whole files with their headers.
    EXPECT_LT(total, 2u << 20) << "the whole folder stays under 2 MiB";
}

} // namespace
} // namespace engine
