// Every scene of the tutorial, the two scripted levels, the truck ride and the levels 2 to 6, run
// headless for a few seconds: no error line in the log, and each has what makes it winnable and
// losable (enemies the enemy counter counts, a fall volume, the player).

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

const json* Component(const json& object, const std::string& type) {
    for (const json& c : object["components"]) {
        if (c["type"] == type) {
            return &c;
        }
    }
    return nullptr;
}

TEST(GuidedScenes, EachRunsWithoutErrorsAndHasCountedEnemiesAFallVolumeAndThePlayer) {
    const char* scenes[] = {"Tutorial", "Level1Linear", "Level2Linear", "Level1Linear_Runner",
                            "Level2",   "Level3",       "Level4",       "Level5",
                            "Level6"};
    const fs::path folder =
        fs::temp_directory_path() / ("tessera-guided-" + std::to_string(::getpid()));
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path dump = folder / "state.json";
        const fs::path log = folder / "run.log";
        const std::string command =
            std::string(TESSERA_EXE) + " --headless --content content --data " +
            (folder / "data").string() + " --scene " + scene + " --dt 0.02 --seconds 4 --dump " +
            dump.string() + " --log " + log.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);

        std::ifstream lines(log);
        std::string line;
        while (std::getline(lines, line)) {
            EXPECT_EQ(line.find("[Error]"), std::string::npos) << line;
        }

        std::ifstream in(dump);
        const json state = json::parse(in);
        int enemies = 0;
        int counted = -1;
        bool fallVolume = false;
        bool player = false;
        for (const json& object : state["objects"]) {
            const std::string path = object["path"];
            // Soldiers, spider bots, tanks and sappers: every direct child of the container.
            if (path.rfind("/Enemies/", 0) == 0 && path.find('/', 9) == std::string::npos) {
                ++enemies;
            }
            if (const json* counter = Component(object, "EnemyCounter")) {
                counted = (*counter)["fields"]["enemiesInLevel"].get<int>();
            }
            fallVolume = fallVolume || Component(object, "Death") != nullptr;
            player = player || path == "/FPS Player";
        }
        EXPECT_GT(enemies, 0);
        EXPECT_EQ(counted, enemies) << "the enemy counter counts every enemy at start";
        EXPECT_TRUE(fallVolume);
        EXPECT_TRUE(player);
    }
    fs::remove_all(folder);
}

} // namespace
