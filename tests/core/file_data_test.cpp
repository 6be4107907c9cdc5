/*
 * Checks how records and settings are stored as JSON and what comes back when a file is absent,
 * broken or of the wrong kind. The file tests write through FileData or straight into the engine's
 * data files, then load and compare. The settings tests put JSON into a temporary content folder
 * and fetch it as a resource. Captured log lines are part of the result: an absent file or
 * resource stays silent, while unusable content gives defaults and a log line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_data.h"
#include "core/platform_components.h"
#include "core/settings_assets.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"

namespace game::file_data_test {

// Sample record for the tests. Reflect ties JSON member names to fields, and the defaulted
// comparison lets a test compare whole records, so Score{} stands for "nothing was loaded".
struct Score {
    std::string level;
    int points = 0;
    static void Reflect(engine::TypeBuilder<Score>& t) {
        t.Field("level", &Score::level);
        t.Field("points", &Score::points);
    }
    friend bool operator==(const Score&, const Score&) = default;
};

class FileDataTest : public ::testing::Test {
protected:
    // Silences the console during the test; the capture member still collects the lines the tests
    // count.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    engine::LogCapture capture;
};

TEST_F(FileDataTest, PathsCombineTheBaseFolderWithTheName) {
    EXPECT_EQ(FileData(true).PathFromName("scores"), "scores.json");
    EXPECT_EQ(FileData(false).FilePath(), "");
    EXPECT_EQ(FileData("saves").PathFromName("scores"), "saves/scores.json");
    EXPECT_EQ(FileData("saves", "slot1").FilePath(), "saves/slot1");
    // The base folder already ends in a slash, and the joined path must not contain a second one.
    EXPECT_EQ(FileData("saves/", "slot1").PathFromName("a"), "saves/slot1/a.json");
}

TEST_F(FileDataTest, RecordsAndArraysRoundTripThroughTheirFiles) {
    const FileData files("saves");
    EXPECT_EQ(files.Load<Score>("best"), Score{});
    // An absent array gives an empty optional, whereas an absent record gives a default one.
    // Neither may log anything.
    EXPECT_FALSE(files.LoadArray<Score>("all").has_value());
    EXPECT_TRUE(capture.records().empty());

    ASSERT_TRUE(files.Save("best", Score{"Level3", 1200}));
    EXPECT_EQ(files.Load<Score>("best"), (Score{"Level3", 1200}));
    const std::vector<Score> all{{"Level1", 5}, {"Level2", 7}};
    ASSERT_TRUE(files.Save("all", all));
    EXPECT_EQ(files.LoadArray<Score>("all"), all);

    // The text is parsed before comparing, so spacing does not matter, only the structure: one
    // "Items" member holding the records.
    const engine::Json written =
        engine::Json::parse(*engine::DataFiles().ReadText("saves/all.json"));
    EXPECT_EQ(written, (engine::Json{{"Items",
                                      {{{"level", "Level1"}, {"points", 5}},
                                       {{"level", "Level2"}, {"points", 7}}}}}));
    // A line break in the text shows that saved files are written in indented form.
    EXPECT_NE(engine::DataFiles().ReadText("saves/best.json")->find('\n'), std::string::npos);
}

TEST_F(FileDataTest, UnreadableFilesGiveDefaultsWithALine) {
    const FileData files("saves");
    engine::DataFiles().WriteText("saves/best.json", "{ not json");
    EXPECT_EQ(files.Load<Score>("best"), Score{});
    // This is valid JSON but lacks the "Items" object. The result is an empty vector inside the
    // optional, unlike the empty optional for an absent file; each bad file logs one error.
    engine::DataFiles().WriteText("saves/all.json", "[1, 2]");
    EXPECT_EQ(files.LoadArray<Score>("all"), std::vector<Score>{});
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

// Files in the data folder can be anything: a value nested far too deep, or a megabyte of it.
TEST_F(FileDataTest, DeepOrHugeFilesGiveDefaultsWithAShortLine) {
    const FileData files("saves");
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string huge = "\"" + std::string(1000000, 'x') + "\"";
    for (const std::string& value : {deep, huge}) {
        // Only three characters go into the trace, so a failure does not print the whole value.
        SCOPED_TRACE(value.substr(0, 3));
        // A fresh capture for each round, so lines from the first value cannot satisfy the check
        // for the second.
        const engine::LogCapture lines;
        engine::DataFiles().WriteText("saves/best.json",
                                      R"({"level": "L", "points": )" + value + "}");
        EXPECT_EQ(files.Load<Score>("best").points, 0);
        engine::DataFiles().WriteText("saves/all.json",
                                      R"({"Items": [{"points": )" + value + "}]}");
        const std::vector<Score> all = files.LoadArray<Score>("all").value_or(std::vector<Score>{});
        // Two outcomes are accepted: the whole array is dropped, or the item is kept with its
        // points at the default 0.
        EXPECT_TRUE(all.empty() || all[0].points == 0);
        ASSERT_FALSE(lines.records().empty());
        for (const engine::LogRecord& line : lines.records()) {
            // The limit proves that the message does not repeat the file's content, which is at
            // least 200,000 characters long here.
            EXPECT_LT(line.message.size(), 400u) << line.message.substr(0, 200);
        }
    }
}

TEST(JsonArrayTest, WrapsItemsInOneMember) {
    EXPECT_EQ(JsonArray::ToJson(std::vector<int>{1, 2}, false), R"({"Items":[1,2]})");
    EXPECT_EQ(JsonArray::FromJson<int>(R"({"Items":[3,4]})"), (std::vector<int>{3, 4}));
    EXPECT_NE(JsonArray::ToJson(std::vector<int>{1}, true).find('\n'), std::string::npos);
}

// A content folder of its own, with a resources folder, removed afterwards.
class SettingsAssetTest : public ::testing::Test {
protected:
    // The test's name is part of the folder name, which keeps tests from sharing files. Options
    // creates the folders before the context is built on them.
    SettingsAssetTest()
        : root(std::filesystem::temp_directory_path() /
               ("tessera-settings-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          context(Options(root)) {
        engine::SetConsoleLogging(false);
    }
    ~SettingsAssetTest() override {
        engine::SetConsoleLogging(true);
        std::filesystem::remove_all(root);
    }

    static engine::ContextOptions Options(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "resources");
        engine::ContextOptions options;
        options.contentRoot = root.string();
        return options;
    }
    void WriteResource(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is closed at the end of this statement and the text is
        // on disk before a test loads it.
        std::ofstream(root / "resources" / (name + ".json")) << text;
    }

    // Must stay declared before context: members are initialised in declaration order, and the
    // context's options are made from this path.
    std::filesystem::path root;
    engine::Context context;
    engine::LogCapture capture;
};

TEST_F(SettingsAssetTest, InstanceLoadsTheResourceOnceAndCachesIt) {
    WriteResource("iOSAppSettings", R"({"iOSStoreID": "1234567"})");
    IOSAppSettings* settings = IOSAppSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->iOSStoreID, "1234567");
    EXPECT_EQ(settings->name(), "iOSAppSettings");
    // The same pointer, not just equal content, shows that the second call used the cached object.
    EXPECT_EQ(IOSAppSettings::Instance(), settings);

    engine::DestroyImmediate(settings); // a destroyed cache is fetched again
    WriteResource("iOSAppSettings", R"({"iOSStoreID": "7"})");
    EXPECT_EQ(IOSAppSettings::Instance()->iOSStoreID, "7");
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(SettingsAssetTest, MissingOrForeignResourcesGiveEmptySettings) {
    EXPECT_EQ(IOSAppSettings::Instance()->iOSStoreID, "Insert number here");
    EXPECT_TRUE(capture.records().empty()); // absent settings are not an error

    WriteResource("Other", R"({"type": "SettingsAsset", "iOSStoreID": "1"})");
    auto* foreign =
        ScriptableObjectModifier::GetResourceInstance<IOSAppSettings>("", "", "Other", "");
    // The file names another type, so it is refused as a whole: even its valid store ID is not
    // taken over, and one warning is logged.
    EXPECT_EQ(foreign->iOSStoreID, "Insert number here");
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);

    WriteResource("Partial", R"({"iOSStoreID": 5, "unknown": true})");
    auto* partial =
        ScriptableObjectModifier::GetResourceInstance<IOSAppSettings>("", "", "Partial", "");
    EXPECT_EQ(partial->iOSStoreID, "Insert number here");
    // The count rises from 1 to 3: one warning for a number where text belongs, one for the
    // unknown member.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 3);
}

TEST(PlatformComponentsTest, EnablerHidesItsObject) {
    engine::Context context;
    engine::GameObject* obj = engine::GameObject::Create("iOSOnly");
    obj->AddComponent<iOSGameObjectEnabler>();
    // No step has run, so adding the component is enough to hide the object.
    EXPECT_FALSE(obj->activeSelf());
    obj->AddComponent<InternetPing>(); // nothing to do, but it must exist for the scene data
    EXPECT_NE(engine::TypeInfo::Find("InternetPing"), nullptr);
}

} // namespace game::file_data_test
