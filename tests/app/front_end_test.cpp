// The front end played headless with the mouse, as a player would: the launch scene, the logo,
// the menu, the mode select, the level select with a difficulty, and the first level; and the
// back key closing popups before it leaves the menu.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class FrontEndRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tessera-front-end-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A run from build index 0 with an input script, in a fresh data folder, in the language
    // the locale names, for `seconds` (0: until the game quits, a minute at most); its dump.
    json Run(const std::string& script, double seconds, const std::string& locale = "en_US") {
        fs::remove_all(folder / "data");
        const fs::path dump = folder / "dump.json";
        const std::string length =
            seconds > 0 ? " --seconds " + std::to_string(seconds) : std::string();
        const std::string command =
            "LANGUAGE= LC_ALL= LC_MESSAGES= LANG=" + locale + ".UTF-8 timeout 60 " +
            std::string(TESSERA_EXE) + " --headless --content content --data " +
            (folder / "data").string() + " --input tests/data/input/" + script + length +
            " --dump " + dump.string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(dump);
        return json::parse(in);
    }

    static const json* Object(const json& state, const std::string& path) {
        for (const json& object : state["objects"]) {
            if (object["path"] == path)
                return &object;
        }
        return nullptr;
    }

    static const json* Fields(const json& state, const std::string& path, const std::string& type) {
        const json* object = Object(state, path);
        if (!object)
            return nullptr;
        for (const json& c : (*object)["components"]) {
            if (c["type"] == type)
                return &c["fields"];
        }
        return nullptr;
    }

    static bool Active(const json& state, const std::string& path) {
        const json* object = Object(state, path);
        return object && (*object)["activeInHierarchy"].get<bool>();
    }

    fs::path folder;
};

constexpr const char* kMenuCanvas = "/UIManager/MenuCanvas";
constexpr const char* kModePopup = "/UIManager/ModeSelectPopup";

TEST_F(FrontEndRun, TheMouseLeadsFromTheLogoThroughTheMenusIntoTheFirstLevelOnHard) {
    // Past the logo, the menu; Play opened the mode select.
    const json menu = Run("front_end_to_level1.json", 1.5);
    EXPECT_EQ(menu["activeScene"], "Menu");
    EXPECT_TRUE(Active(menu, kMenuCanvas));
    EXPECT_TRUE(Active(menu, kModePopup));
    EXPECT_EQ(menu["preferences"]["ComesFromMenu"], 0);

    // The campaign button led to the level select; the first platform opened its panel, where
    // hard is chosen.
    const json levels = Run("front_end_to_level1.json", 4.9);
    EXPECT_EQ(levels["activeScene"], "LevelSelect");
    EXPECT_FALSE(Active(levels, kMenuCanvas));
    EXPECT_FALSE(Active(levels, kModePopup));
    const json* manager = Fields(levels, "/LevelSelect", "NewLevelSelectManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ((*manager)["level"], 1);
    EXPECT_TRUE((*manager)["alreadyPlayShowInfo"].get<bool>());
    EXPECT_EQ((*manager)["selectedDifficulty"], 2);
    EXPECT_TRUE(Active(levels, "/LevelSelectCanvas/MissionInfo/Panel"));
    const json* name = Fields(levels, "/LevelSelectCanvas/MissionInfo/Panel/Name", "Text");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*name)["text"], "Village Outskirts");

    // Play: the level loads behind the loading screen with the difficulty set to hard.
    const json level = Run("front_end_to_level1.json", 8);
    EXPECT_EQ(level["activeScene"], "Level1");
    const json* difficulty = Fields(level, "/LaunchController", "DynamicDifficultyManager");
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ((*difficulty)["m_DifficultySetting"], 2);
    EXPECT_FALSE(Active(level, kMenuCanvas));
    EXPECT_FALSE(Active(level, "/UIManager/LoadingScreen"));
    EXPECT_NE(Object(level, "/FPS Player"), nullptr);
}

TEST_F(FrontEndRun, TheBackKeyClosesTheTopPopupFirstAndQuitsFromTheMenuAndSettingsStay) {
    const json settingsOpen = Run("front_end_back_key.json", 1.5);
    EXPECT_TRUE(Active(settingsOpen, "/UIManager/MenuCanvas/SettingsPopup"));
    EXPECT_EQ(settingsOpen["preferences"]["Camera"], 10);
    const json closed = Run("front_end_back_key.json", 3);
    EXPECT_FALSE(Active(closed, "/UIManager/MenuCanvas/SettingsPopup"));
    // The look speed, pushed up to the slider's end, is kept.
    EXPECT_GE(closed["preferences"]["Camera"].get<int>(), 19);
    EXPECT_EQ(closed["preferences"]["Movement"], 10);
    EXPECT_TRUE(Active(closed, kModePopup));
    EXPECT_EQ(closed["activeScene"], "Menu");

    // Escape closed the mode select, and the next one quit the game.
    const json quit = Run("front_end_back_key.json", 0);
    EXPECT_EQ(quit["activeScene"], "Menu");
    EXPECT_FALSE(Active(quit, kModePopup));
    EXPECT_LT(quit["time"].get<double>(), 5);
    EXPECT_GT(quit["time"].get<double>(), 4.5);
}

TEST_F(FrontEndRun, TheMenuSpeaksTheSystemsLanguage) {
    struct Case {
        const char* locale;
        const char* play;
    };
    for (const Case& c :
         {Case{"zh_CN", "开始游戏"}, Case{"ru_RU", "Играть"}, Case{"de_DE", "Play"}}) {
        const json menu = Run("front_end_to_level1.json", 0.5, c.locale);
        const json* label = Fields(menu, "/UIManager/MenuCanvas/MenuPanel/Play/Label", "Text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["text"], c.play) << c.locale;
    }
}

} // namespace
