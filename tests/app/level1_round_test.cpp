// The first level as a whole round, headless, on a smaller copy of the level: the shipped Level1
// with its soldiers cut down to a few placed in front of the player's spawn, so that an input
// script can fight them. One run clears the level (pistol, two soldiers, the cubes they drop)
// and reads the result screen and the stored balance from the end-of-run dump; another goes on
// from the result screen to the next level; the last lets the soldiers kill the player, finds
// the revive popup up, accepts it and fights on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The scripts' frames assume this frame length.
constexpr const char* kFrameLength = "0.02";

struct Post {
    float x, z, yaw;
};

class Level1Round : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tessera-level1-round-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The smaller level goes into a copy of the content, never into content/.
        fs::copy("content", folder / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Keeps the first soldiers of the level's enemy container, at these posts.
    void PlaceSoldiers(const std::vector<Post>& posts) {
        const fs::path scene = folder / "content/scenes/Level1.json";
        json level = json::parse(std::ifstream(scene));
        for (json& object : level["objects"]) {
            if (object.value("name", "") != "Enemies")
                continue;
            json& soldiers = object["children"];
            ASSERT_GE(soldiers.size(), posts.size());
            json kept = json::array();
            for (std::size_t i = 0; i < posts.size(); ++i) {
                json soldier = soldiers[i];
                soldier["transform"]["position"] = {posts[i].x, 0, posts[i].z};
                soldier["transform"]["rotation"] = {0, posts[i].yaw, 0};
                kept.push_back(soldier);
            }
            soldiers = kept;
        }
        std::ofstream(scene) << level.dump(1);
    }

    // Runs Level1 for `frames` frames with the script and a fresh data folder; `screenshot`,
    // when given, takes the last frame.
    json Run(const std::string& script, int frames, const char* screenshot = nullptr) {
        const std::string tag = std::to_string(frames);
        const fs::path dump = folder / (tag + ".json");
        const std::string command =
            std::string(TESSERA_EXE) + " --headless --content " + (folder / "content").string() +
            " --data " + (folder / ("data-" + tag)).string() + " --scene Level1 --dt " +
            kFrameLength + " --frames " + std::to_string(frames) + " --input tests/data/input/" +
            script + " --dump " + dump.string() + " --log " + (folder / (tag + ".log")).string() +
            (screenshot ? std::string(" --screenshot ") + screenshot : std::string()) + " >" +
            (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(dump);
        return in ? json::parse(in) : json::object();
    }

    static const json* Object(const json& state, const std::string& path) {
        for (const json& obj : state["objects"]) {
            if (obj.value("path", "") == path)
                return &obj;
        }
        return nullptr;
    }
    static json Fields(const json& state, const std::string& path, const std::string& type) {
        const json* obj = Object(state, path);
        if (!obj)
            return json();
        for (const json& component : (*obj)["components"]) {
            if (component.value("type", "") == type)
                return component["fields"];
        }
        return json();
    }
    static std::string Text(const json& state, const std::string& path) {
        return Fields(state, path, "Text").value("text", "<none>");
    }
    static int Soldiers(const json& state) {
        int count = 0;
        for (const json& obj : state["objects"]) {
            const std::string path = obj.value("path", "");
            if (path.rfind("/Enemies/", 0) == 0 && path.find('/', 9) == std::string::npos)
                ++count;
        }
        return count;
    }

    fs::path folder;
};

TEST_F(Level1Round, ClearingTheLevelShowsTheResultScreenAndStoresTheBalance) {
    PlaceSoldiers({{0, -33, 180}, {4, -34, 200}});
    // TESSERA_RESULT_SCREENSHOT=file.png keeps a picture of the result screen (the README's).
    const json state =
        Run("level1_clear_the_checkpoint.json", 1500, std::getenv("TESSERA_RESULT_SCREENSHOT"));
    ASSERT_TRUE(state.contains("objects"));

    EXPECT_EQ(Soldiers(state), 0);
    EXPECT_EQ(Fields(state, "/EnemyCounter", "EnemyCounter")["enemyCount"], 0);

    // The score chain: cubes walked over, the level-1 finish bonus, a time bonus from the time
    // left to beat, the medium difficulty's quarter, their total and its gold.
    const json points = Fields(state, "/PointSystem", "PointSystemManager");
    const int cubes = points["EnemyBlocksCollected"];
    EXPECT_GT(cubes, 0) << "the player walked over no cubes";
    EXPECT_EQ(points["CollectingEnemyBlocks"], cubes * 10);
    EXPECT_EQ(points["LevelFinishBonus"], 300);
    const int timeBonus = points["TimeCompletionBonus"];
    EXPECT_GT(timeBonus, 0);
    const int sum = cubes * 10 + 300 + timeBonus;
    EXPECT_EQ(points["DifficultyBonus"], sum / 4);
    const int total = points["TotalPoints"];
    EXPECT_EQ(total, sum + sum / 4);
    const int gold = points["Gold"];
    EXPECT_EQ(gold, static_cast<int>(std::lround(total * 0.01)));

    // The result screen counted up to the total, paid the gold and lit two of three stars.
    const std::string screen = "/ResultCanvas/ResultScreen";
    EXPECT_TRUE((*Object(state, "/ResultCanvas"))["active"].get<bool>());
    EXPECT_EQ(Text(state, screen + "/Title"), "Level 1 Cleared!");
    EXPECT_EQ(Text(state, screen + "/Scores/FinalScore/Value"), std::to_string(total));
    EXPECT_EQ(Text(state, screen + "/Scores/Bonuses/Row Cubes/Count"), std::to_string(cubes));
    EXPECT_EQ(Text(state, screen + "/Gold/Amount"), std::to_string(gold));
    EXPECT_EQ(Text(state, screen + "/Gold/Balance/Count"), "x " + std::to_string(cubes + gold));
    for (const char* star : {"Star 1", "Star 2", "Star 3"})
        EXPECT_TRUE((*Object(state, screen + "/Stars/" + star))["active"].get<bool>()) << star;
    EXPECT_EQ(Fields(state, screen + "/Stars/Star 2", "Image")["sprite"]["name"], "StarOn");
    EXPECT_EQ(Fields(state, screen + "/Stars/Star 3", "Image")["sprite"]["name"], "StarOff");
    EXPECT_TRUE((*Object(state, screen + "/Leaderboard"))["active"].get<bool>());

    // What stays: the cubes and the gold in the balance, the scores, the stars and the unlock.
    const json& prefs = state["preferences"];
    EXPECT_EQ(prefs["CubesPickup"], cubes + gold);
    EXPECT_EQ(prefs["HighScore"], total);
    EXPECT_EQ(prefs["OverallScore"], total);
    EXPECT_EQ(prefs["levelStars1"], 2);
    EXPECT_EQ(prefs["levelUnlocked2"], 1);
    EXPECT_EQ(prefs["ModesFinished"], 1);
}

TEST_F(Level1Round, NextLeadsBackThroughTheModeSelectToTheSecondLevel) {
    PlaceSoldiers({{0, -33, 180}, {4, -34, 200}});
    // Cleared as above, then NEXT: the menu opens with the mode select up (and the day's
    // reward over it, closed with the back key); the campaign's level select arrives zoomed on
    // the second level, whose Play loads it.
    const json levels = Run("level1_clear_then_next_level.json", 1940);
    ASSERT_TRUE(levels.contains("objects"));
    EXPECT_EQ(levels["activeScene"], "LevelSelect");
    EXPECT_EQ(levels["preferences"]["LevelToZoom"], 2);
    EXPECT_EQ(levels["preferences"]["GameFinished"], 1);
    EXPECT_EQ(Fields(levels, "/LevelSelect", "NewLevelSelectManager")["level"], 2);
    EXPECT_EQ(Text(levels, "/LevelSelectCanvas/MissionInfo/Panel/Name"), "Old Quarry");

    const json next = Run("level1_clear_then_next_level.json", 2300);
    ASSERT_TRUE(next.contains("objects"));
    EXPECT_EQ(next["activeScene"], "Level2");
    EXPECT_NE(Object(next, "/FPS Player"), nullptr);
    EXPECT_EQ(next["preferences"]["levelStars1"], 2);
    // The HUD's counter shows the balance the menu left (the day's reward included).
    EXPECT_EQ(Text(next, "/UIManager/GamePlayCanvas/CubePanel/CubeText"),
              "x " + std::to_string(next["preferences"]["CubesPickup"].get<int>()));
}

TEST_F(Level1Round, ADeadPlayerIsOfferedTheReviveTakesItAndFightsOn) {
    PlaceSoldiers({{0, -33, 180}, {4, -34, 200}, {-4, -34, 160}, {2, -32, 180}});

    // Standing in the open, the player falls; the popup waits for his answer.
    const json down = Run("level1_revive_and_fight_on.json", 700);
    ASSERT_TRUE(down.contains("objects"));
    EXPECT_LT(Fields(down, "/FPS Player", "FPSPlayer")["hitPoints"].get<double>(), 1.0)
        << "below one hit point the player is down";
    EXPECT_TRUE((*Object(down, "/UIManager/RevivePopup"))["active"].get<bool>());
    EXPECT_EQ(Text(down, "/UIManager/RevivePopup/Panel/ReviveButton/Caption"),
              "Continue for free!");

    // The same run on: the revive button taken, full health, and the player
    // shoots the nearest soldier in the same level. The popup froze the game while it
    // waited, so the soldiers stood still and the shots may already have killed him.
    const json after = Run("level1_revive_and_fight_on.json", 900);
    ASSERT_TRUE(after.contains("objects"));
    const json vitals = Fields(after, "/FPS Player", "FPSPlayer");
    EXPECT_EQ(vitals["hitPoints"], 100.0);
    EXPECT_FALSE((*Object(after, "/UIManager/RevivePopup"))["active"].get<bool>());
    EXPECT_EQ(Fields(after, "/UIManager", "UIManager")["adsCount"], 1);
    const json* checkpoint = Object(after, "/Enemies/Soldier Checkpoint");
    if (checkpoint) {
        EXPECT_EQ(Soldiers(after), 4);
        EXPECT_LT(Fields(after, "/Enemies/Soldier Checkpoint", "Stats")["health"].get<double>(),
                  100.0);
    } else {
        EXPECT_EQ(Soldiers(after), 3) << "only the soldier he shot is gone";
    }
}

} // namespace
