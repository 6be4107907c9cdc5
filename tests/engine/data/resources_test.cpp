/*
 * Exercises Resources and the PNG functions on real files in a folder made fresh for each test.
 * Files are written first, then read back by a path without extension. Where loading should fail,
 * a LogCapture shows whether the failure was logged: a missing text passes silently, while
 * unusable settings, refused paths and unreadable pictures must be named in the log.
 */
#include "engine/data/resources.h"

#include "engine/base/log.h"
#include "engine/data/image_io.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "tessera-resources-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& contents) {
    // An ofstream does not create missing folders, so the parents have to exist before it opens
    // the file.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

class ResourcesTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Members are built in declaration order, so this must stay below the folder whose path it
    // takes.
    Resources resources{folder.path()};
};

TEST_F(ResourcesTest, LoadsTextByPathWithoutExtension) {
    // The first three bytes are the UTF-8 byte order mark, which LoadText is expected to strip.
    // The escape ends before "Play" because P is not a hex digit.
    WriteFile(folder.path() / "Localization" / "English (US).txt", "\xEF\xBB\xBFPlay = Play\n");
    WriteFile(folder.path() / "Both.txt", "from txt");
    WriteFile(folder.path() / "Both.json", R"({"from": "json"})");
    WriteFile(folder.path() / "Plain", "bare");

    EXPECT_EQ(resources.LoadText("Localization/English (US)"), "Play = Play\n");
    // One path names two files here, and the loader called decides which extension is read.
    EXPECT_EQ(resources.LoadText("Both"), "from txt");
    EXPECT_EQ(resources.LoadJson("Both"), nlohmann::json({{"from", "json"}}));
    EXPECT_EQ(resources.LoadText("Plain"), "bare");
    EXPECT_TRUE(resources.Exists("Localization/English (US)"));

    // Capturing starts after the successful loads, so the empty record list speaks for the failed
    // lookups alone.
    const LogCapture capture;
    EXPECT_EQ(resources.LoadText("Localization/Klingon"), std::nullopt);
    EXPECT_FALSE(resources.Exists("Localization/Klingon"));
    EXPECT_FALSE(resources.Exists("Localization"));
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(ResourcesTest, SettingsAreAlwaysAnObject) {
    WriteFile(folder.path() / "Settings" / "Balance.json", R"({"LEVEL6_AIDAMAGE": 3})");
    WriteFile(folder.path() / "Settings" / "Truncated.json", R"({"LEVEL6_AIDAMAGE": )");
    WriteFile(folder.path() / "Settings" / "List.json", "[1, 2]");
    // 1e999 is well-formed JSON but too large for a double, which ends near 1.8e308.
    WriteFile(folder.path() / "Settings" / "Overflow.json", R"({"LEVEL6_AIDAMAGE": 1e999})");
    WriteFile(folder.path() / "Settings" / "Deep.json",
              "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_EQ(resources.LoadJson("Settings/Balance"), nlohmann::json({{"LEVEL6_AIDAMAGE", 3}}));

    for (const char* path : {"Settings/Missing", "Settings/Truncated", "Settings/List",
                             "Settings/Overflow", "Settings/Deep"}) {
        SCOPED_TRACE(path);
        const LogCapture capture;
        const nlohmann::json settings = resources.LoadJson(path);
        EXPECT_TRUE(settings.is_object());
        EXPECT_TRUE(settings.empty());
        // The quotes are part of the search, so the whole path must appear in the message.
        EXPECT_TRUE(capture.Contains(std::string("\"") + path + "\""));
    }
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefused) {
    WriteFile(folder.path() / "secret.txt", "outside the resources");
    // The root lies one level below the real secret.txt, so "../secret" would find it if the climb
    // were followed.
    const Resources inner(folder.path() / "resources");
    const std::string paths[] = {"../secret", "Sprites/../../secret",
                                 (folder.path() / "secret").string(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const LogCapture capture;
        EXPECT_EQ(inner.LoadText(path), std::nullopt);
        EXPECT_TRUE(inner.LoadJson(path).empty());
        EXPECT_FALSE(inner.Exists(path));
        EXPECT_TRUE(capture.Contains("\"" + path + "\""));
    }
}

Image TestPattern() {
    // Three by two, every byte different, so a flip, a channel swap or a lost alpha shows.
    Image image{3, 2, {}};
    // The last index is 23, giving 235, so the values run from 5 to 235 without wrapping in a
    // byte.
    for (int i = 0; i < 3 * 2 * 4; ++i) {
        image.rgba.push_back(static_cast<std::uint8_t>(10 * i + 5));
    }
    return image;
}

TEST_F(ResourcesTest, PngRoundTrip) {
    const Image image = TestPattern();
    // Nothing has made the Sprites folder yet, so WritePng has to create it.
    ASSERT_TRUE(WritePng(folder.path() / "Sprites" / "Icon (small).png", image));
    EXPECT_EQ(resources.LoadImage("Sprites/Icon (small)"), image);
    EXPECT_EQ(ReadPng(folder.path() / "Sprites" / "Icon (small).png"), image);
    EXPECT_EQ(DecodePng(EncodePng(image)), image);
    EXPECT_TRUE(resources.Exists("Sprites/Icon (small)"));
}

// A few dozen bytes of PNG can claim a picture of gigabytes; it is refused before decoding.
TEST_F(ResourcesTest, HugeClaimedPictureIsRefusedUndecoded) {
    std::vector<std::uint8_t> png = EncodePng(TestPattern());
    // The patch below writes bytes 16 to 23, so the encoded picture must reach that far.
    ASSERT_GT(png.size(), 24u);
    const auto claim = [&png](std::uint32_t width, std::uint32_t height) {
        std::vector<std::uint8_t> bytes = png;
        for (int i = 0; i < 4; ++i) { // IHDR's big-endian width and height; stb skips the CRC
            // Takes the highest byte first: 16385 is 0x4001 and becomes 0, 0, 0x40, 0x01.
            bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
        }
        return bytes;
    };
    // The first claim is large in area, 400 MB at four bytes a pixel; the second is long on one
    // side but small in area.
    for (const auto& [width, height] : {std::pair{10000u, 10000u}, std::pair{16385u, 1u}}) {
        const LogCapture capture;
        EXPECT_EQ(DecodePng(claim(width, height)), std::nullopt);
        EXPECT_TRUE(capture.Contains(fmt::format("a {}x{} picture is larger", width, height)));
    }
}

TEST_F(ResourcesTest, BadImagesGiveNothingAndALogLine) {
    WriteFile(folder.path() / "Sprites" / "Fake.png", "not a png");
    Image wrongSize = TestPattern();
    // Leaves 23 bytes where 3 * 2 * 4 = 24 are needed.
    wrongSize.rgba.pop_back();
    const std::vector<std::uint8_t> garbage = {1, 2, 3};

    const LogCapture capture;
    EXPECT_TRUE(EncodePng(wrongSize).empty());
    EXPECT_FALSE(WritePng(folder.path() / "wrong.png", wrongSize));
    EXPECT_FALSE(fs::exists(folder.path() / "wrong.png"));
    EXPECT_EQ(DecodePng(garbage), std::nullopt);
    EXPECT_EQ(resources.LoadImage("Sprites/Fake"), std::nullopt);
    EXPECT_TRUE(capture.Contains("\"Sprites/Fake\""));
    EXPECT_EQ(resources.LoadImage("Sprites/Missing"), std::nullopt);
    EXPECT_TRUE(capture.Contains("\"Sprites/Missing\""));
}

} // namespace
} // namespace engine
